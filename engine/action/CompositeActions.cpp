// Sequence, Spawn, Repeat, RepeatForever and Speed. Every step that runs a part re-checks target_:
// a part's callback may stop the composite (stop() forgets the target) or remove the node.
// The end is t == 1 exactly (steps and eases both give exactly 1 there); an overshooting ease
// passes more than 1 before it comes back, and that is not the end.
#include "engine/action/CompositeActions.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace glimbo {

// ---- ActionGroup -----------------------------------------------------------------------------

ActionGroup::ActionGroup(std::vector<Part> parts, float duration)
    : ActionInterval(duration), parts_(std::move(parts)) {}

bool ActionGroup::collect(std::vector<RefPtr<FiniteTimeAction>> actions, const char* groupName,
                          std::vector<RefPtr<FiniteTimeAction>>& out) {
    out = std::move(actions);
    // Sequence::fromActions() takes the last part without looking, so an empty list must be turned
    // away here.
    if (out.empty()) {
        GLIMBO_WARN("%s: no actions given", groupName);
        return false;
    }
    // The builders call getDuration() on each action unchecked, so a single null refuses the whole
    // group.
    if (std::find(out.begin(), out.end(), nullptr) != out.end()) {
        GLIMBO_WARN("%s: one of the actions is null", groupName);
        return false;
    }
    return true;
}

// The started and finished flags are left at their defaults, so a copy made from a running group
// begins afresh. Begin times carry over unchanged, which is why the callers can pass on duration_
// as it is.
std::vector<ActionGroup::Part> ActionGroup::cloneParts() const {
    std::vector<Part> copies;
    copies.reserve(parts_.size());
    for (const Part& part : parts_)
        copies.push_back({RefPtr<FiniteTimeAction>(part.action->clone()), part.begin, part.holdsToEnd});
    return copies;
}

// Clearing the flags lets the same group run again, as it must when Repeat or RepeatForever
// restarts it.
void ActionGroup::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Part& part : parts_)
        part.started = part.finished = false;
}

void ActionGroup::stop() {
    for (Part& part : parts_)
        if (part.started && !part.finished) {
            // Marked before the call, so that a stop() that comes back in from the part does not
            // stop it a second time. Parts that never started are skipped.
            part.finished = true;
            part.action->stop();
        }
    ActionInterval::stop();
}

// True means only that the group is still running, not that the part is done: a part still waiting
// for its time returns true as well. Sequence therefore looks at part.finished separately.
bool ActionGroup::advancePart(Part& part, float time, bool groupAtEnd) {
    if (part.finished) return true;
    FiniteTimeAction* action = part.action.get();
    if (!part.started) {
        // A part at the very start begins even while an ease pulls time below zero.
        if (part.begin > 0 && time < part.begin - kTimeTolerance) return true;
        part.started = true;
        action->startWithTarget(target_);
    }
    const float duration = action->getDuration();
    // At the group's end the part counts as reached whatever rounding has done to the summed
    // times.
    const bool reached = groupAtEnd || time >= part.begin + duration - kTimeTolerance;
    if (part.holdsToEnd || !reached) {
        // A part that begins at 1 and lasts 2 is at 0.5 when time is 2. For a held part the value
        // may pass 1 when an ease overshoots. The duration check avoids dividing by zero for an
        // instant part at the very start while time is below zero; it fires once time is back at
        // its begin.
        if (duration > 0) action->update(groupAtEnd ? 1.0f : (time - part.begin) / duration);
        return target_ != nullptr;
    }
    action->update(1.0f);
    if (!target_) return false; // our stop() has stopped the part too
    // Set only after the target check: if update() led to the group's stop(), the part was still
    // open and has been stopped there, so stopping it here would be a second time.
    part.finished = true;
    action->stop();
    return true;
}

// ---- Sequence --------------------------------------------------------------------------------

