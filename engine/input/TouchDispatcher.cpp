#include "engine/input/TouchDispatcher.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <set>

namespace glimbo {

struct TouchDispatcher::Handler {
    TouchDelegate* delegate = nullptr;
    int priority = 0;
    bool swallows = false;
    unsigned long order = 0;
    bool removed = false;
    Ref* object = nullptr; // the handler as an engine object, if it is one
    std::set<int> claimed; // ids of the touches this handler claimed
};

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    if (isRegistered(delegate)) {
        GLIMBO_WARN("touch handler registered twice; keeping the first registration");
        return;
    }
    auto handler = std::make_shared<Handler>();
    handler->delegate = delegate;
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    handler->order = nextOrder_++;
    handler->object = dynamic_cast<Ref*>(delegate);
    insertSorted(std::move(handler));
}

void TouchDispatcher::insertSorted(std::shared_ptr<Handler> handler) {
    // Kept in dispatch order (priority, then registration), so a touch needs no sorting.
    auto position = std::upper_bound(handlers_.begin(), handlers_.end(), handler->priority,
                                     [](int priority, const auto& h) { return priority < h->priority; });
    handlers_.insert(position, std::move(handler));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
        if ((*it)->delegate == delegate) {
            (*it)->removed = true;
            handlers_.erase(it);
            return;
        }
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : handlers_)
        h->removed = true;
    handlers_.clear();
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const auto& h) { return h->delegate == delegate; });
}

void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const auto& h) { return h->delegate == delegate; });
    if (it == handlers_.end()) return;
    std::shared_ptr<Handler> handler = *it;
    handlers_.erase(it);
    handler->priority = priority;
    handler->order = nextOrder_++;
    insertSorted(std::move(handler));
}

std::vector<std::shared_ptr<TouchDispatcher::Handler>>
TouchDispatcher::sortedSnapshot(std::vector<RefPtr<Ref>>& holds, const Touch* claimedTouch) const {
    std::vector<std::shared_ptr<Handler>> snapshot;
    snapshot.reserve(handlers_.size());
    for (const auto& h : handlers_)
        if (!claimedTouch || h->claimed.count(claimedTouch->getId())) snapshot.push_back(h);
    // Every handler that is an engine object lives until this dispatch is over, even when it, or
    // a handler before it, lets go of it: a layer closed by a tap is deleted after the tap. One
    // that nobody counts yet is left alone: holding it would delete it on release.
    for (const auto& h : snapshot)
        if (h->object && h->object->referenceCount() > 0) holds.emplace_back(h->object);
    return snapshot;
}

void TouchDispatcher::touchBegan(Touch* touch) {
    if (!dispatchEvents_ || !touch) return;
    RefPtr<Touch> keepTouch(touch);
    activeTouches_.push_back(keepTouch);
    std::vector<RefPtr<Ref>> holds;
    for (const auto& h : sortedSnapshot(holds, nullptr)) {
        if (h->removed) continue;
        if (!h->delegate->onTouchBegan(touch)) continue;
        if (h->removed) continue; // it unregistered while claiming: nothing more goes to it
        h->claimed.insert(touch->getId());
        if (h->swallows) break;
    }
}

void TouchDispatcher::dispatchToClaimers(Touch* touch, Phase phase) {
    if (!touch) return;
    RefPtr<Touch> keepTouch(touch);
    std::vector<RefPtr<Ref>> holds;
    for (const auto& h : sortedSnapshot(holds, touch)) {
        if (h->removed || !h->claimed.count(touch->getId())) continue;
        if (phase != Phase::Moved) h->claimed.erase(touch->getId());
        switch (phase) {
        case Phase::Moved:
            h->delegate->onTouchMoved(touch);
            break;
        case Phase::Ended:
            h->delegate->onTouchEnded(touch);
            break;
        case Phase::Cancelled:
            h->delegate->onTouchCancelled(touch);
            break;
        }
    }
    if (phase != Phase::Moved) std::erase(activeTouches_, keepTouch);
}

void TouchDispatcher::touchMoved(Touch* touch) {
    dispatchToClaimers(touch, Phase::Moved);
}
void TouchDispatcher::touchEnded(Touch* touch) {
    dispatchToClaimers(touch, Phase::Ended);
}
void TouchDispatcher::touchCancelled(Touch* touch) {
    dispatchToClaimers(touch, Phase::Cancelled);
}

void TouchDispatcher::cancelAllTouches() {
    auto touches = activeTouches_;
    for (auto& t : touches)
        touchCancelled(t);
}

} // namespace glimbo
