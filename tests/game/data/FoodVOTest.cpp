// The food and potion catalogue: the owned list and its order, eating and its effects on the needs
// and the experience, the new-food badges across level-ups, saved values from outside, and the
// shipped menu's pictures.
#include "tests/game/data/ProfileFixture.h"

#include "engine/storage/FileUtils.h"
#include "game/data/FoodVO.h"

namespace glimbo::test {
namespace {

class FoodVOTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // The six F_ constants are the food categories. Their distance from 1000 is also their
        // place in the saved list of new-food counters, so cake, 1004, is at index 4.
        writeTable("constance.json", R"({"ConfigClient": {"R_HALL": 0, "R_KITCHEN": 1, "R_BATHROOM": 2,
            "R_BEDROOM": 3, "F_DRINK": 1000, "F_MAIN_FOOD": 1001, "F_FAST_FOOD": 1002, "F_FRUIT": 1003,
            "F_CAKE": 1004, "F_POTION": 1005}})");
        ConfigConstance::getIns()->loadData();
        hooks_ += ProfileInfo::links().clearBacteria.install([this] { ++bacteriaCleared_; });
    }

    // Drinks 0 and 1, main food 8, fruit 24, cake 32 and the potions; the levels start at 0.
    void loadCatalogue() {
        // The keys are deliberately out of number order, "note" has no id and must be skipped, and
        // food 90 has a type that is no category.
        writeTable("lookup", R"({"food": {
            "0":  {"id": 0,  "type": 1000, "level": 0, "price": 10, "value": 10, "exp": 1, "name": "Milk"},
            "note": {"comment": "not an item"},
            "8":  {"id": 8,  "type": 1001, "level": 0, "price": 20, "value": 50, "exp": 10},
            "1":  {"id": 1,  "type": 1000, "level": 2, "price": 15, "value": 12, "exp": 2},
            "24": {"id": 24, "type": 1003, "level": 2, "price": 10, "value": 10, "exp": 1},
            "32": {"id": 32, "type": 1004, "level": 3, "price": 30, "value": 20, "exp": 3},
            "40": {"id": 40, "type": 1005, "level": 0, "rank": 10, "value": 100, "exp": 20},
            "41": {"id": 41, "type": 1005, "level": 0, "rank": 11, "value": 60,  "exp": 20},
            "42": {"id": 42, "type": 1005, "level": 0, "rank": 12, "value": -50, "exp": 20},
            "43": {"id": 43, "type": 1005, "level": 0, "rank": 99, "value": 30,  "exp": 20},
            "90": {"id": 90, "type": 1009, "level": 5, "value": 5}}})");
        // Loading also builds the owned list from the saved food_ counts, so a test that starts
        // with stock must write those keys before it calls loadCatalogue.
        ConfigLoader::getInstance()->loadLookupData();
    }

    ProfileInfo* needs() { return ProfileInfo::getInstance(); }
    // updateValue adds to the need, so the difference is passed: going from 80 to 50 passes -30.
    void setNeed(int tag, float value) {
        needs()->need(tag).updateValue(value - needs()->need(tag).getStatusValue());
    }
    std::vector<int> owned() { return FoodVO::getListFood(); }

    int bacteriaCleared_ = 0;
};

