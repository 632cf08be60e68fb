// Fuzz target: the game's saved records read back by the data models: a pet's record ("pet_<id>"),
// the food counts ("food_<id>"), a furniture bag ("item_<type>"), the item in use ("it_<type>"),
// the pet in use ("petID") and the badge counters ("petIsNew", "newFoodType", "newItemType").
//
// The first byte picks the record and its id, the rest is the stored text. Whatever the save holds,
// what the models give back stays inside the catalogue: no negative experience or counts, a bag
// holds only distinct items of its own type, the pet in use is one of the list.
#include "engine/storage/KeyValueStore.h"
#include "fuzz/FuzzGameWorld.h"
#include "fuzz/FuzzSupport.h"
#include "game/data/FoodVO.h"
#include "game/data/ItemRoomVO.h"
#include "game/data/PetVO.h"

#include <algorithm>
#include <set>
#include <string>

using namespace glimbo;

namespace {
const int kPetIds[] = {0, 3, 4, 5, -1}; // 5 and -1 are not in the list
const int kFoodIds[] = {0, 8, 24, 40, 77};
const int kItemTypes[] = {20, 22, 27, 60, 5};

void checkPet(int id) {
    PetVO* pets = PetVO::getIns();
    st_PetSave record;
    if (pets->readDataFromDb(id, record)) {
        fuzz::check(pets->isValidPet(id), "a record was read for a pet not in the list");
        fuzz::check(record.id == id && record.exp >= 0,
                    "a pet record with a wrong id or negative experience");
    }
    pets->petIsExists(id);
    pets->getCoolDownTime(id);
    pets->petIsNew(id);
}

void checkBag(int type) {
    ItemRoomVO* items = ItemRoomVO::getIns();
    std::vector<int> bag = items->getListItemInBag(type);
    std::set<int> distinct(bag.begin(), bag.end());
    fuzz::check(distinct.size() == bag.size(), "a bag holds an item twice");
    for (int id : bag)
        fuzz::check(id / 100 == type && items->getItem(id), "a bag holds an item of another type");
    int inUse = items->getItemUsing(type);
    fuzz::check(inUse == 0 || (inUse / 100 == type && items->getItem(inUse)),
                "the item in use is of another type");
    items->getItemUsingByType(type);
    items->getTotalNewItemByType(type);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpGameWorld();
    if (size == 0) return 0;
    KeyValueStore& store = *KeyValueStore::getInstance();
    const std::string text(fuzz::asText(data + 1, size - 1));
    const unsigned pick = data[0] % 5;
    switch (data[0] / 5 % 8) {
    case 0:
        store.setStringForKey("pet_" + std::to_string(kPetIds[pick]), text);
        break;
    case 1:
        store.setStringForKey("food_" + std::to_string(kFoodIds[pick]), text);
        break;
    case 2:
        store.setStringForKey("item_" + std::to_string(kItemTypes[pick]), text);
        break;
    case 3:
        store.setStringForKey("it_" + std::to_string(kItemTypes[pick]), text);
        break;
    case 4:
        store.setStringForKey("petID", text);
        break;
    case 5:
        store.setStringForKey("petIsNew", text);
        break;
    case 6:
        store.setStringForKey("newFoodType", text);
        break;
    default:
        store.setStringForKey("newItemType", text);
        break;
    }

    PetVO::purgeInstance(); // the next start reads the pet in use afresh
    PetVO* pets = PetVO::getIns();
    fuzz::check(pets->isValidPet(pets->getMyPetUsing()), "the pet in use is not in the list");
    fuzz::check(pets->getExp() >= 0, "the pet in use has negative experience");
    for (int id : kPetIds)
        checkPet(id);

    FoodVO::initData();
    for (int id : kFoodIds)
        fuzz::check(FoodVO::getTotalFood(id) >= 0, "a negative food count");
    for (int type = 1000; type <= 1005; ++type)
        FoodVO::getNewItemByType(type);
    for (int id : FoodVO::getListFood())
        fuzz::check(FoodVO::getFood(id) != nullptr, "an owned food not in the catalogue");

    for (int type : kItemTypes)
        checkBag(type);
    return 0;
}
