// The back key reaches only the topmost open screen: screens push themselves here when they open
// and remove themselves when they close. While disabled (a transition or a modal wait) presses are
// ignored.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "engine/input/KeypadDispatcher.h"

#include <vector>

namespace glimbo {

class LayerBackStackDelegate {
public:
    virtual ~LayerBackStackDelegate() = default;
    virtual void onBackButtonPressed() = 0;
    // Pops the top entry of the stack (a screen calls it as it closes).
    void onClosed();
};

class LayerBackStack : public Ref, public KeypadDelegate {
public:
    static LayerBackStack* getInst();
    // Drops the instance (tests; the engine's services were started afresh).
    static void purgeInstance();
    ~LayerBackStack() override;

    void push(LayerBackStackDelegate* delegate);
    void remove(LayerBackStackDelegate* delegate);
    void pop();
    size_t size() const { return delegates_.size(); }
    LayerBackStackDelegate* top() const { return delegates_.empty() ? nullptr : delegates_.back(); }

    // An explicit change: in force until the next one, and it ends any timed change early.
    void setDisable(bool disable);
    // A change for `seconds`; afterwards what was in force before it comes back. Overlapping timed
    // changes extend the time and still end with the state from before the first of them.
    void setDisable(bool disable, float seconds);
    bool isDisable() const { return disable_; }

    void keyBackClicked() override;

private:
    friend class Singleton<LayerBackStack>;
    LayerBackStack();
    void onPurge();
    void revertDisableState(float);

    std::vector<LayerBackStackDelegate*> delegates_;
    bool disable_ = false;
    bool timedChangePending_ = false;
    bool stateBeforeTimedChange_ = false;
};

} // namespace glimbo
