// The demo neighbour: a player with a furnished house and three named pets (server/demo/neighbour.json),
// so that a newcomer has a friend to visit at once. Their social id is "neighbour": list it among the
// friends of the desktop host's social account to see them. Seeding again puts the house back as it
// was and keeps the likes its pets were given.
#pragma once

#include "server/PetApi.h"

#include <string>

namespace glimbo::server {

constexpr const char* kDemoNeighbourSocialId = "neighbour";

// Registers the neighbour and uploads their profile through the same commands a game sends.
bool seedDemoNeighbour(PetApi& api, std::string& error);

} // namespace glimbo::server
