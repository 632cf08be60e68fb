// Progress-bar actions through the ProgressTarget interface, and moves along cardinal splines.
#include "ActionTestSupport.h"

namespace glimbo::testing {
namespace {

// Drives progress actions against a bar that only stores its percentage, then checks cardinal
// splines first as a plain function and then as actions that move a node. The actions find the bar
// through the ProgressTarget interface, so the fake needs no drawing code. The spline tests work
// out points in the middle of a segment as well as its ends, because the ends alone would not show
// a wrong tangent.
class FakeBar : public Node, public ProgressTarget {
public:
    static RefPtr<FakeBar> create() { return RefPtr<FakeBar>(new FakeBar()); }
    void setPercentage(float percentage) override { percentage_ = percentage; }
    float getPercentage() const override { return percentage_; }

private:
    float percentage_ = 0;
};

using ProgressActions = ActionTest;

TEST_F(ProgressActions, FillFromWhereTheBarIsAndRestartAFullBar) {
    RefPtr<FakeBar> bar = FakeBar::create();
    scene_->addChild(bar);
    bar->setPercentage(40);
    // The fill starts from the bar's own value: halfway from 40 to 100 is 70.
    bar->runAction(ProgressTo::create(1, 100));
    frames(30);
    EXPECT_NEAR(bar->getPercentage(), 70, 1e-3f);
    frames(30);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    bar->runAction(ProgressTo::create(1, 100)); // a full bar fills again from empty
    frames(15);
    // 15 frames are a quarter of the way from 0 to 100. Filling from the current 100 would have
    // left the bar at 100.
    EXPECT_NEAR(bar->getPercentage(), 25, 1e-3f);
}

TEST_F(ProgressActions, FromToAndItsReverse) {
    RefPtr<FakeBar> bar = FakeBar::create();
    scene_->addChild(bar);
    RefPtr<ProgressFromTo> drain = ProgressFromTo::create(0.5f, 80, 20);
    // The reverse fills from 20 to 80 and sets its own start value, so the bar's initial 0 plays
    // no part: 20 + 30 = 50 in the middle.
    bar->runAction(RefPtr<Action>(drain->reverse()));
    frames(15);
    EXPECT_NEAR(bar->getPercentage(), 50, 1e-3f);
    frames(15);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 80);
}

TEST_F(ProgressActions, OnAPlainNodeNothingHappens) {
    // The node is no ProgressTarget, yet the action still has to live out its 0.1 s, six frames,
    // and be dropped like any other.
    node_->runAction(ProgressTo::create(0.1f, 50));
    frames(10);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST(CardinalSpline, PassesThroughItsPointsAndStraightensAtTensionOne) {
    const Vec2 p0{0, 0}, p1{10, 20}, p2{40, 20}, p3{60, 0};
    // At time 0 the curve is at p1 and at time 1 it is at p2, whatever the tension; the outer
    // points only shape the tangents.
    for (float tension : {0.0f, 0.5f, 1.0f}) {
        EXPECT_TRUE(cardinalSplineAt(p0, p1, p2, p3, tension, 0).fuzzyEquals(p1, 1e-5f));
        EXPECT_TRUE(cardinalSplineAt(p0, p1, p2, p3, tension, 1).fuzzyEquals(p2, 1e-5f));
    }
    // No tangents: the smoothstep between the two points, halfway at the middle.
    EXPECT_TRUE(cardinalSplineAt(p0, p1, p2, p3, 1, 0.5f).fuzzyEquals({25, 20}, 1e-5f));
}

using SplineActions = ActionTest;

TEST_F(SplineActions, CatmullRomMeetsEachPointOnItsShareOfTheTime) {
    node_->setPosition(0, 0);
    // Three points make two segments of 0.5 s each, so the corner is reached at frame 30.
    node_->runAction(CatmullRomTo::create(1, PointArray::create({{0, 0}, {100, 0}, {100, 100}})));
    frames(15);
    // Tangent 0.25 * (100, 0) at the start and 0.25 * (100, 100) at the corner:
    // -0.03125 * (100, 100) + 0.53125 * (100, 0) at the middle of the first segment.
    EXPECT_NEAR(node_->getPositionX(), 50, 1e-3f);
    // In x the two terms give -3.125 + 53.125 = 50. In y only the first one counts, so the path
    // dips below the line before it turns up the corner.
    EXPECT_NEAR(node_->getPositionY(), -3.125f, 1e-3f);
    frames(15);
    EXPECT_NEAR(node_->getPositionX(), 100, 1e-3f);
    EXPECT_NEAR(node_->getPositionY(), 0, 1e-3f);
    frames(30);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 100);
    EXPECT_FLOAT_EQ(node_->getPositionY(), 100);
}

TEST_F(SplineActions, ByIsRelativeToTheStartAndReversesBackToIt) {
    // The points are offsets from the start at (100, 100), and each of the two segments takes 15
    // frames, so the first check meets (30, 40).
    RefPtr<CatmullRomBy> path = CatmullRomBy::create(0.5f, PointArray::create({{0, 0}, {30, 40}, {60, 0}}));
    node_->runAction(Sequence::create(path, RefPtr<FiniteTimeAction>(path->reverse())));
    frames(15);
    EXPECT_NEAR(node_->getPositionX(), 130, 1e-3f);
    EXPECT_NEAR(node_->getPositionY(), 140, 1e-3f);
    frames(15);
    EXPECT_NEAR(node_->getPositionX(), 160, 1e-3f);
    frames(15);
    EXPECT_NEAR(node_->getPositionX(), 130, 1e-3f); // the same point on the way back
    EXPECT_NEAR(node_->getPositionY(), 140, 1e-3f);
    frames(15);
    EXPECT_NEAR(node_->getPositionX(), 100, 1e-3f);
    EXPECT_NEAR(node_->getPositionY(), 100, 1e-3f);
    // Neither an empty list of points nor a null list makes an action.
    EXPECT_FALSE(CardinalSplineTo::create(1, PointArray::create(), 0.5f));
    EXPECT_FALSE(CatmullRomBy::create(1, nullptr));
}

} // namespace
} // namespace glimbo::testing
