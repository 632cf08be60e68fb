/*
 * Builds a heart with a number to its right and shrinks the number whenever a new text would be
 * too wide.
 */
#include "game/social/LikeCount.h"

#include "engine/scene/Sprite.h"

namespace glimbo {

RefPtr<LikeCount> LikeCount::create(float heartScale, float textScale, float widest) {
    RefPtr<LikeCount> count(new LikeCount());
    count->textScale_ = textScale;
    count->widest_ = widest;
    count->init(heartScale);
    return count;
}

void LikeCount::init(float heartScale) {
    RefPtr<Sprite> heart = Sprite::create(kHeart);
    heart->setScale(heartScale);
    addChild(heart);
    label_ = LabelBMFont::create("", "fonts/font.fnt");
    label_->setAnchorPoint({0, 0.5f});
    label_->setPosition(heart->getContentSize().width * heartScale * 0.5f + 6, 2);
    addChild(label_);
}

void LikeCount::setText(const std::string& text) {
    label_->setString(text);
    float width = label_->getContentSize().width * textScale_;
    // A label 400 wide at scale 0.75 takes 300; with widest_ 150 the scale becomes 0.375. Zero
    // means no limit.
    label_->setScale(widest_ > 0 && width > widest_ ? textScale_ * widest_ / width : textScale_);
}

} // namespace glimbo
