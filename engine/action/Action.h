// The base classes of actions: something that changes a node over time, run by the ActionManager.
//
// A finite action of duration d reaches its end state after d seconds of frame time: stepping a
// 1-second move by 1/60 s sixty times lands it exactly on its goal. update(t) receives the
// progress 0..1; eases reshape that progress. Instant actions do their work on the first step.
#pragma once

#include "engine/base/Ref.h"

#include <cstddef>

namespace glimbo {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh copy that can run on another node (owned by whoever holds it first).
    virtual Action* clone() const = 0;

    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is removed; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const;
    // Advances by one frame.
    virtual void step(float dt) = 0;
    // Sets the state for progress t in 0..1.
    virtual void update(float t) = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    // For factories and reverses of actions that wrap another: logs `problem` when there is none.
    static bool requireAction(const Action* action, const char* problem);

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

    FiniteTimeAction* clone() const override = 0;
    // The action that undoes this one, where that makes sense (owned by whoever holds it first).
    virtual FiniteTimeAction* reverse() const = 0;

protected:
    // For actions that cannot be undone by another action (moving *to* a point, say): logs and gives null.
    static std::nullptr_t noReverse(const char* actionName);

    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    // Frame times add up with rounding error: sixty steps of 1/60 s must count as one second.
    static constexpr float kTimeTolerance = 1e-4f;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration);
    float elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

private:
    bool done_ = false;
};

} // namespace glimbo