Sequence* Sequence::fromActions(std::vector<RefPtr<FiniteTimeAction>> actions) {
    // Durations 1, 0 and 2 give begins 0, 1 and 1 and a length of 3. An instant last part is not
    // held open, because advancePart() does not update a held part without duration and it would
    // never fire.
    std::vector<Part> parts;
    float begin = 0;
    for (auto& action : actions) {
        // Read before the action is moved into its part, which leaves the local pointer empty.
        float duration = action->getDuration();
        parts.push_back({std::move(action), begin});
        begin += duration;
    }
    // Only the last part may stay open: every earlier one must finish before the next begins.
    parts.back().holdsToEnd = parts.back().action->getDuration() > 0;
    return new Sequence(std::move(parts), begin);
}

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    std::vector<RefPtr<FiniteTimeAction>> held;
    if (!collect(std::move(actions), "Sequence", held)) return nullptr;
    return RefPtr<Sequence>(fromActions(std::move(held)));
}

Sequence* Sequence::clone() const {
    return new Sequence(cloneParts(), duration_);
}

Sequence* Sequence::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> reversed;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        reversed.emplace_back(it->action->reverse());
        if (!reversed.back()) return noReverse("Sequence with a part that");
    }
    // Built anew rather than from the old begins, since both the begins and the held part change:
    // durations 1 and 2 begin at 0 and 1, reversed at 0 and 2.
    return fromActions(std::move(reversed));
}

void Sequence::startWithTarget(Node* target) {
    ActionGroup::startWithTarget(target);
    // update() only moves forward through the parts, so a rerun has to go back to the first.
    current_ = 0;
}

// One call may cover several parts. With durations 1, 0 and 2, a jump to time 2 ends the first,
// fires the second and brings the third to 0.5. The loop leaves at the first unfinished part
// without counting on, so the next call resumes there; finished parts are not revisited, even if
// an ease takes time back.
void Sequence::update(float t) {
    if (!target_) return;
    const float time = t * duration_;
    for (; current_ < parts_.size(); ++current_) {
        Part& part = parts_[current_];
        if (!advancePart(part, time, t == 1) || !part.finished) return;
    }
}

// ---- Spawn -----------------------------------------------------------------------------------

Spawn* Spawn::fromParts(std::vector<Part> parts) {
    // Every timed part that ends with the group is held, not just one: lengths 1, 3 and 3 give a
    // duration of 3 with the last two held. Instant parts are never held, so they still fire.
    float duration = 0;
    for (const Part& part : parts)
        duration = std::max(duration, part.begin + part.action->getDuration());
    for (Part& part : parts) {
        float length = part.action->getDuration();
        part.holdsToEnd = length > 0 && part.begin + length >= duration - kTimeTolerance;
    }
    return new Spawn(std::move(parts), duration);
}

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    std::vector<RefPtr<FiniteTimeAction>> held;
    if (!collect(std::move(actions), "Spawn", held)) return nullptr;
    std::vector<Part> parts;
    // Begin stays at its default 0, which makes the parts start together.
    for (auto& action : held)
        parts.push_back({std::move(action)});
    return RefPtr<Spawn>(fromParts(std::move(parts)));
}

Spawn* Spawn::clone() const {
    return new Spawn(cloneParts(), duration_);
}

Spawn* Spawn::reverse() const {
    std::vector<Part> reversed;
    for (const Part& part : parts_) {
        RefPtr<FiniteTimeAction> back(part.action->reverse());
        if (!back) return noReverse("Spawn with a part that");
        // Parts of 1 and 3 seconds, both begun at 0, begin at 2 and 0 when reversed. The max keeps
        // a rounding error from giving a begin below zero.
        float begin = std::max(0.0f, duration_ - part.begin - part.action->getDuration());
        reversed.push_back({std::move(back), begin});
    }
    return fromParts(std::move(reversed));
}

void Spawn::update(float t) {
    if (!target_) return;
    const float time = t * duration_;
    // False means the group was stopped by a part, so the remaining parts must not be stepped.
    // Finished parts stay in the loop and are passed over by advancePart().
    for (Part& part : parts_)
        if (!advancePart(part, time, t == 1)) return;
}

// ---- Repeat ----------------------------------------------------------------------------------

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), inner_(action), times_(times) {}

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> held, unsigned times) {
    // The constructor reads the action's duration at once, so null has to be refused first.
    if (!requireAction(held, "Repeat: no action given")) return nullptr;
    return RefPtr<Repeat>(new Repeat(held, times));
}