TEST_F(FoodVOTest, TheOwnedListPutsEachPurchaseFirstAndDropsWhatRunsOut) {
    // Written before the catalogue is loaded, as a save from an earlier run would be.
    store().setIntegerForKey("food_8", 2);
    store().setIntegerForKey("food_0", 1);
    store().setIntegerForKey("food_24", -3); // a broken save counts as none
    store().setIntegerForKey("food_77", 5);  // not in the catalogue
    loadCatalogue();
    EXPECT_EQ(owned(), (std::vector<int>{0, 8})); // lookup order at the start
    EXPECT_EQ(FoodVO::getTotalFood(24), 0);
    EXPECT_EQ(FoodVO::getTotalFood(77), 0);

    EXPECT_TRUE(FoodVO::addFood(24, 1)); // not owned: enters at the front
    EXPECT_EQ(owned(), (std::vector<int>{24, 0, 8}));
    EXPECT_TRUE(FoodVO::addFood(8, 1)); // owned already: moves to the front
    EXPECT_EQ(owned(), (std::vector<int>{8, 24, 0}));
    EXPECT_EQ(store().getIntegerForKey("food_8"), 3);

    EXPECT_TRUE(FoodVO::eatFood(0)); // the last unit
    EXPECT_EQ(owned(), (std::vector<int>{8, 24}));
    EXPECT_EQ(FoodVO::getAllTypeFood(), 2);

    // The count stops at 0, the key stays in the store with that value, and the food leaves the
    // owned list.
    EXPECT_TRUE(FoodVO::addFood(24, -5)); // more than owned: 0, never below
    EXPECT_EQ(FoodVO::getTotalFood(24), 0);
    EXPECT_EQ(store().getIntegerForKey("food_24", -1), 0);
    EXPECT_EQ(owned(), (std::vector<int>{8}));

    // Created after loading, so only the calls below are counted. Three of them name 77 and two
    // warnings are expected.
    LogCapture log;
    EXPECT_FALSE(FoodVO::addFood(77, 1)); // an id from outside the catalogue
    EXPECT_FALSE(FoodVO::eatFood(77));
    FoodVO::insertFoodToList(77);
    EXPECT_EQ(owned(), (std::vector<int>{8}));
    EXPECT_EQ(log.count(LogLevel::Warning, "77"), 2);
}

TEST_F(FoodVOTest, TheCarouselTurnsBothWaysAndAPotionTakesItsPlate) {
    for (int id : {0, 8, 24, 40})
        store().setIntegerForKey("food_" + std::to_string(id), 1);
    loadCatalogue();
    ASSERT_EQ(owned(), (std::vector<int>{0, 8, 24, 40}));
    // The last plate comes round to the front.
    FoodVO::nextFood();
    EXPECT_EQ(owned(), (std::vector<int>{40, 0, 8, 24}));
    FoodVO::prevFood(owned().front(), 3);
    EXPECT_EQ(owned(), (std::vector<int>{0, 8, 24, 40}));
    // In both prevFood calls the front plate ends up at the back, although the second argument is
    // 3 in one and 0 in the other.
    FoodVO::prevFood(0, 0);
    EXPECT_EQ(owned(), (std::vector<int>{8, 24, 40, 0}));

    // The food is taken out first and then put in at the index: without 40 the list is 8, 24, 0,
    // and place 1 lies between 8 and 24.
    FoodVO::insertFoodToIdx(40, 1);
    EXPECT_EQ(owned(), (std::vector<int>{8, 40, 24, 0}));
    FoodVO::insertFoodToIdx(8, 99); // past the end: the last place
    EXPECT_EQ(owned(), (std::vector<int>{40, 24, 0, 8}));
    FoodVO::insertFoodToIdx(41, 0); // not owned: nothing moves
    EXPECT_EQ(owned(), (std::vector<int>{40, 24, 0, 8}));
}

