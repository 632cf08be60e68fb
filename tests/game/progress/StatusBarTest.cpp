// The status bar: gauge animations and labels, the room presses and their slides, the level-up
// advert and the tutorial's locks.
#include "tests/game/ui/UiTestFixture.h"

#include "game/app/PlatformInterface.h"
#include "game/data/ProfileInfo.h"
#include "game/progress/ProfileView.h"
#include "game/progress/StatusProgress.h"
#include "game/progress/TutorialManager.h"
#include "tests/game/app/RecordingHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace glimbo::testing {
namespace {

using test::RecordingHost;

// Tests single gauges, made by gauge(), and the whole status bar, taken from
// ProfileView::getIns(). The gauge tests set a percentage, step the frames and read the fill, the
// label and its plate on the way and at the end. The bar tests put their own functions into
// ProfileView::links() and record what the bar asks of the house. openSave() runs before each
// test, since the bar and the tutorial flag work on saved values.
class StatusBarTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        openSave();
    }
    RefPtr<StatusProgress> gauge() {
        RefPtr<StatusProgress> made = StatusProgress::create(kNeedFun, nullptr);
        EXPECT_TRUE(made);
        scene_->addChild(made);
        return made;
    }
    // Rounds to the nearest whole frame at 60 a second: 0.1 + 0.45 s comes to 33 frames.
    static void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    static Vec2 centreOf(Node* node) {
        Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
};

TEST_F(StatusBarTest, ARiseWithItsLabelTakesThreeHundredthsASecondPerPoint) {
    RefPtr<StatusProgress> fun = gauge();
    // This call only sets the starting point of 40; the next one, with its first flag true, is the
    // rise being timed.
    fun->setProgressTo(40, false, true);
    fun->setProgressTo(70, true, false);
    EXPECT_FLOAT_EQ(fun->getPressedFill()->getPercentage(), 70) << "the pressed copy jumps";
    // The rise is 30 points at 0.03 s each, 0.9 s in all, so after half of it the fill stands near
    // 40 + 15 = 55. The label may trail the fill by a point or two, hence the several accepted
    // texts.
    seconds(0.1f + 0.45f); // the short wait, then half of 0.9 s
    EXPECT_NEAR(fun->getFill()->getPercentage(), 55, 1.5f);
    const std::string halfway = fun->getLabel()->getString();
    EXPECT_TRUE(halfway == "53%" || halfway == "54%" || halfway == "55%" || halfway == "56%") << halfway;
    // Now 0.75 s of the rise has passed, which is about 65. The next 0.2 s carries the clock to
    // 1.05 s, just beyond the end at 0.1 + 0.9 s.
    seconds(0.3f);
    EXPECT_LT(fun->getFill()->getPercentage(), 70);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(fun->getFill()->getPercentage(), 70);
    EXPECT_EQ(fun->getLabel()->getString(), "70%");
    EXPECT_EQ(fun->getPlate()->getOpacity(), 255);
    seconds(3);
    EXPECT_EQ(fun->getPlate()->getOpacity(), 0) << "the plate fades once the count is over";
}

TEST_F(StatusBarTest, AChangeBelowOnePointIsSetAtOnceAndShownOnce) {
    RefPtr<StatusProgress> fun = gauge();
    fun->setProgressTo(40, false, true);
    // A step of 0.6 skips the animation: the fill has its value before any frame runs, while the
    // label is written on the next frame.
    fun->setProgressTo(40.6f, true, false);
    EXPECT_FLOAT_EQ(fun->getFill()->getPercentage(), 40.6f);
    EXPECT_EQ(fun->getLabel()->getString(), "");
    frames(1);
    EXPECT_EQ(fun->getLabel()->getString(), "40%");
    // Blanking the text by hand makes a second write visible, because any label update still
    // running would fill it again within the ten frames.
    fun->getLabel()->setString("");
    frames(10);
    EXPECT_EQ(fun->getLabel()->getString(), "") << "shown once only";
}

