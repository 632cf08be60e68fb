// A new player's first start: the starting food is there once, and a played save keeps what it has.
#include "tests/game/data/ProfileFixture.h"

#include "game/app/NewPlayerDefaults.h"
#include "game/data/FoodVO.h"

namespace glimbo::test {
namespace {

class NewPlayerDefaultsTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        writeTable("constance.json", R"({"ConfigClient": {"F_MAIN_FOOD": 1001}})");
        ConfigConstance::getIns()->loadData();
        writeTable("lookup", R"({"food": {"8": {"id": 8, "type": 1001, "value": 20, "exp": 2}}})");
        ConfigLoader::getInstance()->loadLookupData();
    }
    // Another start of the game over the same save.
    void restart() {
        KeyValueStore::getInstance()->close();
        ASSERT_TRUE(KeyValueStore::getInstance()->open(data_.path()));
        ConfigLoader::getInstance()->loadLookupData();
    }
};

TEST_F(NewPlayerDefaultsTest, ANewPlayerStartsWithThreeRiceBowlsOnce) {
    writeNewPlayerDefaults();
    EXPECT_EQ(FoodVO::getTotalFood(kStartingFood), 3);
    EXPECT_EQ(FoodVO::getListFood(), std::vector<int>{kStartingFood}) << "the kitchen has a plate to fill";
    FoodVO::eatFood(kStartingFood);
    FoodVO::eatFood(kStartingFood);
    FoodVO::eatFood(kStartingFood);

    restart();
    writeNewPlayerDefaults();
    EXPECT_EQ(FoodVO::getTotalFood(kStartingFood), 0) << "a played save is not given food again";
    EXPECT_TRUE(store().getBoolForKey(kFirstPlayKey, false));
}

} // namespace
} // namespace glimbo::test
