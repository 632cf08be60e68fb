// Counting: swell by 8 % of the resting scale (a counter shows its label at 0.975), then a tick every 0.03 s
// adds one step until the target is reached.
#include "game/shop/NumberBitmapLabelUtil.h"

#include "engine/action/Actions.h"
#include "game/ui/StringUtil.h"

#include <cmath>

namespace glimbo {

namespace {
constexpr const char* kTickKey = "count";
}

RefPtr<NumberBitmapLabelUtil> NumberBitmapLabelUtil::create(long long number, bool moneyFormat) {
    RefPtr<NumberBitmapLabelUtil> label(new NumberBitmapLabelUtil());
    label->moneyFormat_ = moneyFormat;
    label->target_ = number;
    label->displayed_ = static_cast<double>(number);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setCascadeColorEnabled(true);
    label->setCascadeOpacityEnabled(true);
    label->label_ = LabelBMFont::create("", kFont);
    label->label_->setAnchorPoint({0, 0});
    label->addChild(label->label_);
    // Fills in the text and takes over its size; until this runs the label is empty.
    label->show(static_cast<double>(number));
    return label;
}

std::string NumberBitmapLabelUtil::textFor(long long number) const {
    return moneyFormat_ ? StringUtil::formatMoneyNumber(number)
                        : StringUtil::formatNumber(static_cast<double>(number));
}

// The second test covers the swell, when the new target is set but the tick is not yet scheduled.
bool NumberBitmapLabelUtil::isCounting() const {
    return isScheduled(kTickKey) || displayed_ != static_cast<double>(target_);
}

void NumberBitmapLabelUtil::setNumber(long long target) {
    // Repeating the current target must not restart a count that is under way.
    if (target == target_) return;
    target_ = target;
    if (!animationEnabled_) {
        unschedule(kTickKey);
        show(static_cast<double>(target));
        return;
    }
    // At the default 2 s there are 2 / 0.03 = 66.7 ticks, so going from 100 to 140 adds 0.6 a
    // tick. The floor of one tick keeps a zero or tiny time from dividing by nothing. The step is
    // measured from the number on display, so a new target in mid-count carries on from there.
    const double ticks = std::max(1.0, static_cast<double>(animationTime_ / kTickSeconds));
    step_ = (static_cast<double>(target) - displayed_) / ticks;
    // During a count the label stands at 1.08 times its resting scale; taking that as the resting
    // scale would make it grow with every change.
    if (!isScheduled(kTickKey) && getNumberOfRunningActions() == 0)
        restingScale_ = getScale(); // not mid-swell
    stopAllActions();
    unschedule(kTickKey);
    runAction(Sequence::create(ScaleTo::create(0.1f, 1.08f * restingScale_), DelayTime::create(0.05f),
                               CallFunc::create([this] { startCounting(); })));
}

void NumberBitmapLabelUtil::startCounting() {
    schedule([this](float dt) { tick(dt); }, kTickKey, kTickSeconds);
}

void NumberBitmapLabelUtil::tick(float) {
    const double remaining = static_cast<double>(target_) - displayed_;
    // The last step lands on the target itself, so summed fractions can't overshoot. From 100 to
    // 140, 66 ticks reach 139.6; the 0.4 left is less than the 0.6 step, and the 67th tick shows
    // 140.
    if (std::fabs(step_) >= std::fabs(remaining)) {
        show(static_cast<double>(target_));
        unschedule(kTickKey);
        runAction(ScaleTo::create(0.1f, restingScale_));
        return;
    }
    show(displayed_ + step_);
}

void NumberBitmapLabelUtil::show(double number) {
    displayed_ = number;
    label_->setString(textFor(static_cast<long long>(std::trunc(number))));
    setContentSize(label_->getContentSize());
}

} // namespace glimbo
