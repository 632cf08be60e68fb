// The balance counters: how long a change counts, what they show while counting, the two number
// forms, the game-mode shrink, broadcasts to every live counter, visits and the tutorial lock.
#include "tests/game/ui/UiTestFixture.h"

#include "engine/audio/AudioSystem.h"
#include "game/data/BalanceDispatcher.h"
#include "game/progress/TutorialManager.h"
#include "game/shop/BaseMoneyView.h"
#include "game/shop/Candy.h"
#include "game/shop/MoneyLayer.h"
#include "game/sound/QLAudioEngine.h"
#include "game/ui/StringUtil.h"

#include <set>

#include <gtest/gtest.h>

namespace glimbo::testing {
namespace {

// Builds balance counters directly and checks their numbers, text, width and counting time, as
// well as how they answer broadcasts and taps. A change reaches a counter either through setNumber
// or through a dispatcher that passes it to every registered counter; in both cases the value
// moves at once and the label catches up over the following frames. The coin shop is replaced by a
// hook that counts its openings, so taps can be checked without another screen. No save is opened
// here, so the tutorial starts out unfinished.
class CounterTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        hooks_ += BaseMoneyView::links().openCoinShop.install([this] { ++shopOpened_; });
    }
    RefPtr<BaseMoneyView> view(long long number, bool shopMode) {
        // The new counter goes into the scene so that it is updated and drawn with each frame. The
        // returned pointer keeps it alive for the test as well.
        RefPtr<BaseMoneyView> counter = BaseMoneyView::create(MoneyLayer::kCoinIcon, number, -10, shopMode);
        EXPECT_TRUE(counter);
        scene_->addChild(counter);
        return counter;
    }
    static Vec2 centreOf(Node* node) {
        Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Button clicks started (no frame is mixed between taps, so each one is still playing).
    static int clicks() { return AudioSystem::getInstance()->getPlayingCount(); }
    int shopOpened_ = 0;
};

TEST_F(CounterTest, ChangeCountsForTheTimeItsSizeAndModeCallFor) {
    // Most rows fit a rate of 150 a second held between 0.1 and 0.5 s: 30 / 150 is 0.2, 100 / 150
    // is cut to 0.5 and 2 / 150 is raised to 0.1. In game mode a gain of 40 already takes the full
    // 0.5, while 20 takes 20 / 150. The losses of 50 and 90 both take 0.1.
    const struct {
        bool shopMode;
        long long held;
        long delta;
        float seconds;
    } cases[] = {
        {true, 500, 30, 0.2f},   {true, 500, 100, 0.5f}, {true, 500, 2, 0.1f},
        {true, 500, -50, 0.1f},  {false, 100, 40, 0.5f}, {false, 100, 20, 20 / 150.0f},
        {false, 100, -90, 0.1f},
    };
    for (const auto& c : cases) {
        RefPtr<BaseMoneyView> counter = view(c.held, c.shopMode);
        // setNumber takes the change, not the new balance. The number held is already the final
        // one here, before any frame has been drawn.
        counter->setNumber(c.delta);
        EXPECT_NEAR(counter->getLabel()->getAnimationTime(), c.seconds, 1e-5)
            << (c.shopMode ? "shop " : "game ") << c.held << " + " << c.delta;
        EXPECT_EQ(counter->getNumber(), c.held + c.delta);
    }
}

TEST_F(CounterTest, CountingShowsWholeNumbersOnTheWayAndEndsOnTheTarget) {
    RefPtr<BaseMoneyView> counter = view(100, false);
    counter->setNumber(40);
    std::vector<std::string> shown;
    // Ninety frames outlast the half second this change takes, so the last text sampled is the
    // resting one.
    for (int frame = 0; frame < 90; ++frame) {
        frames(1);
        shown.push_back(counter->getLabel()->getString());
    }
    EXPECT_EQ(shown.back(), "140");
    EXPECT_GT(std::set<std::string>(shown.begin(), shown.end()).size(), 5u) << "it counts, it does not jump";
    // Values between 100 and 140 need no thousands separator, so a dot could only come from a
    // fraction.
    for (const std::string& text : shown)
        EXPECT_EQ(text.find('.'), std::string::npos) << text;
    // The label rests at 0.975 and not at 1.
    EXPECT_FLOAT_EQ(counter->getLabel()->getScale(), 0.975f) << "the swell is over";
}

TEST_F(CounterTest, GameModeShowsTheShortFormAndShopModeTheFullOne) {
    // The dot means different things in the two forms: a decimal point in "2.5M", a thousands
    // separator in "2.500.000".
    EXPECT_EQ(view(2500000, false)->getLabel()->getString(), "2.5M");
    EXPECT_EQ(view(2500000, true)->getLabel()->getString(), "2.500.000");
}

TEST_F(CounterTest, AVeryLongNumberShrinksTheGameCounterTo200Wide) {
    const long long huge = 123456789000000LL; // "123456.8B"
    RefPtr<BaseMoneyView> game = view(huge, false);
    // The game counter is scaled down to exactly the maximum width. The shop counter below goes
    // past the shrinking threshold and still keeps its full scale.
    EXPECT_NEAR(game->getContentSize().width, BaseMoneyView::kMaxGameWidth, 0.01f);
    EXPECT_LT(game->getBackground()->getScale(), 1.0f);
    RefPtr<BaseMoneyView> shop = view(huge, true);
    EXPECT_GT(shop->getContentSize().width, BaseMoneyView::kShrinkAbove);
    EXPECT_FLOAT_EQ(shop->getBackground()->getScale(), 1.0f);
    // The pill is sized for where the count ends, before the count starts.
    RefPtr<BaseMoneyView> growing = view(10, false);
    // No frame passes between the change and the measurement, so the width has to come from the
    // final number and not from the text shown at that moment.
    growing->setNumber(static_cast<long>(huge));
    EXPECT_NEAR(growing->getContentSize().width, BaseMoneyView::kMaxGameWidth, 0.01f);
}

TEST_F(CounterTest, EveryLiveCounterMovesByTheSameChange) {
    // Other listeners may already be registered, so the count is compared with this starting value
    // and not with zero.
    const int before = GoldUpdateDispatcher::getIns()->getListenerCount();
    RefPtr<MoneyLayer> list = MoneyLayer::createAtShop(-10);
    RefPtr<MoneyLayer> booth = MoneyLayer::createAtGame(-20);
    const long long listStart = list->getView()->getNumber();
    const long long boothStart = booth->getView()->getNumber();
    GoldUpdateDispatcher::getIns()->onGoldUpdated(-35);
    EXPECT_EQ(list->getView()->getNumber(), listStart - 35);
    EXPECT_EQ(booth->getView()->getNumber(), boothStart - 35);
    // This was the last reference, so the counter is destroyed and must take itself off the
    // dispatcher. Otherwise the next broadcast would reach a dead object.
    booth.reset();
    EXPECT_EQ(GoldUpdateDispatcher::getIns()->getListenerCount(), before + 1) << "a destroyed counter leaves";
    GoldUpdateDispatcher::getIns()->onGoldUpdated(5);
    // -35 and then +5 leave the remaining counter 30 below its start.
    EXPECT_EQ(list->getView()->getNumber(), listStart - 30);
}

TEST_F(CounterTest, TapsOpenTheCoinShopOnlyAfterTheTutorialAndNeverDuringAVisit) {
    RefPtr<MoneyLayer> coins = MoneyLayer::createAtGame(-10);
    coins->setPosition(100, 600);
    scene_->addChild(coins);
    RefPtr<Candy> candy = Candy::create(-10);
    candy->setPosition(100, 400);
    scene_->addChild(candy);
    frames(1);

    ASSERT_FALSE(TutorialManager::getIns()->isComplete()); // a first start, before any save
    tap(centreOf(coins->getView()));
    tap(centreOf(candy.get()));
    // A locked counter swallows the tap completely: no shop and no click sound.
    EXPECT_EQ(shopOpened_, 0);
    EXPECT_EQ(clicks(), 0);

    TutorialManager::getIns()->setTutComplete();
    tap(centreOf(coins->getView()));
    tap(centreOf(candy.get()));
    EXPECT_EQ(shopOpened_, 2);
    // The click count adds up over the taps because no frame runs between them. A call to frames()
    // in this part could let sounds finish and spoil the totals.
    EXPECT_EQ(clicks(), 2) << "a tap clicks even before the coin shop exists";
    tap({600, 100}); // outside both
    EXPECT_EQ(shopOpened_, 2);
    EXPECT_EQ(clicks(), 2);

    // Coins and candy have separate dispatchers, so a visit has to be announced to both. The
    // hidden counters must ignore taps, and ending the visit brings them back without a new setup.
    GoldUpdateDispatcher::getIns()->setVisitFriends(true);
    CandyUpdateDispatcher::getIns()->setVisitFriends(true);
    EXPECT_FALSE(coins->isVisible());
    EXPECT_FALSE(candy->isVisible());
    tap(centreOf(coins->getView()));
    tap(centreOf(candy.get()));
    EXPECT_EQ(shopOpened_, 2);
    GoldUpdateDispatcher::getIns()->setVisitFriends(false);
    CandyUpdateDispatcher::getIns()->setVisitFriends(false);
    tap(centreOf(coins->getView()));
    EXPECT_EQ(shopOpened_, 3);
    EXPECT_EQ(clicks(), 3);
}

TEST_F(CounterTest, CandyKeepsFullNumbersAndWidensOnceItHasChanged) {
    RefPtr<Candy> candy = Candy::create(-10);
    scene_->addChild(candy);
    const float labelWidth = candy->getLabel()->getContentSize().width * candy->getLabel()->getScale();
    // Before any change the pill is the scaled label plus 70. After the first change the margin is
    // 115, so the two checks in this test use different numbers.
    EXPECT_NEAR(candy->getContentSize().width, labelWidth + 70, 0.01f);
    const long long start = candy->getNumber();
    CandyUpdateDispatcher::getIns()->onGoldUpdated(2500000);
    // A gain of 2,500,000 would take a coin counter in shop mode to its 0.5 s limit.
    EXPECT_NEAR(candy->getLabel()->getAnimationTime(), 0.3f, 1e-5) << "candy never takes the long count";
    // Long enough for the count to end, so the text and width below are the final ones.
    frames(120);
    EXPECT_EQ(candy->getLabel()->getString(), StringUtil::formatNumber(static_cast<double>(start + 2500000)));
    const float finalWidth = candy->getLabel()->getContentSize().width * candy->getLabel()->getScale();
    EXPECT_NEAR(candy->getContentSize().width, finalWidth + 115, 0.01f);
    // Even with millions shown in full, candy is not scaled down as the game counter is.
    EXPECT_FLOAT_EQ(candy->getBackground()->getScale(), 1.0f);
}

} // namespace
} // namespace glimbo::testing