TEST_F(FoodVOTest, EatingChangesTheNeedsByKindAndOnlyAnIllPetEarnsForHealing) {
    loadCatalogue();
    // Food 8 has value 50: hunger 50 + 50 = 100, dirt 80 - 10 = 70, fun 80 - 2 = 78. The potions
    // leave dirt and fun alone and move one need: energy 40 + 60, or hunger 50 - 50. Potion 40
    // clears the bacteria either way but earns its 20 experience only at health 0. An unknown rank
    // is used up without any effect.
    const struct {
        const char* what;
        int id;
        float health; // before eating
        float hunger, dirt, fun, energy, healthAfter;
        int exp, bacteriaCleared;
    } cases[] = {
        // Food fills by its value and costs a fifth of it in cleanliness and a 25th in fun.
        {"food", 8, 50, 100, 70, 78, 40, 50, 10, 0},
        {"health potion, ill pet", 40, 0, 50, 80, 80, 40, 100, 20, 1},
        {"health potion, well pet", 40, 30, 50, 80, 80, 40, 100, 0, 1},
        {"energy potion", 41, 50, 50, 80, 80, 100, 50, 0, 0},
        {"tummy potion", 42, 50, 0, 80, 80, 40, 50, 0, 0},
        {"potion of no known rank", 43, 50, 50, 80, 80, 40, 50, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FoodVO::addFood(c.id, 1);
        // Every need is set again for each row, because the row before has changed them.
        setNeed(kNeedHunger, 50);
        setNeed(kNeedDirt, 80);
        setNeed(kNeedFun, 80);
        setNeed(kNeedEnergy, 40);
        setNeed(kNeedHealth, c.health);
        // Experience adds up over the rows, so only the gain of this one meal is compared.
        int expBefore = UserVO::getExp();
        bacteriaCleared_ = 0;

        EXPECT_TRUE(FoodVO::eatFood(c.id));
        EXPECT_FLOAT_EQ(needs()->hunger().getStatusValue(), c.hunger);
        EXPECT_FLOAT_EQ(needs()->dirt().getStatusValue(), c.dirt);
        EXPECT_FLOAT_EQ(needs()->fun().getStatusValue(), c.fun);
        EXPECT_FLOAT_EQ(needs()->energy().getStatusValue(), c.energy);
        EXPECT_FLOAT_EQ(needs()->health().getStatusValue(), c.healthAfter);
        EXPECT_EQ(UserVO::getExp() - expBefore, c.exp);
        EXPECT_EQ(bacteriaCleared_, c.bacteriaCleared);
        // The single unit is gone even when the potion had no effect, and the next row starts from
        // an empty stock.
        EXPECT_EQ(FoodVO::getTotalFood(c.id), 0);
    }
}

TEST_F(FoodVOTest, NothingHappensWhenNoneIsInStock) {
    loadCatalogue();
    setNeed(kNeedHunger, 20);
    // At health 0 a potion would heal and earn experience, so a refused one that still worked
    // would show in the checks below.
    setNeed(kNeedHealth, 0);
    LogCapture log;
    EXPECT_FALSE(FoodVO::eatFood(8));
    EXPECT_FALSE(FoodVO::eatFood(40));
    EXPECT_FLOAT_EQ(needs()->hunger().getStatusValue(), 20);
    EXPECT_FLOAT_EQ(needs()->health().getStatusValue(), 0);
    EXPECT_EQ(UserVO::getExp(), 0);
    EXPECT_EQ(store().getIntegerForKey("food_8", -1), -1); // nothing written
    EXPECT_EQ(log.count(LogLevel::Warning, "in stock"), 2);
}

TEST_F(FoodVOTest, EachNewHighestLevelAddsItsFoodsToTheShopBadges) {
    loadCatalogue(); // the highest level reached is 1
    // Level 2 brings drink 1 and fruit 24, in order of id although the table lists them among
    // others.
    EXPECT_EQ(FoodVO::getListNewFoodIdAtLevel(2), (std::vector<int>{1, 24}));
    EXPECT_EQ(FoodVO::getListNewFoodIdAtLevel(1), std::vector<int>{}); // reached already
    // Two categories have something new at level 2, drinks and fruit; the first of them is the
    // answer.
    EXPECT_EQ(FoodVO::getTypeAtLevel(2), 1000);
    EXPECT_EQ(FoodVO::getTypeAtLevel(3), 1004);
    EXPECT_EQ(FoodVO::getTotalNewFoodAtLevel(2), 2);
    EXPECT_EQ(FoodVO::getTotalNewFoodAtLevel(5), 0); // type 1009 is no category
    EXPECT_EQ(FoodVO::getListByType(1000), (std::vector<int>{0, 1}));
    EXPECT_EQ(FoodVO::getListByType(1005), (std::vector<int>{40, 41, 42, 43}));
    // This method takes the category's index, 0 to 5, while getNewItemByType takes the type
    // itself, such as 1000. The result is the saved counter plus the foods new at that level.
    EXPECT_EQ(FoodVO::getTotalNewFoodAtLevelByType(0, 2), 1); // nothing stored yet

    UserVO::addExp(300, false); // level 2
    EXPECT_EQ(store().getStringForKey("newFoodType"), "[1,0,0,1,0,0]");
    // The highest level reached is brought up to date between the two level-ups. The second one
    // then adds only cake 32, at index 4, and the drink and fruit counters stay at 1.
    UserVO::updateMaxLevel();
    UserVO::addExp(301, false); // level 3: the counters add up
    EXPECT_EQ(store().getStringForKey("newFoodType"), "[1,0,0,1,1,0]");

    FoodVO::resetTotalNewItemByType(1000); // the drink booth is opened
    // Opening one booth clears that counter alone; fruit and cake keep theirs.
    EXPECT_EQ(FoodVO::getNewItemByType(1000), 0);
    EXPECT_EQ(FoodVO::getNewItemByType(1003), 1);
    EXPECT_EQ(FoodVO::getNewItemByType(1004), 1);

    FoodVO::setState(24, true);
    EXPECT_TRUE(FoodVO::isNew(24));
    FoodVO::setState(24, false);
    EXPECT_FALSE(FoodVO::isNew(24));
    FoodVO::setState(77, true); // not in the catalogue
    // An unknown id must not leave a key behind in the save.
    EXPECT_FALSE(store().hasKey("nFood77"));
}

TEST_F(FoodVOTest, ASavedCounterListThatIsNotSixIntegersCountsAsZeros) {
    loadCatalogue();
    // One bad entry or a wrong length discards the whole list. In the row ending in "x" the first
    // five numbers are fine, and still type 1000 gives 0 and not 1.
    for (const char* saved :
         {"", "garbage", "[1,2]", "[1,2,3,4,5,\"x\"]", "{}", "[1,2,3,4,5,6,7]", "[1.5,2,3,4,5,6]"}) {
        SCOPED_TRACE(saved);
        store().setStringForKey("newFoodType", saved);
        for (int type = 1000; type <= 1005; ++type)
            EXPECT_EQ(FoodVO::getNewItemByType(type), 0);
        // Index 3 is fruit. The unreadable counter counts as 0, and fruit 24, new at level 2,
        // makes it 1.
        EXPECT_EQ(FoodVO::getTotalNewFoodAtLevelByType(3, 2), 1);
    }
    store().setStringForKey("newFoodType", "[1,2,3,4,5,6]");
    EXPECT_EQ(FoodVO::getNewItemByType(1004), 5);
    EXPECT_EQ(FoodVO::getNewItemByType(1009), 0); // no such category: no index past the six
    // Resetting a type that is no category must leave the saved text exactly as it was.
    FoodVO::resetTotalNewItemByType(1009);
    EXPECT_EQ(store().getStringForKey("newFoodType"), "[1,2,3,4,5,6]");
}

// The shipped menu: five food categories of several dishes each, the three potions the kitchen
// brings forward, and a picture for every one.
TEST_F(FoodVOTest, EveryShippedFoodHasItsPicture) {
    // Moves from the fixture's small tables to the game's own content. Both loaders run again,
    // since their data still comes from the old root, with the constants first as in SetUp.
    FileUtils::getInstance()->setContentRoot(GLIMBO_CONTENT_ROOT);
    ConfigConstance::getIns()->loadData();
    ConfigLoader::getInstance()->loadLookupData();
    ASSERT_GE(FoodVO::getAll().size(), 40u);
    for (const auto& [id, food] : FoodVO::getAll())
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(FoodVO::getPicturePath(id)))
            << FoodVO::getPicturePath(id);
    for (const char* category : {"F_DRINK", "F_MAIN_FOOD", "F_FAST_FOOD", "F_FRUIT", "F_CAKE"}) {
        const std::vector<int>& ids = FoodVO::getListByType(ConfigConstance::getIns()->getConstant(category));
        EXPECT_GE(ids.size(), 6u) << category;
        // A failed EXPECT_GE does not stop the test, so an empty category is caught here before
        // front() is called; -1 then fails the next check.
        int firstLevel = ids.empty() ? -1 : FoodVO::getFood(ids.front())->level;
        EXPECT_EQ(firstLevel, 0) << category << ": something to buy from the start";
    }
    const struct {
        int id, rank;
    } potions[] = {{40, FoodVO::kRankHealth}, {41, FoodVO::kRankEnergy}, {42, FoodVO::kRankHunger}};
    for (const auto& p : potions) {
        const st_FoodData* potion = FoodVO::getFood(p.id);
        ASSERT_NE(potion, nullptr) << p.id;
        EXPECT_EQ(potion->type, ConfigConstance::getIns()->getConstant("F_POTION"));
        EXPECT_EQ(potion->rank, p.rank) << p.id;
    }
    // A potion adds its value to the need, so only a negative one can lower hunger, as potion 42
    // does from 50 to 0 in the eating test.
    EXPECT_LT(FoodVO::getFood(42)->value, 0) << "the overfed pet's potion empties the tummy";
}

} // namespace
} // namespace glimbo::test
