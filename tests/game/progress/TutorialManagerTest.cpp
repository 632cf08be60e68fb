// The first-start tutorial: the fresh house it prepares, its ten steps done strictly in order and
// shown on the guide layer, a restart in the middle, the 2000 coins paid exactly once whether the
// gift window or a skip pays them, the touches the guide lets through, and the end that leaves no
// step current and opens the day's gift.
#include "game/progress/TutorialManager.h"

#include "game/data/FoodVO.h"
#include "game/progress/DailyGift.h"
#include "game/progress/DailyGiftVO.h"
#include "game/progress/TargetTouch.h"
#include "game/progress/TutorialGift.h"
#include "tests/game/rooms/HouseFixture.h"

#include <gtest/gtest.h>

namespace glimbo::test {
namespace {

// Plays the tutorial by reporting steps to TutorialManager and checks where the results land: the
// current step, the guide layer, the player's gold, the stored flag and the windows on the running
// scene. Leftovers a test wants wiped must be planted before startGame(), because the start is
// what prepares the house. playUpTo() then reports the steps one after another up to the one under
// test. The numbers jump from 9 to 17, so steps go by this list and must not be counted up.
constexpr int kAllSteps[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 17};

class TutorialManagerTest : public HouseFixture {
protected:
    void SetUp() override {
        HouseFixture::SetUp();
        // The table holds a single day, whose gift is the 100 coins collected in the same-day
        // restart test.
        writeTable("dailygift.json", R"({"a": [{"type": -1, "id": 0, "num": 100}]})");
        setTutorialComplete(false); // a first start
        UserVO::loadData();
        // A value of -1 means that there is no number to add, so a plain step is kept as "2" while
        // a skip at step 9 is kept as "Skip 9".
        hooks_ += UserVO::links().analyticAction.install([this](int id, const std::string& text, int a, int) {
            if (id == TutorialManager::kAnalyticStep)
                reports_.push_back(a == -1 ? text : text + " " + std::to_string(a));
        });
    }

    // Start-up as the game runs it, then the house.
    void startGame(bool withHouse = true) {
        // The daily gift is made ready before the tutorial starts, because the tutorial's end
        // opens its window. Without the house there is no guide layer either, which suits the
        // tests that look at the bookkeeping alone.
        DailyGiftVO::getIns()->loadDailyGift();
        DailyGiftVO::getIns()->init();
        tutorial()->start();
        if (withHouse) openHouse();
    }
    static TutorialManager* tutorial() { return TutorialManager::getIns(); }
    static TargetTouch* guide() {
        // The newest layer is the one that counts; null means that no guide is on stage, as
        // without a house or after the end.
        const auto& guides = tutorial()->getTargetTouchLayers();
        return guides.empty() ? nullptr : guides.back();
    }
    // Reports the steps before `step`, as the player doing them would.
    static void playUpTo(int step) {
        // Stops before reporting the wanted step, which is thereby left current. A number missing
        // from the list would play the tutorial to its end.
        for (int id : kAllSteps) {
            if (id == step) return;
            // A failed assertion leaves only this helper, not the test that called it.
            ASSERT_TRUE(tutorial()->setStepComplete(id)) << "step " << id;
        }
    }
    static Vec2 centreOf(Node* node) {
        Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    static Node* sceneChild(int tag) {
        return Director::getInstance()->getRunningScene()->getChildByTag(tag);
    }
    static int dailyGiftWindows() {
        // The windows are counted by type, so a second one opened by mistake would show as 2.
        int count = 0;
        for (Node* child : Director::getInstance()->getRunningScene()->getChildren())
            count += dynamic_cast<DailyGift*>(child) ? 1 : 0;
        return count;
    }
    static bool guideTakes(Vec2 at) {
        // The guide is asked directly, without sending the touch through the scene: true means
        // that it keeps the touch, false that the house gets it.
        RefPtr<Touch> touch = makeRef<Touch>(1, at);
        return guide()->onTouchBegan(touch.get());
    }

    std::vector<std::string> reports_;
};

TEST_F(TutorialManagerTest, AFreshInstallationGetsAFreshHouseAndTheTenStepsInOrder) {
    // Plants the leftovers of an earlier game: extra food and two items of type 20 with the second
    // in use. The start has to bring this back to 3 pieces of food and item 2000 alone, in use.
    FoodVO::addFood(TutorialManager::kFirstFood, 7);
    KeyValueStore::getInstance()->setStringForKey("item_20", "[2000,2001]");
    ItemRoomVO::getIns()->setItemUsing(20, 2001);
    startGame(false);

    EXPECT_EQ(FoodVO::getTotalFood(TutorialManager::kFirstFood), 3);
    EXPECT_EQ(PetVO::getIns()->getMyPetUsing(), 0);
    EXPECT_EQ(ItemRoomVO::getIns()->getListItemInBag(20), std::vector<int>{2000});
    EXPECT_EQ(ItemRoomVO::getIns()->getItemUsing(20), 2000);
    EXPECT_TRUE(LayerBackStack::getInst()->isDisable()) << "no back key while the tutorial runs";
    EXPECT_EQ(UserVO::getGold(), UserVO::kStartGold);

    for (int id : kAllSteps) {
        // Asked before every report, so an end that comes before the tenth step fails here.
        ASSERT_FALSE(tutorial()->isComplete());
        EXPECT_EQ(tutorial()->getcurrentTutID(), id);
        EXPECT_TRUE(tutorial()->setStepComplete(id));
    }
    EXPECT_TRUE(tutorial()->isComplete());
    EXPECT_TRUE(KeyValueStore::getInstance()->getBoolForKey("tutComplete"));
    EXPECT_FALSE(LayerBackStack::getInst()->isDisable());
    EXPECT_EQ(UserVO::getGold(), UserVO::kStartGold) << "step 9 reported: the gift window pays, not the end";
}

TEST_F(TutorialManagerTest, ARestartDuringTheRinseStartsAgainFromTheFirstStep) {
    startGame(false);
    playUpTo(TutorialManager::kStepRinse);
    // With one piece gone, the 3 found after the restart must have been filled up again and not
    // merely kept.
    FoodVO::addFood(TutorialManager::kFirstFood, -1); // Nibby ate one
    restartGame();
    UserVO::loadData();
    startGame(false);
    EXPECT_EQ(tutorial()->getcurrentTutID(), TutorialManager::kStepKitchen);
    EXPECT_EQ(FoodVO::getTotalFood(TutorialManager::kFirstFood), 3);
}

TEST_F(TutorialManagerTest, AReportOfAnotherStepChangesNothingButIsCounted) {
    startGame();
    reports_.clear(); // the house opens on the hall, which reports its own step
    // The report is out of turn: it returns false and step 1 stays current, yet the analytics hook
    // still receives the feeding step's number.
    EXPECT_FALSE(tutorial()->setStepComplete(TutorialManager::kStepFeed));
    EXPECT_EQ(tutorial()->getcurrentTutID(), TutorialManager::kStepKitchen);
    EXPECT_EQ(reports_, std::vector<std::string>{"2"});
}

TEST_F(TutorialManagerTest, TheGuideShowsEachStepsTipAndHandAfterItsDelay) {
    startGame();
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getParent(), MainView::getInstance());
    // The two waits add up to 1.6 s, so the checks fall on either side of the delay. The following
    // step needs less time: its text is in place 0.6 s after the first is done.
    seconds(1.0f);
    EXPECT_FALSE(guide()->getTipBox()->isVisible()) << "step 1 waits 1.5 s";
    seconds(0.6f);
    EXPECT_TRUE(guide()->getTipBox()->isVisible());
    EXPECT_EQ(guide()->getTipLabel()->getString(), ConfigLoader::getInstance()->CFS("m_13"));
    EXPECT_TRUE(guide()->getHand()->isVisible());

