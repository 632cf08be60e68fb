// The new player's defaults.
#include "game/app/NewPlayerDefaults.h"

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/FoodVO.h"
#include "game/data/ItemRoomVO.h"
#include "game/data/PetVO.h"

namespace glimbo {

namespace {
constexpr int kSentinelType = 40; // its item in use says the defaults were written
}

void writeNewPlayerDefaults() {
    KeyValueStore* store = KeyValueStore::getInstance();
    ItemRoomVO* items = ItemRoomVO::getIns();
    bool firstStart = !store->getBoolForKey(kFirstPlayKey, false);
    // Skipping takes both marks: with the key stored but nothing in use for type 40, the pet and
    // items are gone through again, without the food.
    if (!firstStart && items->getItemUsing(kSentinelType) != 0) return;

    PetVO* pets = PetVO::getIns();
    if (!pets->petIsExists(kFirstPet)) pets->buyPet(kFirstPet);
    for (int type : kFurnishedTypes) {
        // Type 41 gives item 4100. The item is passed over if it names another as its parent or
        // the table lacks it.
        int plain = type * 100;
        if (items->getItemParent(plain) != plain || !items->getItem(plain)) continue;
        if (!items->itemIsExists(plain)) items->buyItem(plain);
        if (items->getItemUsing(type) == 0) items->setItemUsing(type, plain);
    }
    if (firstStart) {
        FoodVO::addFood(kStartingFood, kStartingFoodUnits);
        GLIMBO_LOG("a new player: %d units of food %d to start with", kStartingFoodUnits, kStartingFood);
    }
    // Stored last, so a start cut short before this line still counts as the first.
    store->setBoolForKey(kFirstPlayKey, true);
}

} // namespace glimbo
