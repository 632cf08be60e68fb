// The player's profile: balances and what the counters hear, experience, level-ups, banked
// experience from visits, and the once-a-day login counter.
#include "tests/game/data/ProfileFixture.h"

#include "game/data/DateTimeUtil.h"
#include "game/data/FoodVO.h"
#include "game/data/ItemRoomVO.h"

#include <functional>

namespace glimbo::test {
namespace {

// Checks the player's balances, experience, level-ups and login count by calling the static
// profile functions and then reading the store, the recorded analytics, the progress values and
// the counters. Many tests plant keys first and call load() to make the profile start from them,
// and load() is also how a restart is played. Experience belongs to the pet in use, so the helpers
// reach it through the roster, while coins, candy and the highest level are shared by the pets.
// Counters register with a dispatcher that outlives them and have to be removed before the test
// ends.
class UserVOTest : public ProfileFixture {
protected:
    // Called before load() where a test needs its own coin balance, because a start without this
    // flag shows the starting coins instead of the stored ones.
    void completeTutorial() { store().setBoolForKey("tutComplete", true); }
    // Goes to the roster and not through UserVO::addExp, so it sets up a level without a bonus, a
    // progress report or a new highest level.
    void setExp(int exp) { pets()->addExp(exp - pets()->getExp()); }
    // Writes levels without a "coin" member and reloads just the level table; the profile and the
    // roster stay as they are. An empty list gives "[]", a table with no levels.
    void writeLevels(const std::vector<int>& exps) {
        std::string table = "[";
        for (size_t i = 0; i < exps.size(); ++i)
            table += (i ? "," : "") + std::string(R"({"exp": )") + std::to_string(exps[i]) + "}";
        writeTable("level.json", table + "]");
        LevelConfig::getInstance()->loadLookupData();
    }
};

// Hears one balance and can act on the dispatcher while it is being told.
template <typename Listener> class RecordingCounter : public Listener {
public:
    // Candy listeners override the same method name as coin listeners, which lets one template
    // serve both.
    void onGoldUpdated(long delta) override {
        heard.push_back(delta);
        // Runs after the change has been recorded, so a counter that removes itself here has still
        // heard it. The check is needed because calling an empty std::function throws.
        if (onHear) onHear();
    }
    void setVisitFriends(bool visiting) override { visitingHeard.push_back(visiting); }

    std::vector<long> heard;
    std::vector<bool> visitingHeard;
    std::function<void()> onHear;
};

using CoinCounter = RecordingCounter<GoldUpdateListener>;
using CandyCounter = RecordingCounter<CandyUpdateListener>;

TEST_F(UserVOTest, AFreshInstallHasTheStartingBalancesAndLevel) {
    EXPECT_EQ(UserVO::getGold(), 200);
    EXPECT_EQ(UserVO::getCandy(), 10);
    // The default of -1 tells a stored 10 from a missing key. Candy is stored at the first start,
    // while coins stay unwritten until they change.
    EXPECT_EQ(store().getIntegerForKey("PetCandy", -1), 10); // written back at load
    EXPECT_FALSE(store().hasKey("PetGold"));
    EXPECT_EQ(UserVO::getMaxLevel(), 1);
    EXPECT_EQ(UserVO::getExp(), 0);
    // The highest level starts at 1 although the pet itself is still at level 0.
    EXPECT_EQ(UserVO::getLevel(), 0);
    // Stays at -1 until updateTimeLogin() runs for the first time.
    EXPECT_EQ(UserVO::getTimeLoginOnceDay(), -1);
    EXPECT_EQ(UserVO::getDay(), DateTimeUtil::getDateInLocal());
    EXPECT_TRUE(pets()->petIsExists(0)); // the roster owns the pet in use from the start
}

TEST_F(UserVOTest, UntilTheTutorialIsDoneEveryStartShowsTheStartingCoins) {
    // With the tutorial done, 200 - 150 leaves 50, and 200 - 250 is stored as a debt that reads as
    // 0. Without it the result is 200 whatever was spent.
    const struct {
        bool tutorialDone;
        int spent, goldAfterRestart;
    } cases[] = {{false, 150, 200}, {false, 0, 200}, {true, 150, 50}, {true, 250, 0}};
    for (const auto& c : cases) {
        // Removing the key puts each case back at the starting 200; otherwise it would begin with
        // what the last one left.
        store().removeKey("PetGold");
        store().setBoolForKey("tutComplete", c.tutorialDone);
        // The first load() starts the profile with this case's flag before anything is spent; the
        // one after the spending is the restart under test.
        load();
        UserVO::updateGold(-c.spent);
        load();
        EXPECT_EQ(UserVO::getGold(), c.goldAfterRestart) << c.tutorialDone << " " << c.spent;
    }
}

TEST_F(UserVOTest, SpendingMoreThanIsHeldStoresTheDebtButReadsAsZero) {
    completeTutorial();
    store().setIntegerForKey("PetGold", 30);
    load();
    // 30 - 50 is stored as -20 while the balance reads 0. The later credit of 100 therefore ends
    // at 100 and not at 80.
    UserVO::updateGold(-50);
    EXPECT_EQ(store().getIntegerForKey("PetGold"), -20);
    EXPECT_EQ(UserVO::getGold(), 0);
    UserVO::updateGold(100);
    EXPECT_EQ(UserVO::getGold(), 100); // a credit counts from what is shown, not from the debt
    EXPECT_EQ(store().getIntegerForKey("PetGold"), 100);

    // Candy keeps its debt in memory and reads the store for the balance.
    UserVO::updateCandy(-15);
    EXPECT_EQ(store().getIntegerForKey("PetCandy"), -5);
    EXPECT_EQ(UserVO::getCandy(), 0);
    // Counts on from the stored -5, so 8 more gives 3. This differs from the coins above, and both
    // results are fixed on purpose by these checks.
    UserVO::updateCandy(8);
    EXPECT_EQ(UserVO::getCandy(), 3);
}

TEST_F(UserVOTest, TheCountersHearPendingChangesWhenTheyAreShown) {
    // One call of updateGold. Without animate the balance changes, but the counters hear nothing
    // yet.
    struct Step {
        int delta;
        bool animate;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool purchaseMessageClosed; // paymentSuccess with a pack
        // The movements the counters are told, in order. A waiting credit is added to the next one
        // that is shown, as 500 - 30 gives a single 470, while a waiting debit is dropped.
        std::vector<long> heard;
        // What still waits at the end, such as the 70 that nothing has shown.
        int pendingAfter;
    } cases[] = {
        {"two purchases, each shown", {{-30, true}, {-20, true}}, false, {-30, -20}, 0},
        {"coin pack credited quietly, shown when its message closes", {{500, false}}, true, {500}, 0},
        {"two packs, one movement", {{500, false}, {300, false}}, true, {800}, 0},
        {"a purchase while a credit waits moves once", {{500, false}, {-30, true}}, false, {470}, 0},
        {"an unshown debit is not carried into the next change",
         {{-40, false}, {-20, true}},
         false,
         {-20},
         0},
        {"a quiet credit waits", {{70, false}}, false, {}, 70},
    };
    completeTutorial();
    for (const auto& c : cases) {
        store().setIntegerForKey("PetGold", 1000);
        load();
        CoinCounter counter;
        GoldUpdateDispatcher::getIns()->addListener(&counter);
        for (const Step& step : c.steps)
            UserVO::updateGold(step.delta, step.animate);
        if (c.purchaseMessageClosed) UserVO::paymentSuccess(2);
        // Called in each case, so it also proves that a failure does not release a waiting credit
        // and does not repeat a movement already shown.
        UserVO::paymentSuccess(-1); // a failed purchase never moves the counters
        // The counter lives for one pass of the loop and the dispatcher was given its address, so
        // it must be taken out before the pass ends.
        GoldUpdateDispatcher::getIns()->removeListener(&counter);
        EXPECT_EQ(counter.heard, c.heard) << c.name;
        EXPECT_EQ(UserVO::getGoldValueUpdate(), c.pendingAfter) << c.name;
    }
}

// A burst of shop purchases owes its coins until it ends; a game that ends first pays at its next start.
TEST_F(UserVOTest, CoinsOwedArePaidInOneMovementOrAtTheNextStart) {
    completeTutorial();
    // Both ways of settling have to reach the same 975 coins; they differ in what the counter
    // hears.
    for (bool restartFirst : {false, true}) {
        SCOPED_TRACE(restartFirst ? "the game ended while the coins were owed" : "paid in play");
        store().setIntegerForKey("PetGold", 1000);
        load();
        CoinCounter counter;
        GoldUpdateDispatcher::getIns()->addListener(&counter);
        // Debts add up, 10 + 15 = 25, in a key of their own, and PetGold is not touched until they
        // are paid.
        UserVO::oweGold(10);
        UserVO::oweGold(15);
        EXPECT_EQ(UserVO::getGold(), 1000) << "owed coins are still held";
        EXPECT_EQ(store().getIntegerForKey("PetGoldOwed", -1), 25) << "the debt is stored at once";
        if (restartFirst)
            load();
        else
            UserVO::payOwedGold();
        // In the restart case load() has already paid, so a second deduction would leave 950
        // instead of 975.
        UserVO::payOwedGold(); // nothing more is owed
        GoldUpdateDispatcher::getIns()->removeListener(&counter);
        EXPECT_EQ(UserVO::getGold(), 975);
        EXPECT_EQ(store().getIntegerForKey("PetGold", -1), 975);
        // The key is removed and not set to 0, so the next start finds no debt to pay.
        EXPECT_FALSE(store().hasKey("PetGoldOwed"));
        EXPECT_EQ(UserVO::getOwedGold(), 0);
        // In play the counter moves once by the whole 25. At a restart it hears nothing, although
        // it was registered before the load.
        EXPECT_EQ(counter.heard, restartFirst ? std::vector<long>{} : std::vector<long>{-25});
    }
}

TEST_F(UserVOTest, CandyChangesAreAlwaysShownAtOnce) {
    CandyCounter candy;
    CoinCounter coins;
    CandyUpdateDispatcher::getIns()->addListener(&candy);
    GoldUpdateDispatcher::getIns()->addListener(&coins);
    // Candy changes take no animate argument: each is heard separately, and the balance ends at 10
    // + 5 - 2 = 13.
    UserVO::updateCandy(5);
    UserVO::updateCandy(-2);
    CandyUpdateDispatcher::getIns()->removeListener(&candy);
    GoldUpdateDispatcher::getIns()->removeListener(&coins);
    EXPECT_EQ(candy.heard, (std::vector<long>{5, -2}));
    // Both counters inherit a method of the same name, so this shows that the two dispatchers keep
    // separate listeners.
    EXPECT_TRUE(coins.heard.empty());
    EXPECT_EQ(UserVO::getCandy(), 13);
}

TEST_F(UserVOTest, ABroadcastSurvivesCountersLeavingAndArrivingDuringIt) {
    GoldUpdateDispatcher* dispatcher = GoldUpdateDispatcher::getIns();
    CoinCounter first, second, third, late;
    // The first counter's screen closes and takes the second one with it; a new screen opens.
    first.onHear = [&] {
        // The list changes while the dispatcher is going through it, so a plain walk over the live
        // list could skip the third counter or use an invalid position.
        dispatcher->removeListener(&first);
        dispatcher->removeListener(&second);
        dispatcher->addListener(&late);
    };
    for (CoinCounter* counter : {&first, &second, &third})
        dispatcher->addListener(counter);
    // The first counter hears the 5 and changes the list. The second, removed before its turn,
    // must not be called, the third is still told, and the late one has to wait for the next
    // broadcast.
    dispatcher->onGoldUpdated(5);
    dispatcher->onGoldUpdated(7);
    dispatcher->setVisitFriends(true);
    EXPECT_EQ(first.heard, (std::vector<long>{5}));
    EXPECT_TRUE(second.heard.empty());
    EXPECT_EQ(third.heard, (std::vector<long>{5, 7}));
    EXPECT_EQ(late.heard, (std::vector<long>{7}));
    EXPECT_EQ(late.visitingHeard, (std::vector<bool>{true}));
    // The third and the late counter remain.
    EXPECT_EQ(dispatcher->getListenerCount(), 2);
    dispatcher->removeListener(&third);
    dispatcher->removeListener(&late);
    EXPECT_EQ(dispatcher->getListenerCount(), 0);
}

TEST_F(UserVOTest, ALevelUpIsOnlyARiseAndPaysTheBonusOfEveryLevelItCrosses) {
    // Levels of the table [100, 300, 600] with bonuses 10, 20, 30: 0 below 100, 1 to 299, 2 to 600,
    // then one per 600, each past the table paying 30 for every step beyond its end.
    const struct {
        int startExp, amount;
        int level;                // the level reached
        // The bonus of level 1 is the table's second "coin", 20. Level 3 is one step past the end
        // and pays 30, level 4 is two steps past it and pays 2 * 30 = 60.
        std::vector<int> bonuses; // per level crossed; none for no level-up
    } cases[] = {
        {50, 10, 0, {}},        {90, 20, 1, {20}},          // one level
        {90, 300, 2, {20, 30}}, {90, 520, 3, {20, 30, 30}}, // two and three levels at once
        {600, 1, 3, {30}},      {1200, 1, 4, {60}},         // past the end of the table
        {150, -100, 0, {}},     {700, -400, 2, {}},         // losing levels pays nothing
        {20, -50, 0, {}},
    };
    for (const auto& c : cases) {
        // Comes before the lists are cleared and the balances are read, so that the case measures
        // nothing but the addExp below.
        setExp(c.startExp);
        analytics_.clear();
        progress_.clear();
        const int levelBefore = UserVO::getLevel(), gold = UserVO::getGold();
        UserVO::addExp(c.amount, false);
        // One call gives one progress report, however many levels it crosses. It is an assertion
        // because progress_[0] is read below.
        ASSERT_EQ(progress_.size(), 1u) << c.startExp << " " << c.amount;
        EXPECT_EQ(UserVO::getLevel(), c.level) << c.startExp << " " << c.amount;
        std::vector<SentAnalytic> told;
        int paid = 0;
        for (size_t i = 0; i < c.bonuses.size(); ++i) {
            // The report carries the pet's id as text, then the bonus, then the level reached, one
            // entry per level. From level 0 the first entry is therefore for level 1.
            told.push_back({104, "0", c.bonuses[i], levelBefore + 1 + static_cast<int>(i)});
            paid += c.bonuses[i];
        }
        EXPECT_EQ(analytics_, told) << c.startExp << " " << c.amount;
        EXPECT_EQ(UserVO::getGold(), gold + paid) << c.startExp << " " << c.amount;
        // PetGold is missing until the first bonus is paid, so the default has to be the starting
        // balance and not 0.
        EXPECT_EQ(store().getIntegerForKey("PetGold", UserVO::kStartGold), gold + paid)
            << c.startExp << " " << c.amount;
        // Taken in each case, so that no reward waits for the next one and adds to its sum.
        const LevelUpReward shown = UserVO::takeLevelUp();
        if (c.bonuses.empty()) {
            EXPECT_FLOAT_EQ(progress_[0], UserVO::getExpPercent()) << c.startExp << " " << c.amount;
        } else {
            // A rise sends a full bar and not the percentage within the new level.
            EXPECT_FLOAT_EQ(progress_[0], 100) << c.startExp << " " << c.amount;
            EXPECT_EQ(shown.level, c.level) << c.startExp << " " << c.amount;
            EXPECT_EQ(shown.bonus, paid) << c.startExp << " " << c.amount;
        }
    }
}

TEST_F(UserVOTest, ARiseMarksEverythingItUnlocksAndAGameClosedRightAfterKeepsIt) {
    // Level 2 unlocks a drink and the rabbit; level 3 two cakes, a hall floor, the panda and the goat.
    writeTable("lookup", R"({"food": {"5": {"id": 5, "type": 1000, "level": 2},
                                      "7": {"id": 7, "type": 1001, "level": 3},
                                      "8": {"id": 8, "type": 1001, "level": 3}},
                             "item": {"2001": {"id": 2001, "type": 20, "level": 3}}})");
    ConfigLoader::getInstance()->loadLookupData();
    setExp(90);
    const int gold = UserVO::getGold();
    // 90 + 520 = 610 lies just past the 600 that ends level 2. Levels 1, 2 and 3 are all crossed
    // by one call, so the unlocks of level 2 must not be passed over.
    UserVO::addExp(520, false); // level 0 to 3 at once