TEST_F(StatusBarTest, PercentageLabelRoundsAndStopsAtAHundred) {
    RefPtr<StatusProgress> fun = gauge();
    // The values sit on both sides of the rounding point, 0.4 and 0.5, and 150 lies beyond the
    // range to show that the text is capped.
    const struct {
        float value;
        const char* text;
    } cases[] = {{99.6f, "100%"}, {99.4f, "99%"}, {0.4f, "0%"}, {0.5f, "1%"}, {150, "100%"}};
    for (const auto& c : cases) {
        fun->showPercentageLabel(c.value);
        EXPECT_EQ(fun->getLabel()->getString(), c.text) << c.value;
    }
}

TEST_F(StatusBarTest, HouseSlidesTheShortWayRoundTheFourRooms) {
    using Plan = std::vector<RoomSlide>;
    // A slide is written as direction (true for left), duration and delay. In the double plans the
    // second slide is delayed by 0.1, the length of the first, so the two run back to back and
    // take 0.25 s together.
    const Plan leftOnce{{true, 0.3f, 0}}, rightOnce{{false, 0.3f, 0}};
    const Plan leftTwice{{true, 0.1f, 0}, {true, 0.15f, 0.1f}},
        rightTwice{{false, 0.1f, 0}, {false, 0.15f, 0.1f}};
    // The rooms form a ring, so 0 to 3 is one slide left and not three right. Opposite rooms are
    // two slides away on either side; there a lower target goes left (2 to 0) and a higher one
    // right (0 to 2). Staying in the same room gives an empty plan.
    const struct {
        int current, target;
        Plan plan;
    } cases[] = {{1, 0, leftOnce},   {0, 3, leftOnce},   {2, 0, leftTwice},
                 {3, 1, leftTwice},  {0, 1, rightOnce},  {3, 0, rightOnce},
                 {1, 3, rightTwice}, {0, 2, rightTwice}, {2, 2, Plan{}}};
    for (const auto& c : cases)
        EXPECT_EQ(ProfileView::slidePlan(c.current, c.target), c.plan) << c.current << " -> " << c.target;
}

TEST_F(StatusBarTest, PressingAGaugeSlidesTheHouseToItsRoomAndTheArrowFollowsTheRoom) {
    int onScreen = kNeedHunger; // the kitchen
    std::vector<std::pair<int, std::vector<RoomSlide>>> slides;
    StatusBarLinks& links = ProfileView::links();
    hooks_ += links.currentRoom.install([&] { return onScreen; });
    hooks_ += links.slideHouse.install(
        [&](int room, const std::vector<RoomSlide>& plan) { slides.emplace_back(room, plan); });
    ProfileView* bar = ProfileView::getIns();
    scene_->addChild(bar);
    bar->updatePage(onScreen);
    frames(1);
    for (int need = 0; need < ProfileView::kGaugeCount; ++need)
        EXPECT_EQ(bar->getGauge(need)->getArrow()->isVisible(), need == kNeedHunger) << need;

    // The host is made after the bar is up, so the analytics count below covers the tap on the
    // energy gauge alone.
    RecordingHost host;
    tap(centreOf(bar->getGauge(kNeedEnergy)));
    ASSERT_EQ(slides.size(), 1u);
    EXPECT_EQ(slides[0].first, kNeedEnergy);
    // Rooms 1 and 3 are opposite each other, so the house gets two slides to the right.
    EXPECT_EQ(slides[0].second, ProfileView::slidePlan(1, 3));
    EXPECT_EQ(std::count(host.commands.begin(), host.commands.end(), int(kCmdAnalyticScene)), 1);

    tap(centreOf(bar->getGauge(kNeedHunger))); // the room on screen: labels only
    EXPECT_EQ(slides.size(), 1u);
    for (int need = 0; need < ProfileView::kGaugeCount; ++need)
        EXPECT_EQ(bar->getGauge(need)->getPlate()->getOpacity(), 255) << need;
}

