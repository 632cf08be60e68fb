// The kitchen's refrigerator (kitchen furniture type 2), a working piece of furniture: a tap on its doors
// plays its sound. Its feet, the lowest sixth of its height measured from its anchor, take no touch.
#pragma once

#include "game/rooms/BaseItemActive.h"

namespace glimbo {

class Refrigerator : public BaseItemActive {
public:
    static constexpr int kType = 2;

    // Null (logged) when the record or its picture is missing.
    static RefPtr<Refrigerator> create(int id) { return make<Refrigerator>(id, false); }

    // Whether a point of the item's own space lies above its feet.
    bool acceptsPoint(Vec2 local) const;

protected:
    friend class BaseRoomItem;
    Refrigerator() = default;
    bool onClicked(Touch* touch) override { return acceptsPoint(convertTouchToNodeSpace(touch)); }
};

} // namespace glimbo
