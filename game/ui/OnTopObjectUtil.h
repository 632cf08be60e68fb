// A full-screen layer that claims every touch that begins anywhere, so nothing under it can be
// touched while it is on stage. Its own buttons sit in a menu with a lower priority number.
#pragma once

#include "engine/scene/Layer.h"

namespace glimbo {

class OnTopObjectUtil : public Layer {
public:
    static constexpr int kTouchPriority = -100000;

    static RefPtr<OnTopObjectUtil> create(int touchPriority = kTouchPriority);

    bool onTouchBegan(Touch*) override { return true; }

protected:
    OnTopObjectUtil() = default;
    // Full window, touches on, one at a time, swallowed.
    void initOnTop(int touchPriority);
};

} // namespace glimbo
