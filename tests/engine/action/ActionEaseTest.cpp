// The ease curves against numbers worked out from their formulas, and eases driving real actions.
#include "ActionTestSupport.h"

#include <cmath>

namespace glimbo::testing {
namespace {

// The parameter is the rate for In, Out and InOut and the period for the elastic curves; the
// formulas of the others use none, so their rows hold 0.
struct CurveCase {
    EaseCurve curve;
    float parameter;
    float atQuarter, atHalf, atThreeQuarters;
};

// In(2): t^2. Out(2): sqrt t. InOut(3): 4t^3 / 2^... e.g. 0.5 * 0.5^3 = 0.0625 at a quarter.
// Sine: 1 - cos(pi t / 2) and friends. Exponential: 2^(10(t-1)), so 2^-5 = 0.03125 at a half.
// Elastic (period 0.3): -2^(10(t-1)) sin((t - 1 - 0.075) 2pi / 0.3). Bounce: the four parabolas of
// 7.5625 t^2. Back: t^2 (2.70158 t - 1.70158); in-out with 1.70158 * 1.525.
const CurveCase kCurves[] = {
    {EaseCurve::In, 2, 0.0625000f, 0.2500000f, 0.5625000f},
    {EaseCurve::Out, 2, 0.5000000f, 0.7071068f, 0.8660254f},
    {EaseCurve::InOut, 3, 0.0625000f, 0.5000000f, 0.9375000f},
    {EaseCurve::SineIn, 0, 0.0761205f, 0.2928932f, 0.6173166f},
    {EaseCurve::SineOut, 0, 0.3826834f, 0.7071068f, 0.9238795f},
    {EaseCurve::SineInOut, 0, 0.1464466f, 0.5000000f, 0.8535534f},
    {EaseCurve::ExponentialIn, 0, 0.0055243f, 0.0312500f, 0.1767767f},
    {EaseCurve::ExponentialOut, 0, 0.8232233f, 0.9687500f, 0.9944757f},
    {EaseCurve::ExponentialInOut, 0, 0.0156250f, 0.5000000f, 0.9843750f},
    {EaseCurve::ElasticIn, 0.3f, -0.0055243f, -0.0156250f, 0.0883883f},
    {EaseCurve::ElasticOut, 0.3f, 0.9116117f, 1.0156250f, 1.0055243f},
    {EaseCurve::ElasticInOut, 0.3f, -0.0078125f, 0.5000000f, 1.0078125f},
    {EaseCurve::BounceIn, 0, 0.0273438f, 0.2343750f, 0.5273438f},
    {EaseCurve::BounceOut, 0, 0.4726562f, 0.7656250f, 0.9726562f},
    {EaseCurve::BounceInOut, 0, 0.1171875f, 0.5000000f, 0.8828125f},
    {EaseCurve::BackIn, 0, -0.0641366f, -0.0876975f, 0.1825903f},
    {EaseCurve::BackOut, 0, 0.8174097f, 1.0876975f, 1.0641366f},
    {EaseCurve::BackInOut, 0, -0.0996818f, 0.5000000f, 1.0996818f},
};

// The inner points allow for rounding, but the ends must be exact, so that an eased action starts
// and lands where the plain one does. The bare formulas do not all give that: exponential-in at 0
// would be 2^-10, about 0.00098.
TEST(EaseCurves, MatchTheFormulasAndHitTheEndsExactly) {
    for (const CurveCase& c : kCurves) {
        // Names the failing row by its curve's number.
        SCOPED_TRACE(static_cast<int>(c.curve));
        EXPECT_EQ(easeValue(c.curve, 0.0f, c.parameter), 0.0f);
        EXPECT_NEAR(easeValue(c.curve, 0.25f, c.parameter), c.atQuarter, 2e-6f);
        EXPECT_NEAR(easeValue(c.curve, 0.5f, c.parameter), c.atHalf, 2e-6f);
        EXPECT_NEAR(easeValue(c.curve, 0.75f, c.parameter), c.atThreeQuarters, 2e-6f);
        EXPECT_EQ(easeValue(c.curve, 1.0f, c.parameter), 1.0f);
    }
}

TEST(EaseCurves, OppositesPairInWithOutAndKeepInOut) {
    EXPECT_EQ(oppositeEase(EaseCurve::In), EaseCurve::Out);
    EXPECT_EQ(oppositeEase(EaseCurve::BackOut), EaseCurve::BackIn);
    EXPECT_EQ(oppositeEase(EaseCurve::ElasticIn), EaseCurve::ElasticOut);
    EXPECT_EQ(oppositeEase(EaseCurve::BounceInOut), EaseCurve::BounceInOut);
    // Apart from the rate curves, an out curve is its in curve turned round: out(t) = 1 - in(1 - t).
    for (EaseCurve in : {EaseCurve::SineIn, EaseCurve::ExponentialIn, EaseCurve::ElasticIn,
                         EaseCurve::BounceIn, EaseCurve::BackIn})
        for (float t : {0.1f, 0.3f, 0.6f, 0.9f})
            EXPECT_NEAR(easeValue(oppositeEase(in), t, 0.3f), 1 - easeValue(in, 1 - t, 0.3f), 1e-5f);
}

using EaseActions = ActionTest;

TEST_F(EaseActions, ShapeTheProgressOfTheInnerAction) {
    node_->runAction(EaseIn::create(MoveBy::create(1, {100, 0}), 2));
    // 30 frames are half of the second: 0.5^2 = 0.25 of the 100 units, added to the fixture's
    // start at 100.
    frames(30);
    EXPECT_NEAR(node_->getPositionX(), 125, 1e-3f);
    frames(30);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 200);
}

// The forward action never runs here, so the reversed move starts from 100 and heads for 0, not
// from 200.
TEST_F(EaseActions, ReverseIsTheOppositeCurveAroundTheInnerReverse) {
    RefPtr<ActionEase> eased = EaseIn::create(MoveBy::create(1, {100, 0}), 2);
    RefPtr<ActionEase> back(eased->reverse());
    // Stops the test here on null, before the pointer is used below.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getCurve(), EaseCurve::Out);
    EXPECT_EQ(back->getParameter(), 2);
    node_->runAction(back);
    frames(30);
    // The out curve with rate 2 has covered sqrt(0.5) = 0.7071 of the way by half time, which
    // leaves the node near 29.29.
    EXPECT_NEAR(node_->getPositionX(), 100 - 100 * std::sqrt(0.5f), 1e-3f);
}

TEST_F(EaseActions, OvershootOverASequenceStillDrivesItsLastPartAndEndsExactly) {
    // Starting at the origin makes each coordinate equal to the distance its own part has moved.
    node_->setPosition(0, 0);
    node_->runAction(EaseBackOut::create(
        Sequence::create(MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100}))));
    // 45 frames are 0.75 of the second. The second part runs from 0.5 to 1, so a progress of
    // 1.0641 is (1.0641 - 0.5) / 0.5 = 1.128 of it.
    frames(45);
    // Back-out gives 1.0641 at t = 0.75: 0.064 s past the end, 12.8% past the last part's end.
    EXPECT_NEAR(node_->getPositionY(), 112.83f, 0.05f);
    // At t = 1 the curve is back at exactly 1, so the overshoot in y is given back and x still has
    // the first part's full 100.
    frames(15);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 100);
    EXPECT_FLOAT_EQ(node_->getPositionY(), 100);
}

