// The touch rules of the bathroom's active items.
#include "game/rooms/BathItem.h"

#include "engine/base/Log.h"
#include "game/rooms/RoomNavigator.h"

#include <algorithm>

namespace glimbo {

// An unknown id leaves before the picture is made, so picture_ stays null. hits() reads picture_,
// so an item that got false here must be dropped.
bool BathItem::initWithId(int id) {
    record_ = ItemRoomVO::getIns()->getDataById(id); // with its sound
    if (record_.id < 0) return false;
    picture_ = Sprite::create(ItemRoomVO::getIns()->getFilePathPNG(id));
    picture_->setAnchorPoint({0, 0});
    addChild(picture_);
    setContentSize(picture_->getContentSize());
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(record_.anchor);
    setPosition(record_.position);
    setLocalZOrder(record_.zOrder);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

Rect BathItem::getHitArea() const {
    Size size = getContentSize();
    // A small side grows evenly about the centre: a 100 x 200 item gives w 150 and h 200, so x is
    // -25 and y is 0.
    float w = std::max(size.width, kMinHitSize), h = std::max(size.height, kMinHitSize);
    return {(size.width - w) / 2, (size.height - h) / 2, w, h};
}

bool BathItem::hits(Vec2 local) const {
    if (!getHitArea().containsPoint(local)) return false;
    // The picture sits at the item's origin, so `local` needs no shift. Alpha 64 passes and 63
    // does not.
    return alwaysHit_ || picture_->alphaAt(local) > kMinAlpha;
}

bool BathItem::onTouchBegan(Touch* touch) {
    if (RoomNavigator* house = RoomNavigator::getInst(); house && house->isVisiting()) return false;
    return hits(convertTouchToNodeSpace(touch)) && onClicked(touch);
}

} // namespace glimbo
