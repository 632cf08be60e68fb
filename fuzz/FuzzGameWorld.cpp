// The game world the game-layer fuzz targets share.
#include "fuzz/FuzzGameWorld.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ConfigLoader.h"
#include "game/data/LevelConfig.h"
#include "game/data/PetVO.h"
#include "game/data/UserVO.h"
#include "game/shop/GetCoinVO.h"

#include <string>

namespace glimbo::fuzz {

namespace {
// Builds the pet table as a JSON array, with type, level and price worked out from the id. Id 2
// gives type 2002, name "Panda", lv 2 and price 2000. The comma goes before every entry but the
// first, which keeps the array valid.
std::string petList() {
    std::string pets = "[";
    // Indexed by id, so the loop's bound has to match the number of names.
    const char* names[] = {"Nibby", "Rabit", "Panda", "Goat", "Moth"};
    for (int id = 0; id < 5; ++id)
        pets += std::string(id ? "," : "") + R"({"id": )" + std::to_string(id) + R"(, "type": )" +
                std::to_string(2000 + id) + R"(, "name": ")" + names[id] + R"(", "lv": )" +
                std::to_string(id) + R"(, "price": )" + std::to_string(1000 * id) +
                R"(, "normal": [100, 50, 50, 50], "health": [1, 1, 1, 1]})";
    return pets + "]";
}
} // namespace

// Prepares the shared singletons in order: reset the director, open the save, write small config
// files, then load them. The files must be written before the loaders run.
void setUpGameWorld() {
    // Makes repeated calls cheap: the first one does the work and the rest return at once, so
    // state in the singletons carries over from one input to the next.
    static bool done = false;
    if (done) return;
    done = true;
    Director::getInstance()->reset();
    FileUtils::getInstance()->setSearchPaths({"static", "kanu"});
    check(KeyValueStore::getInstance()->open(FileUtils::getInstance()->getDataFolder()),
          "the save did not open");

    // Type numbers here are used again in the lookup table below: 22 and its child 27 both have an
    // item there, as does 60. Change them together.
    writeContent("kanu/constance.json", R"({"ConfigClient": {"R_HALL": 0, "R_KITCHEN": 1, "R_BATHROOM": 2,
        "R_BEDROOM": 3, "F_DRINK": 1000, "F_MAIN_FOOD": 1001, "F_FAST_FOOD": 1002, "F_FRUIT": 1003,
        "F_CAKE": 1004, "F_POTION": 1005, "H_SOFA": 22, "BA_TUB": 60}, "itemChild": {"22": [27]}})");
    writeContent("kanu/transform.json", petList());
    writeContent("kanu/level.json",
                 R"([{"exp": 100, "coin": 10}, {"exp": 300, "coin": 20}, {"exp": 600, "coin": 30}])");
    writeContent("kanu/text.json",
                 R"({"Text": {"m_69": "Thank you!", "m_70": "The purchase did not go through."}})");
    writeContent("kanu/getcoin.json",
                 R"({"GetcoinConfig": {"2": {"name": "Handful", "payment": 0.99, "gold": 2000},
        "3": {"name": "Pouch", "payment": 2.99, "gold": 6500}}})");
    // The rows differ in which fields they carry: some foods lack a name or price, one has a rank,
    // and item positions appear as expressions, as plain numbers or not at all.
    writeContent("kanu/lookup", R"({"food": {
        "0":  {"id": 0,  "type": 1000, "level": 0, "price": 10, "value": 10, "exp": 1, "name": "Milk"},
        "8":  {"id": 8,  "type": 1001, "level": 0, "price": 20, "value": 50, "exp": 10},
        "24": {"id": 24, "type": 1003, "level": 2, "price": 10, "value": 10, "exp": 1},
        "40": {"id": 40, "type": 1005, "level": 0, "rank": 10, "value": 100, "exp": 20}},
      "item": {
        "2000": {"id": 2000, "type": 20, "resId": "hall/_floor", "x": "w/2", "y": "h/2", "level": 0},
        "2001": {"id": 2001, "type": 20, "resId": "hall/_floor", "x": "120", "y": "-40", "level": 2},
        "2200": {"id": 2200, "type": 22, "resId": "hall/_sofa"},
        "2700": {"id": 2700, "type": 27, "resId": "hall/_chair"},
        "6001": {"id": 6001, "type": 60, "resId": "bathroom/_tub"}}})");

    // Constants are loaded first and the lookup table last, after the pets, texts, levels, coin
    // packs and user data.
    ConfigConstance::getIns()->loadData();
    ConfigLoader* tables = ConfigLoader::getInstance();
    tables->loadLookupTransformPet();
    tables->loadTextConfig();
    LevelConfig::getInstance()->loadLookupData();
    GetCoinVO::GetIns()->loadData();
    UserVO::loadData();
    tables->loadLookupData();
}

// Steps the scheduler by hand with zero elapsed time, so work waiting in it can run without the
// clock moving forward.
void runMainThreadQueue() {
    Director::getInstance()->getScheduler()->update(0.0f);
}

} // namespace glimbo::fuzz