    LevelUpReward expected;
    expected.level = 3;
    expected.bonus = 20 + 30 + 30;
    expected.newFoods = 3;
    expected.newItems = 1;
    expected.newPets = 3;
    // All three are 3, the last level crossed that unlocks something of the kind, although level 2
    // also unlocks a drink and a pet.
    expected.foodLevel = expected.itemLevel = expected.petLevel = 3;
    EXPECT_EQ(UserVO::takeLevelUp(), expected);
    EXPECT_EQ(UserVO::takeLevelUp().bonus, 0) << "the screen takes it once";

    // The game is closed before the level-up screen opens: the next start finds it all.
    KeyValueStore::getInstance()->close();
    ASSERT_TRUE(KeyValueStore::getInstance()->open(data_.path()));
    load();
    // load() reads only the pet and level tables, so foods and items have to be read again
    // separately.
    ConfigLoader::getInstance()->loadLookupData();
    EXPECT_EQ(UserVO::getGold(), gold + 80);
    EXPECT_EQ(UserVO::getMaxLevel(), 3);
    for (int food : {5, 7, 8})
        EXPECT_TRUE(FoodVO::isNew(food)) << food;
    EXPECT_TRUE(ItemRoomVO::getIns()->isNew(2001));
    // Pets 1 to 3 unlock at levels 2 and 3. Pet 0 belongs to level 0 and pet 4 to level 12, so
    // neither of them gets a mark.
    for (int pet = 0; pet < 5; ++pet)
        EXPECT_EQ(pets()->petIsNew(pet), pet >= 1 && pet <= 3) << pet;
    EXPECT_EQ(FoodVO::getNewItemByType(1000), 1);
    EXPECT_EQ(FoodVO::getNewItemByType(1001), 2);
}

