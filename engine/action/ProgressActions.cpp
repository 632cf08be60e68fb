// ProgressFromTo and ProgressTo: a straight line between two fill percentages.
#include "engine/action/ProgressActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace glimbo {

// Drives a bar's fill from one percentage to another as t advances. Starting looks up the bar on
// the target and update writes to it, so bar_ is valid for the node of the latest start.
// ProgressTo shares that update and replaces from_ at each start.
ProgressFromTo::ProgressFromTo(float duration, float fromPercentage, float toPercentage)
    : ActionInterval(duration), from_(fromPercentage), to_(toPercentage) {}

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return RefPtr<ProgressFromTo>(new ProgressFromTo(duration, fromPercentage, toPercentage));
}

ProgressFromTo* ProgressFromTo::clone() const {
    return new ProgressFromTo(duration_, from_, to_);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return new ProgressFromTo(duration_, to_, from_);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // ProgressTarget is not derived from Node, so the cast has to look across the object's bases
    // at run time; it gives null when the node has no such base.
    bar_ = dynamic_cast<ProgressTarget*>(target);
    if (!bar_) GLIMBO_WARN("Progress action on a node that is not a progress bar: nothing to fill");
}

void ProgressFromTo::update(float t) {
    if (target_ && bar_) bar_->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo::ProgressTo(float duration, float percentage) : ProgressFromTo(duration, 0, percentage) {}

RefPtr<ProgressTo> ProgressTo::create(float duration, float percentage) {
    return RefPtr<ProgressTo>(new ProgressTo(duration, percentage));
}

ProgressTo* ProgressTo::clone() const {
    return new ProgressTo(duration_, to_);
}

ProgressFromTo* ProgressTo::reverse() const {
    return noReverse("ProgressTo");
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // The base class has already logged this.
    if (!bar_) return;
    from_ = bar_->getPercentage();
    // Otherwise a repeated run to 100 would go from 100 to 100 and stand still.
    if (from_ >= 100) from_ = 0;
}

} // namespace glimbo
