// The brightness action of SpriteWithColor.
#include "game/ui/BrightTo.h"

#include "engine/base/Log.h"
#include "game/ui/SpriteWithColor.h"

namespace glimbo {

RefPtr<BrightTo> BrightTo::create(float duration, float brightness) {
    return RefPtr<BrightTo>(new BrightTo(duration, brightness));
}

BrightTo* BrightTo::clone() const {
    // The start value is left out, since startWithTarget() reads it afresh from the sprite.
    return new BrightTo(duration_, end_);
}

BrightTo* BrightTo::reverse() const {
    return new BrightTo(duration_, start_);
}

void BrightTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A target of another type leaves sprite_ null, which turns each update() into a no-op.
    sprite_ = dynamic_cast<SpriteWithColor*>(target);
    if (!sprite_) {
        GLIMBO_WARN("BrightTo: the target is not a SpriteWithColor; nothing to brighten");
        return;
    }
    start_ = sprite_->getBrightness();
}

void BrightTo::update(float t) {
    // Linear in t: from 0.2 to 1.0, t = 0.5 sets 0.6.
    if (sprite_ && target_) sprite_->setBrightness(start_ + (end_ - start_) * t);
}

} // namespace glimbo
