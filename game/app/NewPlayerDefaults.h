// What a new player owns before the first game, written by the loading screen on the first start:
// the first pet (Nibby, id 0), the plain item (number 0) of every furniture type that is not part of
// another, in the bag and in use, and the starting food, three rice bowls (the stock the tutorial also
// starts from), so the kitchen has something to offer from the first minute.
//
// The defaults count as written once "FirstPlayGame" is stored and the bedroom's first type has an
// item in use ("it_40"); until then they are written again at every start. Writing them never takes
// anything away: a pet that has a record keeps it, an item owned is not bought twice, a type with an
// item in use keeps it, and the food is given only with the first "FirstPlayGame".
#pragma once

#include <array>

namespace glimbo {

inline constexpr const char* kFirstPlayKey = "FirstPlayGame";
inline constexpr int kFirstPet = 0;
inline constexpr int kStartingFood = 8; // the rice bowl
inline constexpr int kStartingFoodUnits = 3;
// The furniture types a new player is given the plain item of, in the order they are given (child
// types among them are skipped: they follow their parent); type 24, the hall's window, is only the
// pet's throw target.
inline constexpr std::array kFurnishedTypes = {40, 41, 42, 43, 44, 45, 46, 47, 48, 60, 61, 62, 63, 64, 65,
                                               66, 67, 68, 0,  1,  2,  3,  4,  20, 21, 22, 23, 25, 26, 27};

// Needs the tables loaded (the pet list, the room items and the food).
void writeNewPlayerDefaults();

} // namespace glimbo