TEST_F(UserVOTest, ANewLevelThatUnlocksNothingPaysOnlyItsBonus) {
    // With 3 already reached, level 4 is a new highest level and its unlocks are looked up, but
    // nothing is found.
    store().setIntegerForKey("maxLevel", 3);
    load();
    setExp(1150); // level 3; level 4 unlocks no food, item or pet
    UserVO::addExp(100, false);
    LevelUpReward expected;
    expected.level = 4;
    expected.bonus = 60;
    // Compares the whole reward, so the unlock counts and their levels must keep their default
    // values too.
    EXPECT_EQ(UserVO::takeLevelUp(), expected);
    EXPECT_EQ(store().getIntegerForKey("maxLevel"), 4);
}

TEST_F(UserVOTest, OnlyALevelNeverReachedBeforeMarksItsUnlocks) {
    store().setIntegerForKey("maxLevel", 3);
    load();
    // One drink and one hall floor that level 4 unlocks.
    writeTable("lookup", R"({"food": {"5": {"id": 5, "type": 1000, "level": 4}},
                             "item": {"2001": {"id": 2001, "type": 20, "level": 4}}})");
    ConfigLoader::getInstance()->loadLookupData();
    // Reads the number of marked drinks and of marked items of type 20, in that order, so both can
    // be compared at once.
    auto newBadges = [] {
        return std::vector<int>{FoodVO::getNewItemByType(1000),
                                ItemRoomVO::getIns()->getTotalNewItemByType(20)};
    };
    setExp(550);                // level 2
    // 550 + 100 = 650 crosses into level 3, which is not above the stored highest level, so no
    // badges are set.
    UserVO::addExp(100, false); // level 3: a rise, but already reached
    EXPECT_EQ(newBadges(), (std::vector<int>{0, 0}));
    // 650 + 600 = 1250 passes 1200, where level 4 begins.
    UserVO::addExp(600, false); // level 4
    EXPECT_EQ(newBadges(), (std::vector<int>{1, 1}));
    EXPECT_EQ(store().getIntegerForKey("maxLevel"), 4);

    // Clears the waiting reward, which would otherwise be mixed with that of the second pet in the
    // comparison below.
    UserVO::takeLevelUp(); // the screen showed the first pet's rises

    // Another pet climbs to 4 again: its bonus is paid, nothing is new.
    pets()->switchPet(1);
    // The roster changes pets first and the profile is told afterwards; from here on experience
    // and level are those of pet 1.
    UserVO::onPetSwitched();
    setExp(1150);
    analytics_.clear();
    UserVO::addExp(100, false);
    EXPECT_EQ(analytics_, (std::vector<SentAnalytic>{{104, "1", 60, 4}}));
    // Still one of each: the second climb neither adds marks nor removes the first ones.
    EXPECT_EQ(newBadges(), (std::vector<int>{1, 1}));
    LevelUpReward again;
    again.level = 4;
    again.bonus = 60;
    EXPECT_EQ(UserVO::takeLevelUp(), again) << "the bonus again, and nothing new";
    setExp(0);
    // Pet 1 is back at level 0, and a highest level taken from it directly would fall from 4 to 0.
    UserVO::updateMaxLevel(); // asked from a weaker pet, the highest level stays
    EXPECT_EQ(UserVO::getMaxLevel(), 4);
}

