/*
 * Keeps the target and the clock of a running action: starting it stores the node and rewinds it,
 * and each step turns frame time into a progress for the subclass's update.
 */
#include "engine/action/Action.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace glimbo {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

bool Action::isDone() const {
    return true;
}

bool Action::requireAction(const Action* action, const char* problem) {
    if (!action) GLIMBO_WARN("%s", problem);
    return action != nullptr;
}

std::nullptr_t FiniteTimeAction::noReverse(const char* actionName) {
    GLIMBO_WARN("%s has no reverse", actionName);
    return nullptr;
}

ActionInterval::ActionInterval(float duration) {
    duration_ = std::max(duration, 0.0f);
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

bool ActionInterval::isDone() const {
    return elapsed_ >= duration_ - kTimeTolerance;
}

// At duration 2, steps of 0.5 send 0.25, 0.5, 0.75 and 1. Overshoot still sends 1, and a zero
// duration does so at once, without dividing.
void ActionInterval::step(float dt) {
    elapsed_ += dt;
    update(isDone() || duration_ <= 0 ? 1.0f : elapsed_ / duration_);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.0f);
}

} // namespace glimbo
