// What the server keeps of a player: the public profile the game uploads (coins, pets, the room items
// in use, best scores) and the likes other players gave its pets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glimbo::server {

struct PetRecord {
    int id = 0;
    std::string name;
    int64_t exp = 0;
    int64_t likes = 0; // counted by the server; the "like" a profile upload carries is not read
};

struct GameScore {
    int id = 0;
    int64_t point = 0;
};

struct PlayerProfile {
    int64_t gold = 0;
    int currentPet = 0;
    std::vector<PetRecord> pets;  // in the player's order
    std::vector<int> items;       // room item ids in use
    std::vector<GameScore> games; // uploaded; a friend's profile (201) does not show them
};

// A friend as the friends screen lists them: the pet in use and the likes of all its pets.
struct FriendCard {
    std::string socialId;
    int64_t uid = 0;
    int64_t likes = 0;
    PetRecord pet;
    std::string games; // the best scores, the JSON array [{"id":..,"point":..}] kept since the upload
};

} // namespace glimbo::server