TEST_F(UserVOTest, TheExperiencePercentStaysWithinTheLevelAtEveryLevel) {
    // The last two levels of flatEnd have the same end, so the width between them is 0 and must
    // not be used as a divisor.
    const std::vector<int> usual = {100, 300, 600}, flatEnd = {100, 300, 300};
    const struct {
        std::vector<int> table; // "exp" per level
        int exp;
        // Inside the table the share is taken between two ends: 200 gives (200 - 100) / (300 -
        // 100), or 50. Past it each level is as wide as the last "exp": 900 gives (900 - 600) /
        // 600, and with flatEnd 450 gives (450 - 300) / 300, again 50. An empty table gives 0.
        float percent;
    } cases[] = {
        {usual, 0, 0},       {usual, 50, 50},           {usual, 200, 50},
        {usual, 600, 100},   {usual, 601, 100.f / 600}, // the first level past the table
        {usual, 900, 50},    {usual, 1500, 50},         {usual, 1801, 100.f / 600},
        {flatEnd, 300, 100}, {flatEnd, 450, 50},        {{}, 40, 0},
        {{0}, 40, 100},
    };
    for (const auto& c : cases) {
        writeLevels(c.table);
        EXPECT_NEAR(UserVO::getExpPercent(c.exp), c.percent, 1e-3)
            << c.table.size() << " levels, exp " << c.exp;
    }

    // The cases end with a different table, so the usual one has to be written back before the
    // sweep.
    writeLevels(usual);
    float previous = 0;
    int previousLevel = 0;
    // Runs well past the table's end at 600, so the joins between the repeated levels of 600 are
    // covered too.
    for (int exp = 0; exp <= 4000; ++exp) {
        float percent = UserVO::getExpPercent(exp);
        int level = LevelConfig::getInstance()->getLevel(exp);
        ASSERT_GE(percent, 0) << exp;
        ASSERT_LE(percent, 100) << exp;
        // The percentage falls back when a new level begins, so it is compared with the one before
        // only while the level stays the same.
        if (level == previousLevel) {
            ASSERT_GE(percent, previous) << exp; // fills up within a level
        }
        previous = percent;
        previousLevel = level;
    }
}

