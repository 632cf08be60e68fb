// What the bathroom's active items share (the tub, the shower, the soap): the catalogue record, the
// picture, and the touch rules of active room items. A touch is refused while visiting a friend; it
// must land in the item's hit area (its size grown to at least 150 each way, centred on it) and, for a
// still picture that is not always hit, on a pixel with some body (alpha above 63); then onClicked()
// decides. Each item handles the end of its touch itself.
//
// These rules stand here until the room furniture classes exist; the items then keep only what is
// their own.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/data/ItemRoomVO.h"

namespace glimbo {

class BathItem : public Layer {
public:
    static constexpr int kTouchPriority = -10;
    static constexpr float kMinHitSize = 150;
    static constexpr uint8_t kMinAlpha = 63;

    const st_ItemRoom& getRecord() const { return record_; }
    Sprite* getPicture() const { return picture_.get(); }
    // The hit area in the item's own space.
    Rect getHitArea() const;
    // Whether a touch at `local` (the item's space) may reach onClicked().
    bool hits(Vec2 local) const;

    bool onTouchBegan(Touch* touch) override;

protected:
    BathItem() = default;
    // False (logged) for an id the catalogue does not know.
    bool initWithId(int id);
    // Whether the item takes this touch.
    virtual bool onClicked(Touch* touch) = 0;
    void setAlwaysHit(bool always) { alwaysHit_ = always; }

private:
    st_ItemRoom record_;
    RefPtr<Sprite> picture_;
    bool alwaysHit_ = false;
};

} // namespace glimbo
