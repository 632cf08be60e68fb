// The instant actions. Each checks for a target: update() may be called on one that never started.
#include "engine/action/InstantActions.h"

#include "engine/scene/Node.h"

namespace glimbo {

RefPtr<Show> Show::create() {
    return RefPtr<Show>(new Show());
}

Show* Show::clone() const {
    return new Show();
}

// The return type is the common base because the opposite of a Show is a Hide, not another Show.
ActionInstant* Show::reverse() const {
    return new Hide();
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>(new Hide());
}

Hide* Hide::clone() const {
    return new Hide();
}

ActionInstant* Hide::reverse() const {
    return new Show();
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

RefPtr<ToggleVisibility> ToggleVisibility::create() {
    return RefPtr<ToggleVisibility>(new ToggleVisibility());
}

ToggleVisibility* ToggleVisibility::clone() const {
    return new ToggleVisibility();
}

// Toggling twice restores the first state, so the action is its own reverse.
ToggleVisibility* ToggleVisibility::reverse() const {
    return clone();
}

void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

RefPtr<Place> Place::create(Vec2 position) {
    return RefPtr<Place>(new Place(position));
}

Place* Place::clone() const {
    return new Place(position_);
}

// The position before the move is not kept, so the reverse sets the same position again.
Place* Place::reverse() const {
    return clone();
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    return RefPtr<RemoveSelf>(new RemoveSelf(cleanup));
}

RemoveSelf* RemoveSelf::clone() const {
    return new RemoveSelf(cleanup_);
}

// The reverse removes the node too. A RemoveSelf at the end of a Sequence comes first in the
// reversed one.
RemoveSelf* RemoveSelf::reverse() const {
    return clone();
}

void RemoveSelf::update(float) {
    if (!target_) return;
    // With cleanup, removal stops this very action and so forgets target_.
    RefPtr<Node> node(target_);
    // The local reference keeps the node alive until this call returns, even if the parent held
    // the last other one.
    node->removeFromParent(cleanup_);
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
    return RefPtr<CallFunc>(new CallFunc(std::move(function)));
}

// The function object is copied: values it captured are duplicated, while captured references and
// pointers still lead to the same objects.
CallFunc* CallFunc::clone() const {
    return new CallFunc(function_);
}

CallFunc* CallFunc::reverse() const {
    return clone();
}

void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an action made without one does nothing.
    if (target_ && function_) function_();
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> function) {
    return RefPtr<CallFuncN>(new CallFuncN(std::move(function)));
}

CallFuncN* CallFuncN::clone() const {
    return new CallFuncN(function_);
}

CallFuncN* CallFuncN::reverse() const {
    return clone();
}

void CallFuncN::update(float) {
    // The node is handed over at call time, so one function can serve clones that run on different
    // nodes.
    if (target_ && function_) function_(target_);
}

} // namespace glimbo