TEST_F(UserVOTest, ExperienceEarnedWhileVisitingIsBankedOnlyWhenAskedAndPaidOnReturn) {
    bool visiting = true;
    // The hook reads the local flag at each call, so the test can end the visit simply by changing
    // it.
    hooks_ += ProfileInfo::links().isVisiting.install([&visiting] { return visiting; });
    setExp(40);
    UserVO::addExp(5, true);
    // The second argument says whether experience may be banked during a visit. The bank therefore
    // holds 5 + 4 = 9, and these 7 are in neither place.
    UserVO::addExp(7, false); // not bankable: lost
    UserVO::addExp(4, true);
    UserVO::applyBankedExp(); // still away: waits
    EXPECT_EQ(UserVO::getExp(), 40);
    EXPECT_EQ(store().getIntegerForKey("expTemp"), 9);
    EXPECT_TRUE(progress_.empty());

    visiting = false;
    // Pays 40 + 9 = 49 in one step with a single progress report. The bank is set to 0, which
    // makes the repeated call below harmless.
    UserVO::applyBankedExp();
    EXPECT_EQ(UserVO::getExp(), 49);
    EXPECT_EQ(store().getIntegerForKey("expTemp", -1), 0);
    UserVO::applyBankedExp();
    EXPECT_EQ(UserVO::getExp(), 49);
    EXPECT_EQ(progress_.size(), 1u);

    // The needs model's own visiting state counts too.
    ProfileInfo::getInstance()->setVisitFriends(true);
    UserVO::addExp(30, true);
    EXPECT_EQ(UserVO::getExp(), 49);
    ProfileInfo::getInstance()->setVisitFriends(false);
    UserVO::applyBankedExp();
    EXPECT_EQ(UserVO::getExp(), 79);
}