    ASSERT_TRUE(tutorial()->setStepComplete(TutorialManager::kStepKitchen));
    EXPECT_FALSE(guide()->getTipBox()->isVisible()) << "hidden until the next step shows";
    EXPECT_FALSE(guide()->getHand()->isVisible());
    seconds(0.6f);
    EXPECT_EQ(guide()->getTipLabel()->getString(), ConfigLoader::getInstance()->CFS("m_14"));
}

TEST_F(TutorialManagerTest, OnlyTouchesBeginningInsideTheStepsAreaReachTheHouse) {
    startGame();
    const Size visible = Director::getInstance()->getVisibleSize();
    // Step 1: the room buttons' strip at the top.
    EXPECT_FALSE(guideTakes({360, visible.height - 90}));
    EXPECT_TRUE(guideTakes({360, 600}));
    EXPECT_TRUE(guideTakes({100, visible.height - 90})) << "left of the strip";
    playUpTo(TutorialManager::kStepFeed);
    // Step 2: around Nibby, where the food is dragged.
    EXPECT_FALSE(guideTakes({360, 300}));
    // Step 1 let this very point through; now the guide keeps it, because the open area moves with
    // the step.
    EXPECT_TRUE(guideTakes({360, visible.height - 90}));
}

TEST_F(TutorialManagerTest, TheGiftWindowPaysTheCoinsOnceAndTheEndOpensTheDaysGift) {
    startGame();
    playUpTo(TutorialManager::kStepGift);
    TutorialGift* gift = TutorialGift::bringOut();
    ASSERT_NE(gift, nullptr);
    // The checks stand at 4 s and 6.5 s, one on each side of the five-second wait.
    seconds(4);
    EXPECT_FALSE(gift->isVisible()) << "it comes out after five seconds";
    seconds(2.5f);
    ASSERT_TRUE(gift->isVisible());
    tap(centreOf(gift->getCollectButton()));
    frames(1);
    EXPECT_EQ(sceneChild(TutorialGift::kTag), nullptr);
    EXPECT_EQ(UserVO::getGold(), UserVO::kStartGold + TutorialManager::kEndCoins);
    // Collecting also reports the gift step, so the player is moved on without a separate call.
    EXPECT_EQ(tutorial()->getcurrentTutID(), TutorialManager::kStepGreetPet);

    EXPECT_EQ(dailyGiftWindows(), 0);
    EXPECT_TRUE(tutorial()->setStepComplete(TutorialManager::kStepGreetPet));
    EXPECT_EQ(UserVO::getGold(), UserVO::kStartGold + TutorialManager::kEndCoins)
        << "the end pays nothing more";
    EXPECT_EQ(dailyGiftWindows(), 1);
    EXPECT_EQ(guide(), nullptr) << "the guide is gone";
}

TEST_F(TutorialManagerTest, SkippingPaysTheCoinsOnceWhereverThePlayerWas) {
    const struct {
        const char* when;
        int step;
        bool giftOut;
    } cases[] = {{"at the bathroom step", TutorialManager::kStepBathroom, false},
                 {"with the gift window open", TutorialManager::kStepGift, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // The singletons and the store outlive a pass of the loop, so each case puts them back to
        // a first start. The record of the last day goes too, so that the second case can have its
        // gift window on the same day.
        setTutorialComplete(false);
        Singleton<TutorialManager>::purge();
        MainView::purgeInstance();
        Singleton<DailyGiftVO>::purge();
        KeyValueStore::getInstance()->removeKey(DailyGiftVO::kLastDayOfYearKey);
        UserVO::loadData();
        reports_.clear();
        startGame();
        playUpTo(c.step);
        if (c.giftOut) {
            // After 5.5 s the gift window is out but not collected. The skip must then remove it
            // and pay the coins itself, once.
            TutorialGift::bringOut();
            seconds(5.5f);
        }
        seconds(3); // the step's tip is showing
        tap(centreOf(guide()->getSkipButton()));
        frames(1);

        EXPECT_TRUE(KeyValueStore::getInstance()->getBoolForKey("tutComplete"));
        EXPECT_EQ(UserVO::getGold(), UserVO::kStartGold + TutorialManager::kEndCoins);
        EXPECT_EQ(sceneChild(TutorialGift::kTag), nullptr);
        EXPECT_EQ(dailyGiftWindows(), 1);
        EXPECT_EQ(tutorial()->getcurrentTutID(), 0) << "no step stays current after a skip";
        EXPECT_EQ(reports_.back(), "Skip " + std::to_string(c.step));
        // A late report of the step that was skipped is refused.
        EXPECT_FALSE(tutorial()->setStepComplete(c.step));
        // Clears away the windows of this pass, or the next one would count two daily gifts.
        Director::getInstance()->getRunningScene()->removeAllChildren();
    }
}

TEST_F(TutorialManagerTest, ATutorialRestartedTheSameDayEndsWithThatDaysFirstGift) {
    startGame();
    playUpTo(TutorialManager::kStepHall);
    restartGame();
    UserVO::loadData();
    MainView::purgeInstance();
    startGame();
    tap(centreOf(guide()->getSkipButton()));
    DailyGift* window = nullptr;
    for (Node* child : Director::getInstance()->getRunningScene()->getChildren())
        if (auto* found = dynamic_cast<DailyGift*>(child)) window = found;
    // The first start had already prepared the gift on this day; the restarted game must still
    // offer day 1 and not move on to day 2.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getDayLabel()->getString(), "1 DAY");
    const int gold = UserVO::getGold();
    window->collect();
    EXPECT_EQ(UserVO::getGold(), gold + 100) << "day 1's coins";
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey(DailyGiftVO::kLastDayKey), 0);
}

TEST_F(TutorialManagerTest, AStepDoneWithNoGuideOnStageMovesOnSafely) {
    startGame(false);
    ASSERT_TRUE(tutorial()->getTargetTouchLayers().empty());
    EXPECT_TRUE(tutorial()->setStepComplete(TutorialManager::kStepKitchen));
    EXPECT_EQ(tutorial()->getcurrentTutID(), TutorialManager::kStepFeed);
}

TEST_F(TutorialManagerTest, APlayerPastTheTutorialStartsWithoutItAndAGuideAddedLaterLeavesAtOnce) {
    setTutorialComplete(true);
    UserVO::loadData();
    // The extra 500 sets the purse apart from the starting gold, so both a reset and a second
    // payment would be noticed.
    UserVO::updateGold(500);
    const int gold = UserVO::getGold();
    startGame();
    EXPECT_TRUE(tutorial()->isEmpty());
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(UserVO::getGold(), gold);

    // The reference held here keeps the guide alive after pushTargetTouchLayer() has taken it off
    // its parent, so it can still be asked.
    RefPtr<TargetTouch> late = TargetTouch::create();
    MainView::getInstance()->addChild(late);
    tutorial()->pushTargetTouchLayer(late.get());
    EXPECT_EQ(late->getParent(), nullptr);
    EXPECT_TRUE(tutorial()->getTargetTouchLayers().empty());
    EXPECT_EQ(UserVO::getGold(), gold) << "nothing paid twice";
}

} // namespace
} // namespace glimbo::test
