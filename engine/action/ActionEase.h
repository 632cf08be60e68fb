// Eases: wrappers that reshape the progress of an interval action (start slow, overshoot, bounce).
//
// Each curve maps 0 to 0 and 1 to 1 exactly; in between, back and elastic curves leave 0..1, and
// the wrapped action extrapolates. The rate curves are t^rate for In and t^(1/rate) for Out (the
// game's motion was tuned with these); elastic curves take a period (0.3 unless given), back curves
// overshoot by 1.70158. The reverse of an ease is the opposite curve (In <-> Out, InOut stays)
// around the reverse of the wrapped action.
//
// EaseSineIn::create(action) and the others return their own type; clone() and reverse() give the
// common ActionEase, which holds the curve as a value (so ActionEase::create can also pick a curve
// at run time, from a data table say).
#pragma once

#include "engine/action/Action.h"

namespace glimbo {

enum class EaseCurve {
    In,
    Out,
    InOut, // rate
    SineIn,
    SineOut,
    SineInOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut, // period
    BounceIn,
    BounceOut,
    BounceInOut,
    BackIn,
    BackOut,
    BackInOut,
};

constexpr bool easeTakesRate(EaseCurve c) {
    return c == EaseCurve::In || c == EaseCurve::Out || c == EaseCurve::InOut;
}
constexpr bool easeTakesPeriod(EaseCurve c) {
    return c == EaseCurve::ElasticIn || c == EaseCurve::ElasticOut || c == EaseCurve::ElasticInOut;
}
// In <-> Out; the InOut curves are their own opposite.
EaseCurve oppositeEase(EaseCurve curve);
// The curve's value at progress t; `parameter` is the rate or the period where the curve takes one.
float easeValue(EaseCurve curve, float t, float parameter);

class ActionEase : public ActionInterval {
public:
    static constexpr float kDefaultElasticPeriod = 0.3f;

    static RefPtr<ActionEase> create(EaseCurve curve, RefPtr<ActionInterval> action, float parameter = 0);

    ActionEase* clone() const override;
    ActionEase* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return inner_.get(); }
    EaseCurve getCurve() const { return curve_; }
    float getParameter() const { return parameter_; }

protected:
    ActionEase(EaseCurve curve, ActionInterval* action, float parameter);
    // Logs and refuses a missing action or a rate that is not above zero; a missing period becomes 0.3.
    static bool checkArguments(EaseCurve curve, const ActionInterval* action, float& parameter);

private:
    EaseCurve curve_;
    RefPtr<ActionInterval> inner_;
    float parameter_;
};

// The named eases: EaseBackOut::create(MoveTo::create(...)).
template <EaseCurve Curve> class EaseAction : public ActionEase {
public:
    static RefPtr<EaseAction> create(RefPtr<ActionInterval> action) requires(!easeTakesRate(Curve)) {
        return make(std::move(action), easeTakesPeriod(Curve) ? kDefaultElasticPeriod : 0);
    }
    // The rate of EaseIn / EaseOut / EaseInOut, or the period of the elastic eases.
    static RefPtr<EaseAction> create(RefPtr<ActionInterval> action,
                                     float parameter) requires(easeTakesRate(Curve) ||
                                                               easeTakesPeriod(Curve)) {
        return make(std::move(action), parameter);
    }

private:
    EaseAction(ActionInterval* action, float parameter) : ActionEase(Curve, action, parameter) {}
    // Holds the action, so that a refused one is freed.
    static RefPtr<EaseAction> make(RefPtr<ActionInterval> held, float parameter) {
        if (!checkArguments(Curve, held, parameter)) return nullptr;
        return RefPtr<EaseAction>(new EaseAction(held, parameter));
    }
};

using EaseIn = EaseAction<EaseCurve::In>;
using EaseOut = EaseAction<EaseCurve::Out>;
using EaseInOut = EaseAction<EaseCurve::InOut>;
using EaseSineIn = EaseAction<EaseCurve::SineIn>;
using EaseSineOut = EaseAction<EaseCurve::SineOut>;
using EaseSineInOut = EaseAction<EaseCurve::SineInOut>;
using EaseExponentialIn = EaseAction<EaseCurve::ExponentialIn>;
using EaseExponentialOut = EaseAction<EaseCurve::ExponentialOut>;
using EaseExponentialInOut = EaseAction<EaseCurve::ExponentialInOut>;
using EaseElasticIn = EaseAction<EaseCurve::ElasticIn>;
using EaseElasticOut = EaseAction<EaseCurve::ElasticOut>;
using EaseElasticInOut = EaseAction<EaseCurve::ElasticInOut>;
using EaseBounceIn = EaseAction<EaseCurve::BounceIn>;
using EaseBounceOut = EaseAction<EaseCurve::BounceOut>;
using EaseBounceInOut = EaseAction<EaseCurve::BounceInOut>;
using EaseBackIn = EaseAction<EaseCurve::BackIn>;
using EaseBackOut = EaseAction<EaseCurve::BackOut>;
using EaseBackInOut = EaseAction<EaseCurve::BackInOut>;

} // namespace glimbo
