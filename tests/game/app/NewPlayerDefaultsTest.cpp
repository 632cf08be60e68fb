// A new player's first start: Nibby, the plain furniture in the bag and in use, the starting food,
// each once; and a save that was played keeps everything it has when the defaults run over it.
#include "tests/game/data/ProfileFixture.h"

#include "game/app/NewPlayerDefaults.h"
#include "game/data/FoodVO.h"
#include "game/data/ItemRoomVO.h"

namespace glimbo::test {
namespace {

class NewPlayerDefaultsTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        writeTable("constance.json", R"({"ConfigClient": {"F_MAIN_FOOD": 1001}, "itemChild": {"22": [27]}})");
        ConfigConstance::getIns()->loadData();
        writeTable("lookup", R"({"food": {"8": {"id": 8, "type": 1001, "value": 20, "exp": 2}},
            "item": {"4000": {"id": 4000, "type": 40, "resId": "bedroom/_wall"},
                     "2000": {"id": 2000, "type": 20, "resId": "hall/_wall"},
                     "2003": {"id": 2003, "type": 20, "resId": "hall/_wall", "price": 300, "level": 2},
                     "2200": {"id": 2200, "type": 22, "resId": "hall/_sofa"},
                     "2700": {"id": 2700, "type": 27, "resId": "hall/_armchair"}}})");
        ConfigLoader::getInstance()->loadLookupData();
    }
    // Another start of the game over the same save.
    void restart() {
        KeyValueStore::getInstance()->close();
        ASSERT_TRUE(KeyValueStore::getInstance()->open(data_.path()));
        load();
        ConfigLoader::getInstance()->loadLookupData();
    }
    static ItemRoomVO* items() { return ItemRoomVO::getIns(); }
    std::string bag(int type) { return store().getStringForKey("item_" + std::to_string(type), "none"); }
};

TEST_F(NewPlayerDefaultsTest, ANewPlayerGetsNibbyThePlainFurnitureAndThreeRiceBowlsOnce) {
    writeNewPlayerDefaults();
    EXPECT_TRUE(pets()->petIsExists(kFirstPet));
    EXPECT_EQ(bag(40), "[4000]");
    EXPECT_EQ(items()->getItemUsing(40), 4000);
    EXPECT_EQ(bag(22), "[2200]");
    EXPECT_EQ(items()->getItemUsing(22), 2200);
    EXPECT_EQ(bag(27), "none") << "a child type follows its parent";
    EXPECT_EQ(items()->getItemUsingByType(27), 2700);
    EXPECT_EQ(FoodVO::getTotalFood(kStartingFood), 3);
    EXPECT_EQ(FoodVO::getListFood(), std::vector<int>{kStartingFood}) << "the kitchen has a plate to fill";
    EXPECT_TRUE(analytics_.empty()) << "nothing was bought";
    FoodVO::eatFood(kStartingFood);
    FoodVO::eatFood(kStartingFood);
    FoodVO::eatFood(kStartingFood);

    restart();
    writeNewPlayerDefaults();
    EXPECT_EQ(FoodVO::getTotalFood(kStartingFood), 0) << "a played save is not given food again";
    EXPECT_EQ(bag(40), "[4000]");
    EXPECT_TRUE(store().getBoolForKey(kFirstPlayKey, false));
}

// A save played before the game gave furniture: "FirstPlayGame" is set but nothing is in use of
// type 40, so the defaults run again, and must only add what is missing.
TEST_F(NewPlayerDefaultsTest, RunningOverAPlayedSaveTakesNothingAway) {
    st_PetSave nibby;
    nibby.id = kFirstPet;
    nibby.exp = 500;
    nibby.like = 7;
    nibby.name = "Bobo";
    pets()->saveDataToDb(nibby);
    items()->buyItem(2000);
    items()->buyItem(2003);
    items()->setItemUsing(20, 2003);
    FoodVO::addFood(kStartingFood, 1);
    store().setBoolForKey(kFirstPlayKey, true);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        restart();
        writeNewPlayerDefaults();
        st_PetSave kept;
        ASSERT_TRUE(pets()->readDataFromDb(kFirstPet, kept));
        EXPECT_EQ(kept.exp, 500);
        EXPECT_EQ(kept.like, 7);
        EXPECT_EQ(kept.name, "Bobo");
        EXPECT_EQ(bag(20), "[2000,2003]") << "no duplicate";
        EXPECT_EQ(items()->getItemUsing(20), 2003) << "the player's choice stays";
        EXPECT_EQ(items()->getItemUsing(40), 4000) << "what was missing is given";
        EXPECT_EQ(FoodVO::getTotalFood(kStartingFood), 1);
    }
}

} // namespace
} // namespace glimbo::test
