// The pet's thought bubble; see ThinkNode.h.
#include "game/pet/ThinkNode.h"

#include "engine/action/Actions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/ui/PackedSheet.h"

#include <algorithm>

namespace glimbo {

RefPtr<ThinkNode> ThinkNode::create(Size petSize, Vec2 petScale) {
    return RefPtr<ThinkNode>(new ThinkNode(petSize, petScale));
}

// Both bubbles have their right edge a quarter of the way across the pet. The small one grows from
// its lower right corner at half height. The big one's bottom edge lies 0.3 of the small one's
// height above that, which is just on top of it at kSmallBubbleScale. A pet height of 180 puts the
// node at y -76.5, and 360 puts it at 0.
ThinkNode::ThinkNode(Size petSize, Vec2 petScale) {
    float w = petSize.width, h = petSize.height;
    setContentSize(petSize);

    small_ = PackedSheet::sprite(PackedSheet::kAroundPet, kBubble);
    small_->setAnchorPoint({1, 0});
    small_->setScale(0);
    small_->setPosition(w * 0.25f, h * 0.5f);
    addChild(small_, kBubbleZ);

    big_ = PackedSheet::sprite(PackedSheet::kAroundPet, kBubble);
    big_->setAnchorPoint({0.5f, 0.5f});
    big_->setScale(0);
    Size bigSize = big_->getContentSize();
    big_->setPosition(w * 0.25f - bigSize.width * 0.5f,
                      h * 0.5f + small_->getContentSize().height * 0.3f + bigSize.height * 0.5f);
    addChild(big_, kBubbleZ);

    setScaleX(petScale.x);
    setScaleY(petScale.y);
    // Laid out for a pet 360 high: a smaller pet's head is lower.
    setPosition(0, (h / 360 - 1) * h * 0.85f);
}

void ThinkNode::showPicture(Sprite* sprite, const char* file) {
    if (SpriteFrame* frame = PackedSheet::frame(PackedSheet::kAroundPet, file)) {
        sprite->setSpriteFrame(frame);
        return;
    }
    // Without a frame in the packed sheet the file is loaded by itself, and the rectangle is reset
    // because the old one was cut for another texture. When that fails too, the sprite keeps its
    // picture.
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return;
    sprite->setTexture(texture);
    Size size = texture->getContentSize();
    sprite->setTextureRect(Rect(0, 0, size.width, size.height));
}

void ThinkNode::showThink(const std::string& picture, float duration) {
    // A hide still waiting from the last burst would otherwise hide the new thought.
    stopAllActions();
    cracked_ = false;
    setVisible(true);

    small_->stopAllActions();
    small_->setVisible(true);
    small_->setScale(0);
    small_->runAction(ScaleTo::create(kGrowSeconds, kSmallBubbleScale));

    big_->stopAllActions();
    big_->setVisible(true);
    big_->setScale(0);
    // The last burst may have faded it to 0.
    big_->setOpacity(255);
    showPicture(big_, kBubble);
    big_->runAction(Sequence::create(DelayTime::create(kGrowSeconds), ScaleTo::create(kGrowSeconds, 1)));

    if (need_) need_->removeFromParent();
    need_ = PackedSheet::sprite(PackedSheet::kAroundPet, picture);
    Size bigSize = big_->getContentSize();
    need_->setPosition(bigSize.width * 0.5f, bigSize.height * 0.5f);
    need_->setVisible(true);
    big_->addChild(need_, -1);

    // A duration of 3 bursts at 2 s and hides at 3 s; a duration of 0.5 gives a delay of 0, not a
    // negative one.
    runAction(Sequence::create(DelayTime::create(std::max(duration - kCrackLead, 0.0f)),
                               CallFunc::create(this, &ThinkNode::crack)));
}

void ThinkNode::crack() {
    cracked_ = true;
    thinkExplosion();
    small_->stopAllActions();
    small_->setVisible(false);
    if (need_) need_->setVisible(false);
    // When the thought is interrupted early, the burst timer from showThink is still waiting and
    // would crack the bubble a second time.
    stopAllActions();
    runAction(
        Sequence::create(DelayTime::create(kHideAfterCrack), CallFunc::create(this, &ThinkNode::visible)));
}

void ThinkNode::thinkExplosion() {
    big_->stopAllActions();
    showPicture(big_, kBurst);
    big_->setScale(0);
    // The growth and the fade both end at 0.3 s, before the node is hidden.
    big_->runAction(Spawn::create(ScaleTo::create(0.3f, 1.5f),
                                  Sequence::create(DelayTime::create(0.2f), FadeOut::create(0.1f))));
}

void ThinkNode::visible() {
    setVisible(false);
}

} // namespace glimbo
