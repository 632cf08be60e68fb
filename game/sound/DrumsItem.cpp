// The drum pad: its picture, the round hit test and the bounce.
//
// The bounce runs on the picture, so a new tap stops the bounce still running there before starting
// its own; otherwise two bounces would fight over the picture's scale.
#include "game/sound/DrumsItem.h"

#include "engine/action/Actions.h"
#include "game/sound/SoundManager.h"

namespace glimbo {

RefPtr<DrumsItem> DrumsItem::create(const std::string& image, const std::string& sound, float scale) {
    return RefPtr<DrumsItem>(new DrumsItem(image, sound, scale));
}

DrumsItem::DrumsItem(const std::string& image, std::string sound, float scale)
    : sprite_(Sprite::create(image)), sound_(std::move(sound)), scale_(scale) {
    Size picture = sprite_->getContentSize();
    setContentSize(Size(picture.width * scale, picture.height * scale));
    setIgnoreAnchorPointForPosition(false);
    sprite_->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite_->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    sprite_->setScale(scale);
    addChild(sprite_.get());
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
}

bool DrumsItem::onTouchBegan(Touch* touch) {
    Vec2 local = convertToNodeSpace(touch->getLocation());
    Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    float dx = local.x - centre.x, dy = local.y - centre.y;
    float radius = 0.95f * getContentSize().width / 2;
    if (dx * dx + dy * dy >= radius * radius) return false;
    play();
    return true;
}

void DrumsItem::play() {
    sprite_->stopActionByTag(kBounceTag);
    RefPtr<Sequence> bounce =
        Sequence::create(ScaleTo::create(0.08f, scale_ * 1.1f).get(), ScaleTo::create(0.15f, scale_).get());
    bounce->setTag(kBounceTag);
    sprite_->runAction(bounce.get());
    SoundManager::getInstance()->playSound(sound_, 0);
}

} // namespace glimbo
