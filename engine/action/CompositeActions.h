// Actions made of actions: Sequence (one after another), Spawn (side by side), Repeat, RepeatForever
// and Speed.
//
// Composites split their own progress between their parts by time, so a single long frame runs
// every part it covers, in order, each to its end state; an instant part fires exactly once, when
// time reaches it. A part that ends before its composite is finished and stopped as soon as its
// end is reached; the part that ends with the composite keeps running until the composite stops,
// so that an ease wrapped round the whole (one that overshoots and comes back) still drives it.
// Parts start only when time reaches them: a MoveTo after a MoveBy measures from where the MoveBy
// left the node. A callback inside a part may stop the composite or remove the node: the
// composite notices and stops stepping at once.
#pragma once

#include "engine/action/Action.h"

#include <type_traits>
#include <vector>

namespace glimbo {

// Timed parts and the rules above; Sequence and Spawn differ only in where each part begins.
class ActionGroup : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        float begin = 0;         // seconds into the group
        bool holdsToEnd = false; // runs until the group stops
        bool started = false;
        bool finished = false;
    };
    explicit ActionGroup(std::vector<Part> parts, float duration);
    // Clones of the parts, not yet started.
    std::vector<Part> cloneParts() const;
    // Brings a part to `time` seconds into the group. Returns false if the group stopped meanwhile.
    bool advancePart(Part& part, float time, bool groupAtEnd);
    // Takes hold of the actions (so none leaks on failure); false if the list is empty or holds a null.
    static bool collect(std::vector<RefPtr<FiniteTimeAction>> actions, const char* groupName,
                        std::vector<RefPtr<FiniteTimeAction>>& out);

    std::vector<Part> parts_;
};

class Sequence : public ActionGroup {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <typename... Actions>
    requires(sizeof...(Actions) >= 2 && (std::is_convertible_v<const Actions&, RefPtr<FiniteTimeAction>> &&
                                         ...)) static RefPtr<Sequence> create(const Actions&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{actions...});
    }

    Sequence* clone() const override;
    // The reversed parts in the opposite order; null if a part has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    static Sequence* fromActions(std::vector<RefPtr<FiniteTimeAction>> actions);
    explicit Sequence(std::vector<Part> parts, float duration) : ActionGroup(std::move(parts), duration) {}
    size_t current_ = 0;
};

// All parts start together; it lasts as long as the longest.
class Spawn : public ActionGroup {
public:
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <typename... Actions>
    requires(sizeof...(Actions) >= 2 && (std::is_convertible_v<const Actions&, RefPtr<FiniteTimeAction>> &&
                                         ...)) static RefPtr<Spawn> create(const Actions&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{actions...});
    }

    Spawn* clone() const override;
    // Each part reversed, timed so that all end together: the reverse of a short part runs at the end.
    Spawn* reverse() const override;
    void update(float t) override;

private:
    // Parts with their begins set; the duration is where the last one ends.
    static Spawn* fromParts(std::vector<Part> parts);
    explicit Spawn(std::vector<Part> parts, float duration) : ActionGroup(std::move(parts), duration) {}
};

// Runs an action `times` times back to back; each run starts from where the last one left the node.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    Repeat(FiniteTimeAction* action, unsigned times);
    bool instantInner() const { return inner_->getDuration() <= kTimeTolerance; }
    // Ends the running repetition; false if this action was stopped by it.
    bool finishRun();

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

// Repeats an interval action until it is stopped; time left over at the end of one run goes to the next.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(RefPtr<ActionInterval> action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    explicit RepeatForever(ActionInterval* action);
    RefPtr<ActionInterval> inner_;
};

// Runs an action faster (speed > 1) or slower; the speed may change while it runs.
class Speed : public Action {
public:
    static RefPtr<Speed> create(RefPtr<ActionInterval> action, float speed);
    Speed* clone() const override;
    Speed* reverse() const;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return inner_->isDone(); }
    void step(float dt) override { inner_->step(dt * speed_); }
    void update(float t) override { inner_->update(t); }
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    Speed(ActionInterval* action, float speed);
    RefPtr<ActionInterval> inner_;
    float speed_;
};

} // namespace glimbo
