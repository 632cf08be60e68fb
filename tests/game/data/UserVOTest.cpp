// The player's profile: balances and what the counters hear, experience, level-ups, banked
// experience from visits, and the once-a-day login counter.
#include "tests/game/data/ProfileFixture.h"

#include "game/data/DateTimeUtil.h"
#include "game/data/FoodVO.h"
#include "game/data/ItemRoomVO.h"

#include <functional>

namespace glimbo::test {
namespace {

class UserVOTest : public ProfileFixture {
protected:
    void completeTutorial() { store().setBoolForKey("tutComplete", true); }
    void setExp(int exp) { pets()->addExp(exp - pets()->getExp()); }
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
    void onGoldUpdated(long delta) override {
        heard.push_back(delta);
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
    EXPECT_EQ(store().getIntegerForKey("PetCandy", -1), 10); // written back at load
    EXPECT_FALSE(store().hasKey("PetGold"));
    EXPECT_EQ(UserVO::getMaxLevel(), 1);
    EXPECT_EQ(UserVO::getExp(), 0);
    EXPECT_EQ(UserVO::getLevel(), 0);
    EXPECT_EQ(UserVO::getTimeLoginOnceDay(), -1);
    EXPECT_EQ(UserVO::getDay(), DateTimeUtil::getDateInLocal());
    EXPECT_TRUE(pets()->petIsExists(0)); // the roster owns the pet in use from the start
}

TEST_F(UserVOTest, UntilTheTutorialIsDoneEveryStartShowsTheStartingCoins) {
    const struct {
        bool tutorialDone;
        int spent, goldAfterRestart;
    } cases[] = {{false, 150, 200}, {false, 0, 200}, {true, 150, 50}, {true, 250, 0}};
    for (const auto& c : cases) {
        store().removeKey("PetGold");
        store().setBoolForKey("tutComplete", c.tutorialDone);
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
    UserVO::updateCandy(8);
    EXPECT_EQ(UserVO::getCandy(), 3);
}

TEST_F(UserVOTest, TheCountersHearPendingChangesWhenTheyAreShown) {
    struct Step {
        int delta;
        bool animate;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool purchaseMessageClosed; // paymentSuccess with a pack
        std::vector<long> heard;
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
        UserVO::paymentSuccess(-1); // a failed purchase never moves the counters
        GoldUpdateDispatcher::getIns()->removeListener(&counter);
        EXPECT_EQ(counter.heard, c.heard) << c.name;
        EXPECT_EQ(UserVO::getGoldValueUpdate(), c.pendingAfter) << c.name;
    }
}

TEST_F(UserVOTest, CandyChangesAreAlwaysShownAtOnce) {
    CandyCounter candy;
    CoinCounter coins;
    CandyUpdateDispatcher::getIns()->addListener(&candy);
    GoldUpdateDispatcher::getIns()->addListener(&coins);
    UserVO::updateCandy(5);
    UserVO::updateCandy(-2);
    CandyUpdateDispatcher::getIns()->removeListener(&candy);
    GoldUpdateDispatcher::getIns()->removeListener(&coins);
    EXPECT_EQ(candy.heard, (std::vector<long>{5, -2}));
    EXPECT_TRUE(coins.heard.empty());
    EXPECT_EQ(UserVO::getCandy(), 13);
}

TEST_F(UserVOTest, ABroadcastSurvivesCountersLeavingAndArrivingDuringIt) {
    GoldUpdateDispatcher* dispatcher = GoldUpdateDispatcher::getIns();
    CoinCounter first, second, third, late;
    // The first counter's screen closes and takes the second one with it; a new screen opens.
    first.onHear = [&] {
        dispatcher->removeListener(&first);
        dispatcher->removeListener(&second);
        dispatcher->addListener(&late);
    };
    for (CoinCounter* counter : {&first, &second, &third})
        dispatcher->addListener(counter);
    dispatcher->onGoldUpdated(5);
    dispatcher->onGoldUpdated(7);
    dispatcher->setVisitFriends(true);
    EXPECT_EQ(first.heard, (std::vector<long>{5}));
    EXPECT_TRUE(second.heard.empty());
    EXPECT_EQ(third.heard, (std::vector<long>{5, 7}));
    EXPECT_EQ(late.heard, (std::vector<long>{7}));
    EXPECT_EQ(late.visitingHeard, (std::vector<bool>{true}));
    EXPECT_EQ(dispatcher->getListenerCount(), 2);
    dispatcher->removeListener(&third);
    dispatcher->removeListener(&late);
    EXPECT_EQ(dispatcher->getListenerCount(), 0);
}

TEST_F(UserVOTest, ALevelUpIsOnlyARiseAndReportsTheNewLevel) {
    // Levels of the table [100, 300, 600]: 0 below 100, 1 to 299, 2 to 600, then one per 600.
    const struct {
        int startExp, amount;
        bool levelUp;
        int level, coin; // the level reached and its bonus, when it is a level-up
    } cases[] = {
        {50, 10, false, 0, 0},    {90, 20, true, 1, 20},    // one level
        {90, 300, true, 2, 30},   {90, 520, true, 3, 30},   // two and three levels at once
        {600, 1, true, 3, 30},    {1200, 1, true, 4, 60},   // past the end of the table
        {150, -100, false, 0, 0}, {700, -400, false, 2, 0}, // losing levels pays nothing
        {20, -50, false, 0, 0},
    };
    for (const auto& c : cases) {
        setExp(c.startExp);
        analytics_.clear();
        progress_.clear();
        UserVO::addExp(c.amount, false);
        ASSERT_EQ(progress_.size(), 1u) << c.startExp << " " << c.amount;
        if (c.levelUp) {
            EXPECT_EQ(UserVO::getLevel(), c.level) << c.startExp << " " << c.amount;
            EXPECT_EQ(analytics_, (std::vector<SentAnalytic>{{104, "0", c.coin, c.level}}))
                << c.startExp << " " << c.amount;
            EXPECT_FLOAT_EQ(progress_[0], 100);
        } else {
            EXPECT_TRUE(analytics_.empty()) << c.startExp << " " << c.amount;
            EXPECT_FLOAT_EQ(progress_[0], UserVO::getExpPercent()) << c.startExp << " " << c.amount;
        }
    }
}

TEST_F(UserVOTest, OnlyALevelNeverReachedBeforeMarksItsUnlocks) {
    store().setIntegerForKey("maxLevel", 3);
    load();
    // One drink and one hall floor that level 4 unlocks.
    writeTable("lookup", R"({"food": {"5": {"id": 5, "type": 1000, "level": 4}},
                             "item": {"2001": {"id": 2001, "type": 20, "level": 4}}})");
    ConfigLoader::getInstance()->loadLookupData();
    auto newBadges = [] {
        return std::vector<int>{FoodVO::getNewItemByType(1000),
                                ItemRoomVO::getIns()->getTotalNewItemByType(20)};
    };
    setExp(550);                // level 2
    UserVO::addExp(100, false); // level 3: a rise, but already reached
    EXPECT_EQ(newBadges(), (std::vector<int>{0, 0}));
    UserVO::addExp(600, false); // level 4
    EXPECT_EQ(newBadges(), (std::vector<int>{1, 1}));
    UserVO::updateMaxLevel(); // the level-up screen
    EXPECT_EQ(store().getIntegerForKey("maxLevel"), 4);

    // Another pet climbs to 4 again: its bonus is paid, nothing is new.
    pets()->switchPet(1);
    UserVO::onPetSwitched();
    setExp(1150);
    analytics_.clear();
    UserVO::addExp(100, false);
    EXPECT_EQ(analytics_, (std::vector<SentAnalytic>{{104, "1", 60, 4}}));
    EXPECT_EQ(newBadges(), (std::vector<int>{1, 1}));
    UserVO::updateMaxLevel();
    setExp(0);
    UserVO::updateMaxLevel(); // asked from a weaker pet, the highest level stays
    EXPECT_EQ(UserVO::getMaxLevel(), 4);
}

TEST_F(UserVOTest, TheExperiencePercentStaysWithinTheLevelAtEveryLevel) {
    const std::vector<int> usual = {100, 300, 600}, flatEnd = {100, 300, 300};
    const struct {
        std::vector<int> table; // "exp" per level
        int exp;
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

    writeLevels(usual);
    float previous = 0;
    int previousLevel = 0;
    for (int exp = 0; exp <= 4000; ++exp) {
        float percent = UserVO::getExpPercent(exp);
        int level = LevelConfig::getInstance()->getLevel(exp);
        ASSERT_GE(percent, 0) << exp;
        ASSERT_LE(percent, 100) << exp;
        if (level == previousLevel) {
            ASSERT_GE(percent, previous) << exp; // fills up within a level
        }
        previous = percent;
        previousLevel = level;
    }
}

TEST_F(UserVOTest, ExperienceEarnedWhileVisitingIsBankedOnlyWhenAskedAndPaidOnReturn) {
    bool visiting = true;
    hooks_ += ProfileInfo::links().isVisiting.install([&visiting] { return visiting; });
    setExp(40);
    UserVO::addExp(5, true);
    UserVO::addExp(7, false); // not bankable: lost
    UserVO::addExp(4, true);
    UserVO::applyBankedExp(); // still away: waits
    EXPECT_EQ(UserVO::getExp(), 40);
    EXPECT_EQ(store().getIntegerForKey("expTemp"), 9);
    EXPECT_TRUE(progress_.empty());

    visiting = false;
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
        int minutesLater;
        int loginsBefore;
    } logins[] = {{0, 0}, {60, 1}, {60, 2}, {720, 0}, {1, 1}, {60 * 24 * 360, 0}};
    for (const auto& login : logins) {
        Clock::advance(login.minutesLater * 60.0);
        UserVO::updateTimeLogin();
        EXPECT_EQ(UserVO::getTimeLoginOnceDay(), login.loginsBefore) << login.minutesLater;
        EXPECT_EQ(UserVO::getDay(), DateTimeUtil::getDateInLocal());
    }
}

TEST_F(UserVOTest, SwitchingPetsGivesTheNeedsTheNewPetsRatesFromTheirDefaults) {
    int refreshed = 0;
    hooks_ += UserVO::links().refreshStatusBar.install([&refreshed] { ++refreshed; });
    ProfileInfo* needs = ProfileInfo::getInstance();
    EXPECT_FLOAT_EQ(needs->fun().getRates().awake, 1.0f / 100);
    needs->fun().updateValue(-40);
    needs->saveData();

    ASSERT_TRUE(pets()->switchPet(3));
    UserVO::onPetSwitched();
    EXPECT_FLOAT_EQ(needs->fun().getRates().awake, 1.0f / 103);
    EXPECT_FLOAT_EQ(needs->fun().getStatusValue(), 75);
    EXPECT_FLOAT_EQ(store().getFloatForKey("statusFunKey"), 75);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(UserVOTest, TheServerListsHoldTheOwnedPetsInIdOrder) {
    pets()->buyPet(3);
    pets()->buyPet(1);
    store().setStringForKey("pet_2", "");
    std::vector<str_PetInfo> owned = UserVO::getPetList();
    std::vector<int> ids;
    for (const auto& pet : owned)
        ids.push_back(pet.id);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(owned[2].name, "Goat");
}

} // namespace
} // namespace glimbo::test
