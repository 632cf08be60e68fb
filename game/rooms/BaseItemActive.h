// Furniture that reacts to the finger (the hall's picture, sofa and television, the bedroom lamp, and the
// kitchen's and bathroom's working pieces). An active item takes a touch, one at a time, at priority -10
// (after the pet and the room view) and swallows it, when all of these hold:
//   - the player is not visiting a friend;
//   - the touch lies in the hit area: the item's size grown to at least 150 x 150, centred on it, so
//     small pieces are easy to hit;
//   - the picture is drawn under the touch (alpha 64 or more), for still items; animated items, items
//     set always-hit, the lamp, the shower and the soap skip this test. A touch where the grown area
//     reaches past the picture finds no pixel there and is refused, so it reaches what lies below;
//   - onClicked answers true.
// When the touch ends, onTouchFinished runs; by default a tap (the finger lifted within 20 px of where it
// went down) plays the item's own sound, "sounds/<record's sound>.mp3". A cancelled touch finishes
// as one that is not a tap.
#pragma once

#include "engine/input/Touch.h"
#include "game/rooms/Furniture.h"

#include <cstdint>

namespace glimbo {

class BaseItemActive : public Furniture {
public:
    static constexpr int kTouchPriority = -10;
    static constexpr float kMinHitSide = 150;
    static constexpr uint8_t kMinAlpha = 64;
    static constexpr float kTapSlop = 20;

    // The rectangle in the item's own space (origin at its bottom-left corner) that takes touches.
    Rect getHitArea() const;
    // Whether the touch of a tap ended close enough to where it began.
    static bool isTap(const Touch* touch);

    void setAlwaysHit(bool alwaysHit) { alwaysHit_ = alwaysHit; }
    bool isAlwaysHit() const { return alwaysHit_; }
    // Whether the picture's pixels decide where the item is hit.
    bool isPixelTested() const;
    // The alpha of the picture under a point of the item; 0 anywhere outside the picture.
    uint8_t alphaAt(Vec2 local) const;
    const Touch* getTouchInProgress() const { return touch_.get(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    BaseItemActive() = default;
    bool initData(const st_ItemRoom& record, bool colorAdjustable) override;
    // Whether the item takes this touch (already inside its area and its picture).
    virtual bool onClicked(Touch* touch) = 0;
    // The end of a touch the item took; `tapped` when it was a tap.
    virtual void onTouchFinished(Touch* touch, bool tapped);
    // The item's own sound, once.
    void playItemSound() const;

private:
    void finish(Touch* touch, bool cancelled);

    RefPtr<Touch> touch_;
    bool alwaysHit_ = false;
};

} // namespace glimbo
