#include "engine/action/Action.h"

#include <algorithm>

namespace glimbo {

void Action::startWithTarget(Node* target)
{
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

bool Action::isDone() const { return true; }

ActionInterval::ActionInterval(float duration) { duration_ = std::max(duration, 0.0f); }

void ActionInterval::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    elapsed_ = 0;
}

namespace {
// Frame times add up with rounding error: sixty steps of 1/60 s must count as one second.
constexpr float kTimeTolerance = 1e-4f;
} // namespace

bool ActionInterval::isDone() const { return elapsed_ >= duration_ - kTimeTolerance; }

void ActionInterval::step(float dt)
{
    elapsed_ += dt;
    update(isDone() || duration_ <= 0 ? 1.0f : elapsed_ / duration_);
}

void ActionInstant::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float)
{
    done_ = true;
    update(1.0f);
}

} // namespace glimbo
