// The ease curves and the wrapper that applies them. Every "out" curve is the "in" curve turned
// upside down and back to front, out(t) = 1 - in(1 - t), and every "in-out" runs the "in" curve
// over the first half and the "out" curve over the second (the rate curves excepted: see the header).
#include "engine/action/ActionEase.h"

#include "engine/base/Log.h"
#include "engine/base/Math.h"

#include <cmath>

namespace glimbo {

namespace {

// Makes backIn dip to about -0.1 near t = 0.42 before it climbs to 1.
constexpr float kBackOvershoot = 1.70158f;
// The in-out back curve overshoots further, so each half looks like a whole back curve.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

using InCurve = float (*)(float t, float parameter);

// Mirroring twice gives the first curve back, so this also makes bounceIn out of bounceOut.
float mirrored(InCurve in, float t, float parameter) {
    return 1 - in(1 - t, parameter);
}

// The second half is the mirrored curve written out: 1 - (2t - 1) is 2 - 2t. At t = 0.75 it reads
// in(0.5). Both halves meet at 0.5 because in(1) is 1.
float halves(InCurve in, float t, float parameter) {
    return t < 0.5f ? in(2 * t, parameter) / 2 : 1 - in(2 - 2 * t, parameter) / 2;
}

float sineIn(float t, float) {
    return 1 - std::cos(t * kPi / 2);
}

// Without the test, t = 0 would give 2^-10, about 0.001, instead of 0.
float exponentialIn(float t, float) {
    return t == 0 ? 0 : std::exp2(10 * (t - 1));
}

float elasticIn(float t, float period) {
    // Keeps the division by period valid for direct calls to easeValue; an ActionEase has had its
    // period replaced in checkArguments already.
    if (period <= 0) period = ActionEase::kDefaultElasticPeriod;
    // A sine that grows out of nothing; the quarter-period shift puts a zero crossing on t = 1.
    float u = t - 1;
    // At t = 1, u is 0 and the sine is sin(-pi/2) = -1, so the result is 1.
    return -std::exp2(10 * u) * std::sin((u - period / 4) * 2 * kPi / period);
}

float bounceOut(float t, float) {
    // Four parabolas, each a smaller bounce, meeting 1 at their feet.
    constexpr float k = 7.5625f;
    // k is 2.75 squared, so the first parabola reaches 1 just at t = 1/2.75. The later ones are
    // shifted to the middle of their spans: t = 0.5 becomes about -0.045 and gives 0.7656.
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float bounceIn(float t, float parameter) {
    return mirrored(bounceOut, t, parameter);
}

// Negative while t is below overshoot / (overshoot + 1), about 0.63 for the plain back curve; at t
// = 1 the bracket is 1, whatever the overshoot.
float backIn(float t, float overshoot) {
    return t * t * ((overshoot + 1) * t - overshoot);
}

} // namespace

EaseCurve oppositeEase(EaseCurve curve) {
    switch (curve) {
    case EaseCurve::In:
        return EaseCurve::Out;
    case EaseCurve::Out:
        return EaseCurve::In;
    case EaseCurve::SineIn:
        return EaseCurve::SineOut;
    case EaseCurve::SineOut:
        return EaseCurve::SineIn;
    case EaseCurve::ExponentialIn:
        return EaseCurve::ExponentialOut;
    case EaseCurve::ExponentialOut:
        return EaseCurve::ExponentialIn;
    case EaseCurve::ElasticIn:
        return EaseCurve::ElasticOut;
    case EaseCurve::ElasticOut:
        return EaseCurve::ElasticIn;
    case EaseCurve::BounceIn:
        return EaseCurve::BounceOut;
    case EaseCurve::BounceOut:
        return EaseCurve::BounceIn;
    case EaseCurve::BackIn:
        return EaseCurve::BackOut;
    case EaseCurve::BackOut:
        return EaseCurve::BackIn;
    // An in-out curve played backwards has the same shape, so it stands for itself.
    default:
        return curve;
    }
}

float easeValue(EaseCurve curve, float t, float parameter) {
    // Pins both ends exactly, where some formulas only come close: elasticIn at 0 with period 0.3
    // gives about -0.0005.
    if (t == 0 || t == 1) return t;
    switch (curve) {
    case EaseCurve::In:
        return std::pow(t, parameter);
    case EaseCurve::Out:
        // The inverse function of In, not its mirror image: at rate 2 and t = 0.5 this gives about
        // 0.71, where mirroring would give 0.75.
        return std::pow(t, 1 / parameter);
    case EaseCurve::InOut:
        // Both halves use the In power, the second one mirrored: rate 2 gives 0.125 at t = 0.25
        // and 0.875 at t = 0.75.
        return t < 0.5f ? std::pow(2 * t, parameter) / 2 : 1 - std::pow(2 - 2 * t, parameter) / 2;
    case EaseCurve::SineIn:
        return sineIn(t, 0);
    case EaseCurve::SineOut:
        return std::sin(t * kPi / 2);
    case EaseCurve::SineInOut:
        return (1 - std::cos(t * kPi)) / 2;
    case EaseCurve::ExponentialIn:
        return exponentialIn(t, 0);
    case EaseCurve::ExponentialOut:
        return mirrored(exponentialIn, t, 0);
    case EaseCurve::ExponentialInOut:
        return halves(exponentialIn, t, 0);
    case EaseCurve::ElasticIn:
        return elasticIn(t, parameter);
    case EaseCurve::ElasticOut:
        return mirrored(elasticIn, t, parameter);
    case EaseCurve::ElasticInOut:
        return halves(elasticIn, t, parameter);
    case EaseCurve::BounceIn:
        return bounceIn(t, 0);
    case EaseCurve::BounceOut:
        return bounceOut(t, 0);
    case EaseCurve::BounceInOut:
        return halves(bounceIn, t, 0);
    case EaseCurve::BackIn:
        return backIn(t, kBackOvershoot);
    case EaseCurve::BackOut:
        return mirrored(backIn, t, kBackOvershoot);
    case EaseCurve::BackInOut:
        return halves(backIn, t, kBackInOutOvershoot);
    }
    return t;
}

// ---- ActionEase ------------------------------------------------------------------------------

ActionEase::ActionEase(EaseCurve curve, ActionInterval* action, float parameter)
    : ActionInterval(action->getDuration()), curve_(curve), inner_(action), parameter_(parameter) {}

// The parameter is a reference so that the caller goes on to construct with the corrected period.
bool ActionEase::checkArguments(EaseCurve curve, const ActionInterval* action, float& parameter) {
    if (!requireAction(action, "Ease: no action to ease")) return false;
    if (easeTakesPeriod(curve) && parameter <= 0) parameter = kDefaultElasticPeriod;
    // Written as a negation so that NaN is refused too. The default parameter of create, 0, is
    // refused here for the rate curves.
    if (easeTakesRate(curve) && !(parameter > 0)) {
        GLIMBO_WARN("Ease: the rate must be above zero, not %g", parameter);
        return false;
    }
    return true;
}

RefPtr<ActionEase> ActionEase::create(EaseCurve curve, RefPtr<ActionInterval> held, float parameter) {
    // Has to come before the constructor, which reads the duration through the action pointer.
    if (!checkArguments(curve, held, parameter)) return nullptr;
    return RefPtr<ActionEase>(new ActionEase(curve, held, parameter));
}

ActionEase* ActionEase::clone() const {
    // The inner action is cloned as well, since it carries its own target and progress and cannot
    // serve two eases at once.
    return new ActionEase(curve_, inner_->clone(), parameter_);
}

ActionEase* ActionEase::reverse() const {
    // Held at once, so the reversed action stays alive until the new ease takes its own hold.
    RefPtr<ActionInterval> back(inner_->reverse());
    if (!requireAction(back, "Ease: the eased action has no reverse")) return nullptr;
    return new ActionEase(oppositeEase(curve_), back, parameter_);
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action is started but never stepped: the ease keeps the time and drives it through
    // update alone.
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // Must run before the base class clears target_. After that, a second stop no longer reaches
    // the inner action.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (target_) inner_->update(easeValue(curve_, t, parameter_));
}

} // namespace glimbo