TEST_F(UserVOTest, TheLoginCounterCountsTheLoginsOfOneDay) {
    // From 10:00 on 5 January.
    const struct {
        // Counted from the login before it and not from 10:00: the first three fall at 10:00,
        // 11:00 and 12:00.
        int minutesLater;
        // The first login of a date reads 0. The step of 720 minutes goes from noon to midnight
        // exactly, which already counts as a new day, and one minute later the count is 1.
        int loginsBefore;
    } logins[] = {{0, 0}, {60, 1}, {60, 2}, {720, 0}, {1, 1}, {60 * 24 * 360, 0}};
    for (const auto& login : logins) {
        Clock::advance(login.minutesLater * 60.0);
        UserVO::updateTimeLogin();
        EXPECT_EQ(UserVO::getTimeLoginOnceDay(), login.loginsBefore) << login.minutesLater;
        EXPECT_EQ(UserVO::getDay(), DateTimeUtil::getDateInLocal());
    }
}

TEST_F(UserVOTest, SwitchingPetsKeepsEachPetsNeedsApart) {
    int refreshed = 0;
    hooks_ += UserVO::links().refreshStatusBar.install([&refreshed] { ++refreshed; });
    ProfileInfo* needs = ProfileInfo::getInstance();
    // The fixture gives pet id a first "normal" number of 100 + id, so the rate shows which pet is
    // loaded: 1/100 for pet 0 and 1/103 for pet 3.
    EXPECT_FLOAT_EQ(needs->fun().getRates().awake, 1.0f / 100);
    needs->fun().updateValue(-40); // not saved yet: the switch keeps it for Nibby
    const float nibbyFun = needs->fun().getStatusValue();

    ASSERT_TRUE(pets()->switchPet(3));
    // The roster already names pet 3 here, yet the unsaved values must go to pet 0's keys before
    // pet 3's are loaded.
    UserVO::onPetSwitched();
    EXPECT_FLOAT_EQ(needs->fun().getRates().awake, 1.0f / 103);
    EXPECT_FLOAT_EQ(needs->fun().getStatusValue(), 75) << "a pet never played starts from the defaults";
    EXPECT_FLOAT_EQ(store().getFloatForKey("statusFunKey_3"), 75);
    // Pet 0 keeps its needs under the plain key, while other pets add their id, as in
    // "statusFunKey_3".
    EXPECT_FLOAT_EQ(store().getFloatForKey("statusFunKey"), nibbyFun);
    EXPECT_EQ(refreshed, 1);

    needs->hunger().updateValue(30);
    ASSERT_TRUE(pets()->switchPet(0));
    UserVO::onPetSwitched();
    EXPECT_FLOAT_EQ(needs->fun().getStatusValue(), nibbyFun);
    // The 30 added for pet 3 must not follow the player back to pet 0.
    EXPECT_FLOAT_EQ(needs->hunger().getStatusValue(), needs->hunger().getDefaultValue());
    // Leaving pet 3 saved its changed hunger without a separate save call.
    EXPECT_FLOAT_EQ(store().getFloatForKey("statusHungryKey_3"), needs->hunger().getDefaultValue() + 30);
    EXPECT_FLOAT_EQ(needs->fun().getRates().awake, 1.0f / 100);
}

TEST_F(UserVOTest, TheServerListsHoldTheOwnedPetsInIdOrder) {
    // Bought in the order 3, 1 so that a list kept in order of purchase would fail.
    pets()->buyPet(3);
    pets()->buyPet(1);
    // A key with an empty text does not count as an owned pet, so 2 must be left out.
    store().setStringForKey("pet_2", "");
    std::vector<str_PetInfo> owned = UserVO::getPetList();
    std::vector<int> ids;
    for (const auto& pet : owned)
        ids.push_back(pet.id);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 3}));
    // The list has no gaps, so place 2 holds pet 3: a place in it is not a pet id.
    EXPECT_EQ(owned[2].name, "Goat");
}

} // namespace
} // namespace glimbo::test
