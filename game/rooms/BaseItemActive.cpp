// Active room items: the touch rules every working piece of furniture shares.
#include "game/rooms/BaseItemActive.h"

#include "engine/input/Touch.h"
#include "game/rooms/RoomNavigator.h"
#include "game/sound/SoundManager.h"

#include <algorithm>

namespace glimbo {

namespace {
// The lamp, the shower and the soap take any touch inside their hit area.
bool takesAnyTouchInArea(int type) {
    return type == 47 || type == 62 || type == 67;
}
} // namespace

bool BaseItemActive::initData(const st_ItemRoom& record, bool colorAdjustable) {
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return Furniture::initData(record, colorAdjustable);
}

Rect BaseItemActive::getHitArea() const {
    Size size = getContentSize();
    float w = std::max(size.width, kMinHitSide), h = std::max(size.height, kMinHitSide);
    return {{(size.width - w) / 2, (size.height - h) / 2}, {w, h}};
}

bool BaseItemActive::isTap(const Touch* touch) {
    return touch->getLocation().distance(touch->getStartLocation()) <= kTapSlop;
}

bool BaseItemActive::isPixelTested() const {
    return !alwaysHit_ && !isAnimated() && !takesAnyTouchInArea(getType());
}

uint8_t BaseItemActive::alphaAt(Vec2 local) const {
    // The sprite lies at the item's origin at its own size, so a point of the item is a point of the
    // sprite. Its alpha mask (made from the picture at the first touch) answers 0 outside the picture,
    // where the grown hit area reaches past a small one, and reads nothing there.
    const Sprite* sprite = getSprite();
    return sprite ? sprite->alphaAt(local) : 0;
}

bool BaseItemActive::onTouchBegan(Touch* touch) {
    if (touch_) return false;
    if (RoomNavigator* house = RoomNavigator::getInst(); house && house->isVisiting()) return false;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!getHitArea().containsPoint(local)) return false;
    if (isPixelTested() && alphaAt(local) < kMinAlpha) return false;
    if (!onClicked(touch)) return false;
    touch_ = touch;
    return true;
}

void BaseItemActive::onTouchEnded(Touch* touch) {
    finish(touch, false);
}

void BaseItemActive::onTouchCancelled(Touch* touch) {
    finish(touch, true);
}

void BaseItemActive::finish(Touch* touch, bool cancelled) {
    if (touch != touch_.get()) return;
    RefPtr<Touch> ended = std::move(touch_);
    onTouchFinished(ended.get(), !cancelled && isTap(ended.get()));
}

void BaseItemActive::onTouchFinished(Touch*, bool tapped) {
    if (tapped) playItemSound();
}

void BaseItemActive::playItemSound() const {
    if (!record_.sound.empty())
        SoundManager::getInstance()->playSound(st_SoundPath::roomItem(record_.sound), 0);
}

} // namespace glimbo