Repeat* Repeat::clone() const {
    return new Repeat(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    RefPtr<FiniteTimeAction> back(inner_->reverse());
    return requireAction(back, "Repeat: the repeated action has no reverse") ? new Repeat(back, times_)
                                                                             : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    // An instant action is not started here because update() starts it for each run itself. With
    // zero times nothing is started and update() has nothing to do.
    innerRunning_ = times_ > 0 && !instantInner();
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_) {
        // Cleared first, so that a stop() that comes back in during the inner stop() does not
        // repeat it.
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

// The inner action gets its exact end state before it is stopped. innerRunning_ stays true until
// the target check, so if the update stops this action, stop() still ends the inner one and
// nothing is left to do here.
bool Repeat::finishRun() {
    inner_->update(1.0f);
    if (!target_) return false;
    innerRunning_ = false;
    inner_->stop();
    ++completed_;
    return true;
}

void Repeat::update(float t) {
    if (!target_) return;
    if (instantInner()) {
        // No time to split: a zero-length action runs all its times at once.
        while (completed_ < times_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
            if (!finishRun()) return;
        }
        return;
    }
    // Four runs of 0.5 seconds make 2 seconds; at t 0.6 time is 1.2, so two runs are finished and
    // the third gets (1.2 - 1.0) / 0.5 = 0.4.
    const float runLength = inner_->getDuration();
    const float time = t * duration_;
    // Every run but the last ends as time passes its end; the last stays open like a sequence's.
    while (completed_ + 1 < times_ &&
           (t == 1 || time >= static_cast<float>(completed_ + 1) * runLength - kTimeTolerance)) {
        if (!finishRun()) return;
        inner_->startWithTarget(target_);
        innerRunning_ = true;
    }
    if (innerRunning_)
        inner_->update(t == 1 ? 1.0f : (time - static_cast<float>(completed_) * runLength) / runLength);
}

// ---- RepeatForever ---------------------------------------------------------------------------

namespace {
// Against a huge frame time looping a tiny action for ever.
constexpr int kMaxRunsPerFrame = 1000;
} // namespace

RepeatForever::RepeatForever(ActionInterval* action) : inner_(action) {}

RefPtr<RepeatForever> RepeatForever::create(RefPtr<ActionInterval> held) {
    if (!requireAction(held, "RepeatForever: no action given")) return nullptr;
    return RefPtr<RepeatForever>(new RepeatForever(held));
}

RepeatForever* RepeatForever::clone() const {
    return new RepeatForever(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    RefPtr<ActionInterval> back(inner_->reverse());
    return requireAction(back, "RepeatForever: the repeated action has no reverse") ? new RepeatForever(back)
                                                                                    : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // The target doubles as the mark of a running action, so a second stop() does not reach the
    // inner one again.
    if (target_) inner_->stop();
    Action::stop();
}

// A 0.5 second action given a 1.2 second frame restarts with 0.7 left over, then again with 0.2,
// and stays in its third run. The target is tested before each restart because a callback in the
// inner action may have stopped this one.
void RepeatForever::step(float dt) {
    inner_->step(dt);
    for (int runs = 0; target_ && inner_->isDone() && runs < kMaxRunsPerFrame; ++runs) {
        // Has to be read before the restart, while the inner action still holds the times of the
        // run just ended.
        float overflow = std::max(0.0f, inner_->getElapsed() - inner_->getDuration());
        inner_->stop();
        inner_->startWithTarget(target_);
        // A zero-length action runs once a frame.
        if (inner_->getDuration() <= ActionInterval::kTimeTolerance) return;
        inner_->step(overflow);
    }
}

// Progress comes in through step(); an endless action has no end to measure a 0 to 1 progress
// against.
void RepeatForever::update(float) {}

// ---- Speed -----------------------------------------------------------------------------------

Speed::Speed(ActionInterval* action, float speed) : inner_(action), speed_(speed) {}

RefPtr<Speed> Speed::create(RefPtr<ActionInterval> held, float speed) {
    if (!requireAction(held, "Speed: no action given")) return nullptr;
    return RefPtr<Speed>(new Speed(held, speed));
}

// Copies the speed as it is now, including a change made by setSpeed().
Speed* Speed::clone() const {
    return new Speed(inner_->clone(), speed_);
}

// Only the inner action is turned round; the speed keeps its value.
Speed* Speed::reverse() const {
    RefPtr<ActionInterval> back(inner_->reverse());
    return requireAction(back, "Speed: the action has no reverse") ? new Speed(back, speed_) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

} // namespace glimbo
