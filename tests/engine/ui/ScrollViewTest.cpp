// The scroll view under scripted fingers: the drag threshold, axis locking, claiming only inside
// the view, bouncing back past the ends, deceleration after a fling, and animated offsets.
#include "engine/ui/ScrollView.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace glimbo {
namespace {

class CountingDelegate : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    int scrolls = 0;
};

// The view covers x 100..400 and y 100..500, and content 1200 high may rest at offsets from -800
// to 0. The tests start at middle, with 400 px to go either way, and put the finger down at the
// view's centre.
class ScrollViewTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = ScrollView::create({300, 400});
        view->setPosition(100, 100);
        view->setContentSize({300, 1200});
        view->setContentOffset(middle);
        scene->addChild(view);
    }

    // Frames needed to get past a duration, with one to spare for rounding: 0.5 s gives 30 + 1 =
    // 31.
    static int framesOf(float seconds) { return static_cast<int>(std::ceil(seconds * 60)) + 1; }
    float offsetY() const { return view->getContentOffset().y; }

    RefPtr<ScrollView> view;
    const Vec2 middle{0, -400};
    const Vec2 inside{250, 300};
};

TEST_F(ScrollViewTest, TheLimitsFollowTheContentAndTheView) {
    // The lowest offset is view height less content height, 400 - 1200 = -800, which brings the
    // content's top to the view's top.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -800));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    view->setContentSize({300, 100}); // shorter than the view: rests at the top
    view->setContentOffset({0, 0});
    view->setBounceable(false);
    // 400 - 100 = 300 puts the short content against the top; with bouncing off, the offset asked
    // for is clamped to that.
    view->setContentOffset({0, -50});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 300));
}

TEST_F(ScrollViewTest, MovesUnderTheThresholdAreNotADragThenTheContentFollowsTheWholeWay) {
    down(inside);
    move(inside + Vec2(0, ScrollView::kDragThreshold - 1));
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(view->getContentOffset(), middle);
    // Once it is a drag, the offset counts from where the finger went down: all 30 px, with
    // nothing taken off for the threshold.
    move(inside + Vec2(0, 30));
    EXPECT_TRUE(view->isDragging());
    EXPECT_FLOAT_EQ(offsetY(), middle.y + 30);
    move(inside + Vec2(40, 50)); // sideways movement is ignored by a vertical view
    EXPECT_EQ(view->getContentOffset(), middle + Vec2(0, 50));
}

TEST_F(ScrollViewTest, OnlyTouchesInsideTheViewAreClaimed) {
    down({50, 50});
    move({50, 200});
    EXPECT_FALSE(view->isTouching());
    EXPECT_EQ(view->getContentOffset(), middle);
    // Lifted before the next down, because the fixture holds one touch and down replaces it.
    up({50, 200});
    view->setVisible(false);
    down(inside);
    EXPECT_FALSE(view->isTouching());
}

TEST_F(ScrollViewTest, PulledPastTheTopItSpringsBackAfterRelease) {
    view->setContentOffset({0, -800}); // the top of the content on view
    down(inside);
    move(inside - Vec2(0, 100));
    EXPECT_FLOAT_EQ(offsetY(), -900) << "a bouncing view follows past its end";
    runFrames(5); // the finger rests: no fling
    up(inside - Vec2(0, 100));
    runFrames(2);
    EXPECT_GT(offsetY(), -900);
    EXPECT_LT(offsetY(), -800);
    runFrames(framesOf(ScrollView::kBounceDuration));
    EXPECT_FLOAT_EQ(offsetY(), -800);
    EXPECT_FALSE(view->isScrollingByItself());
}

TEST_F(ScrollViewTest, AFlingKeepsGoingAndSlowsDownUntilItStops) {
    fling(inside, inside + Vec2(0, 100), 5); // 20 px a frame
    float released = offsetY();
    EXPECT_FLOAT_EQ(released, middle.y + 100);
    std::vector<float> steps;
    float last = released;
    for (int i = 0; i < 20; ++i) {
        runFrames(1);
        steps.push_back(offsetY() - last);
        last = offsetY();
    }
    // The first free frame keeps most of the finger's 20 px; after that every step must be smaller
    // than the one before.
    EXPECT_GT(steps.front(), 15.0f);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_LT(steps[i], steps[i - 1]) << "frame " << i;
    runFrames(200);
    EXPECT_FALSE(view->isScrollingByItself());
    EXPECT_GT(offsetY(), last);
    EXPECT_LE(offsetY(), 0.0f);
}

TEST_F(ScrollViewTest, AFingerThatRestedBeforeLiftingDoesNotFling) {
    down(inside);
    move(inside + Vec2(0, 60));
    runFrames(10);
    up(inside + Vec2(0, 60));
    runFrames(30);
    EXPECT_FLOAT_EQ(offsetY(), middle.y + 60);
}

TEST_F(ScrollViewTest, AFlingPastTheEndOvershootsThenComesBackToTheEnd) {
    view->setContentOffset({0, -30});
    // Four steps of 30 px take the offset from -30 to 90, so the finger lifts when the content is
    // already past its end at 0.
    fling(inside, inside + Vec2(0, 120), 4);
    float highest = offsetY();
    for (int i = 0; i < 300; ++i) {
        runFrames(1);
        highest = std::max(highest, offsetY());
    }
    EXPECT_GT(highest, 0.0f);
    EXPECT_FLOAT_EQ(offsetY(), 0.0f);
}

TEST_F(ScrollViewTest, ANonBouncingViewNeverLeavesItsLimits) {
    view->setBounceable(false);
    view->setContentOffset({0, -30});
    // The finger asks for 170, but the offset is held at 0, and the speed left at release must not
    // move it either.
    fling(inside, inside + Vec2(0, 200), 4);
    EXPECT_FLOAT_EQ(offsetY(), 0.0f);
    runFrames(60);
    EXPECT_FLOAT_EQ(offsetY(), 0.0f);
}

TEST_F(ScrollViewTest, AnimatedOffsetsArriveAfterTheDurationTellingTheDelegateOnTheWay) {
    CountingDelegate delegate;
    view->setDelegate(&delegate);
    view->setContentOffsetInDuration({0, -700}, 0.5f);
    // 29 frames are 0.48 s, just short of the end; the two after them complete it. One call for
    // each of the 30 frames in the half second gives the least number of calls expected below.
    runFrames(framesOf(0.5f) - 2);
    EXPECT_GT(offsetY(), -700.0f);
    EXPECT_LT(offsetY(), middle.y);
    runFrames(2);
    EXPECT_FLOAT_EQ(offsetY(), -700);
    EXPECT_GE(delegate.scrolls, 30);
    // The delegate is a local and the view outlives it, so it is unhooked before the test returns.
    view->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, HorizontalViewsScrollAlongXOnly) {
    view->setDirection(ScrollDirection::Horizontal);
    view->setContentSize({900, 400});
    view->setContentOffset({-100, 0});
    down(inside);
    move(inside + Vec2(-50, 80));
    EXPECT_EQ(view->getContentOffset(), Vec2(-150, 0));
}

} // namespace
} // namespace glimbo
