/*
 * Listens to the keypad for as long as the instance lives and hands a back press to the delegate
 * pushed last, unless disabled. Delegates are plain pointers that are not owned, so a screen must
 * leave the stack before it is destroyed.
 */
#include "game/app/LayerBackStack.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace glimbo {

namespace {
const char* const kRevertKey = "revertDisableState";

} // namespace

void LayerBackStackDelegate::onClosed() {
    LayerBackStack::getInst()->pop();
}

LayerBackStack* LayerBackStack::getInst() {
    return Singleton<LayerBackStack>::get();
}

void LayerBackStack::purgeInstance() {
    Singleton<LayerBackStack>::purge();
}

void LayerBackStack::onPurge() {
    // The timed revert captures this instance, so it must not outlive it.
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

LayerBackStack::LayerBackStack() {
    Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
}

LayerBackStack::~LayerBackStack() {
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
}

void LayerBackStack::push(LayerBackStackDelegate* delegate) {
    if (delegate) delegates_.push_back(delegate);
}

void LayerBackStack::remove(LayerBackStackDelegate* delegate) {
    auto it = std::find(delegates_.begin(), delegates_.end(), delegate);
    if (it != delegates_.end()) delegates_.erase(it);
}

void LayerBackStack::pop() {
    if (!delegates_.empty()) delegates_.pop_back();
}

void LayerBackStack::setDisable(bool disable) {
    disable_ = disable;
    if (timedChangePending_) {
        timedChangePending_ = false;
        // A revert left waiting would later overwrite the state just set.
        Director::getInstance()->getScheduler()->unschedule(kRevertKey, this);
    }
}

void LayerBackStack::setDisable(bool disable, float seconds) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Only the first of overlapping changes saves the state. From enabled, disabling for 2 seconds
    // and, after 1 second, for 3 more reverts at second 4, to enabled.
    if (!timedChangePending_) stateBeforeTimedChange_ = disable_;
    timedChangePending_ = true;
    disable_ = disable;
    // Drops the earlier revert, so the time counts afresh from this call.
    scheduler->unschedule(kRevertKey, this);
    scheduler->scheduleOnce([this](float dt) { revertDisableState(dt); }, this, seconds, kRevertKey);
}

void LayerBackStack::revertDisableState(float) {
    timedChangePending_ = false;
    disable_ = stateBeforeTimedChange_;
}

void LayerBackStack::keyBackClicked() {
    if (disable_ || delegates_.empty()) return;
    delegates_.back()->onBackButtonPressed();
}

} // namespace glimbo
