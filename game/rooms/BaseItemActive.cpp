// Active room items: the touch rules every working piece of furniture shares.
#include "game/rooms/BaseItemActive.h"

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/Image.h"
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
    if (record.anim == 0) {
        picture_ = Image::create();
        if (!picture_->initWithImageFile(ItemRoomVO::getFilePath(record))) {
            GLIMBO_WARN("room item %d: its picture cannot be read; touches on it are refused", record.id);
            picture_ = nullptr;
        }
    }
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
    // Rows count from the top of the picture, so the bottom row (0 <= y < 1) is row height - 1. A point
    // outside the picture, where the grown hit area reaches past a small one, reads nothing.
    if (!picture_) return 0;
    auto width = static_cast<float>(picture_->getWidth()), height = static_cast<float>(picture_->getHeight());
    if (!(local.x >= 0 && local.x < width && local.y >= 0 && local.y < height)) return 0;
    int column = static_cast<int>(local.x);
    int row = picture_->getHeight() - 1 - static_cast<int>(local.y);
    return picture_->getPixel(column, row).a;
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