TEST_F(StatusBarTest, TheTutorialUnlocksOnlyTheGaugeItsStepAsksFor) {
    TutorialManager* tutorial = TutorialManager::getIns();
    // Two steps are queued so that finishing the bathroom step makes another one current instead
    // of emptying the queue.
    for (int step : {TutorialManager::kStepBathroom, TutorialManager::kStepStrokeDown}) {
        TutContent queued;
        queued.TutID = step;
        tutorial->pushTutStep(queued);
    }
    ProfileView* bar = ProfileView::getIns();
    bar->updateTut();
    EXPECT_FALSE(bar->getBadgeMenu()->isEnabled());
    for (int need = 0; need < ProfileView::kGaugeCount; ++need)
        EXPECT_EQ(bar->getGauge(need)->getButton()->isEnabled(), need == kNeedDirt) << need;
    ASSERT_TRUE(tutorial->setStepComplete(TutorialManager::kStepBathroom)); // on to step 7
    // Step 7 has no gauge of its own: nothing changes.
    EXPECT_TRUE(bar->getGauge(kNeedDirt)->getButton()->isEnabled());
    EXPECT_FALSE(bar->getGauge(kNeedFun)->getButton()->isEnabled());
    // The second step is still queued here; the stored flag alone makes updateTut() open the badge
    // and all the gauges.
    KeyValueStore::getInstance()->setBoolForKey("tutComplete", true);
    bar->updateTut();
    EXPECT_TRUE(bar->getBadgeMenu()->isEnabled());
    for (int need = 0; need < ProfileView::kGaugeCount; ++need)
        EXPECT_TRUE(bar->getGauge(need)->getButton()->isEnabled()) << need;
}

TEST_F(StatusBarTest, EveryThirdLevelUpShowsAnAdvertAndHealthMovesNoGauge) {
    int levelUpScreens = 0;
    hooks_ += ProfileView::links().showLevelUp.install([&] { ++levelUpScreens; });
    ProfileView* bar = ProfileView::getIns();
    RecordingHost host;
    for (int i = 0; i < 3; ++i)
        bar->showLevelUpLayout();
    EXPECT_EQ(levelUpScreens, 3);
    EXPECT_EQ(std::count(host.commands.begin(), host.commands.end(), int(kCmdInterstitial)), 1);

    // The fills start from whatever the save gives them, so they are noted first and compared
    // after a second, by which time a wrongly started animation would show.
    std::vector<float> before;
    for (int need = 0; need < ProfileView::kGaugeCount; ++need)
        before.push_back(bar->getGauge(need)->getFill()->getPercentage());
    bar->updateProgress(kNeedHealth, 3, true);
    frames(60);
    for (int need = 0; need < ProfileView::kGaugeCount; ++need)
        EXPECT_FLOAT_EQ(bar->getGauge(need)->getFill()->getPercentage(), before[need]) << need;
}

TEST_F(StatusBarTest, DuringAVisitGainedExperienceMovesOnlyThePressedBadge) {
    ProfileView* bar = ProfileView::getIns();
    scene_->addChild(bar);
    // The fill is set directly to get a known start: with the flag off, the 60 reaches only the
    // pressed copy and this 20 must still stand after two seconds. Once the flag is on again, the
    // next update moves the visible fill as well.
    bar->getExpFill()->setPercentage(20);
    bar->setShowAnimExp(false);
    bar->updateLevelPercent(60);
    frames(120);
    EXPECT_FLOAT_EQ(bar->getExpFill()->getPercentage(), 20);
    EXPECT_FLOAT_EQ(bar->getPressedExpFill()->getPercentage(), 60);
    bar->setShowAnimExp(true);
    bar->updateLevelPercent(80);
    frames(120);
    EXPECT_FLOAT_EQ(bar->getExpFill()->getPercentage(), 80);
}

} // namespace
} // namespace glimbo::testing
