// What a new player owns before the first game: written once, on the first start, and marked done in
// the key-value store ("FirstPlayGame"), so a played save is never touched again.
//
// Today that is the starting food, three rice bowls (the stock the tutorial also starts from), so the
// kitchen has something to offer from the first minute. The first pet and the default furniture need
// no writing yet: the roster and the room catalogue fall back to them while nothing is stored.
#pragma once

namespace glimbo {

inline constexpr const char* kFirstPlayKey = "FirstPlayGame";
inline constexpr int kStartingFood = 8; // the rice bowl
inline constexpr int kStartingFoodUnits = 3;

// Needs the food catalogue loaded.
void writeNewPlayerDefaults();

} // namespace glimbo
