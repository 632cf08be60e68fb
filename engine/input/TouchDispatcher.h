// Sends each touch to the registered handlers, lowest priority number first.
//
// Equal priorities keep their registration order. A handler claims a touch by answering true when it
// begins; a swallowing claimer hides the touch from every handler after it. Moves, the end and a
// cancellation go to the claimers only. Handlers may register, unregister or change priority while
// a touch is being dispatched: a handler added then first sees the next touch, a removed one sees
// nothing more, and a handler that is a Ref stays alive until the dispatch that may call it is over.
#pragma once

#include "engine/input/Touch.h"

#include <memory>
#include <vector>

namespace glimbo {

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;
    // Moves a registered handler to a new priority; it then comes after the others of that priority.
    void setPriority(TouchDelegate* delegate, int priority);

    void touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);
    // Cancels every touch in progress (the game going to the background).
    void cancelAllTouches();

    // When off, new touches are ignored (the director switches it off while a transition plays).
    void setDispatchEvents(bool enabled) { dispatchEvents_ = enabled; }
    bool isDispatchEvents() const { return dispatchEvents_; }

private:
    struct Handler;
    enum class Phase { Moved, Ended, Cancelled };
    void dispatchToClaimers(Touch* touch, Phase phase);
    // The handlers in dispatch order (only the claimers of `claimedTouch` when given); `holds` keeps
    // those that are engine objects alive meanwhile.
    void insertSorted(std::shared_ptr<Handler> handler);
    std::vector<std::shared_ptr<Handler>> sortedSnapshot(std::vector<RefPtr<Ref>>& holds,
                                                         const Touch* claimedTouch) const;

    std::vector<std::shared_ptr<Handler>> handlers_;
    std::vector<RefPtr<Touch>> activeTouches_;
    unsigned long nextOrder_ = 0;
    bool dispatchEvents_ = true;
};

} // namespace glimbo
