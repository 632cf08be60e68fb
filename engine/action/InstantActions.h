// Actions that do their work at once, on their first step: show, hide, toggle, place, remove the
// node from its parent, and call a function.
//
// An instant happens at a point in time, so its reverse is a copy of itself, except that Show and
// Hide undo each other. CallFunc::create(this, &Room::onDoorOpen) calls a member function; the object
// is not held, so it must outlive the action (it usually is the node running it, or its parent).
// RemoveSelf may drop the last hold on the node from the node's own action: the action manager
// holds every target until the frame's step is over, so nothing is freed under its feet.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/Math.h"

#include <functional>

namespace glimbo {

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float) override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static RefPtr<ToggleVisibility> create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float) override;
};

class Place : public ActionInstant {
public:
    static RefPtr<Place> create(Vec2 position);
    Place* clone() const override;
    Place* reverse() const override;
    void update(float) override;

private:
    explicit Place(Vec2 position) : position_(position) {}
    Vec2 position_;
};

// Takes the node out of its parent; with cleanup its actions and callbacks stop as well.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float) override;

private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> function);
    template <typename T> static RefPtr<CallFunc> create(T* object, void (T::*method)()) {
        return create([object, method] { (object->*method)(); });
    }
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float) override;

private:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    std::function<void()> function_;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> function);
    template <typename T> static RefPtr<CallFuncN> create(T* object, void (T::*method)(Node*)) {
        return create([object, method](Node* node) { (object->*method)(node); });
    }
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void update(float) override;

private:
    explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}
    std::function<void(Node*)> function_;
};

} // namespace glimbo
