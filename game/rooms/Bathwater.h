// The kitchen's two pieces that only make a sound: the sink (kitchen type 3), whose tap is in its upper
// half, so only a touch there is taken, and the cooker (type 4), which takes a touch anywhere on it.
// A tap on either plays its sound.
#pragma once

#include "game/rooms/BaseItemActive.h"

namespace glimbo {

class Bathwater : public BaseItemActive {
public:
    static constexpr int kType = 3;

    static RefPtr<Bathwater> create(int id) { return make<Bathwater>(id, false); }

    // Whether a point of the item's own space lies in its upper half, measured from its anchor.
    bool acceptsPoint(Vec2 local) const;

protected:
    friend class BaseRoomItem;
    Bathwater() = default;
    bool onClicked(Touch* touch) override { return acceptsPoint(convertTouchToNodeSpace(touch)); }
};

class Closetbowl : public BaseItemActive {
public:
    static constexpr int kType = 4;

    static RefPtr<Closetbowl> create(int id) { return make<Closetbowl>(id, false); }

protected:
    friend class BaseRoomItem;
    Closetbowl() = default;
    bool onClicked(Touch*) override { return true; }
};

} // namespace glimbo
