// The new player's defaults.
#include "game/app/NewPlayerDefaults.h"

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/FoodVO.h"

namespace glimbo {

void writeNewPlayerDefaults() {
    KeyValueStore* store = KeyValueStore::getInstance();
    if (store->getBoolForKey(kFirstPlayKey, false)) return;
    FoodVO::addFood(kStartingFood, kStartingFoodUnits);
    store->setBoolForKey(kFirstPlayKey, true);
    GLIMBO_LOG("a new player: %d units of food %d to start with", kStartingFoodUnits, kStartingFood);
}

} // namespace glimbo