TEST_F(EaseActions, ClonesKeepTheCurveAndFactoriesRefuseBadInput) {
    RefPtr<ActionEase> elastic = EaseElasticOut::create(MoveBy::create(1, {10, 0}));
    EXPECT_EQ(elastic->getParameter(), ActionEase::kDefaultElasticPeriod);
    RefPtr<ActionEase> copy(elastic->clone());
    EXPECT_EQ(copy->getCurve(), EaseCurve::ElasticOut);
    // The copy needs an inner action of its own, or the two eases would drive the same object.
    EXPECT_NE(copy->getInnerAction(), elastic->getInnerAction());

    EXPECT_FALSE(EaseSineIn::create(nullptr));
    // A rate must be above zero: the out curve raises t to 1 / rate, which has no value for 0.
    EXPECT_FALSE(EaseOut::create(MoveBy::create(1, {}), 0));
    EXPECT_FALSE(ActionEase::create(EaseCurve::InOut, MoveBy::create(1, {}), -2));
    // MoveTo knows its target but not where it will start, so it has no reverse, and the ease
    // around it must answer null as well.
    EXPECT_FALSE(RefPtr<ActionEase>(EaseSineIn::create(MoveTo::create(1, {}))->reverse()));
}

} // namespace
} // namespace glimbo::testing
