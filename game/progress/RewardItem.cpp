// A reward's picture with its count; see RewardItem.h.
#include "game/progress/RewardItem.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace glimbo {

namespace {
// The sum for both ends, 12 on each side of a centred number.
constexpr float kBadgePadding = 24; // the badge's rounded ends around the number
} // namespace

RefPtr<RewardItem> RewardItem::create(const std::string& picture, int count, Style style) {
    RefPtr<RewardItem> item(new RewardItem());
    if (!item->init(picture, count, style)) {
        GLIMBO_WARN("no reward picture %s", picture.c_str());
        return nullptr;
    }
    return item;
}

// The item's size is the picture's alone. The badge is centred on its top right corner and the
// number beside it starts past its right edge, so both reach outside that size, which a layout has
// to allow for. The label is made empty in either style and filled by setCount at the end.
bool RewardItem::init(const std::string& picture, int count, Style style) {
    icon_ = Sprite::create(picture);
    if (!icon_) return false;
    Size size = icon_->getContentSize();
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    icon_->setPosition(size.width / 2, size.height / 2);
    addChild(icon_);
    if (style == Style::Badge) {
        label_ = LabelBMFont::create("", "fonts/font.fnt");
        badge_ = Scale9Sprite::create(kBadge);
        if (badge_) {
            badge_->setAnchorPoint({0.5f, 0.5f});
            badge_->setPosition(size.width, size.height);
            addChild(badge_, 1);
        }
        label_->setPosition(size.width, size.height);
        addChild(label_, 2);
    } else {
        label_ = LabelBMFont::create("", "fonts/font_fotuna.fnt");
        label_->setAnchorPoint({0, 0.5f});
        label_->setScale(kBesideScale);
        label_->setColor(kBesideColor);
        label_->setPosition(size.width + kBesideGap, size.height / 2);
        addChild(label_, 1);
    }
    setCount(count);
    return true;
}

void RewardItem::setCount(int count) {
    count_ = count;
    label_->setString(std::to_string(count));
    // There is no badge in the beside style, or when its picture is missing. The text is set first
    // because the width is measured from it: a number 60 wide asks for 84, and a short one falls
    // back to kBadgeMinWidth. Only the width stretches; the height stays the picture's own.
    if (badge_) {
        Size original = badge_->getOriginalSize();
        float width = std::max(kBadgeMinWidth, label_->getContentSize().width + kBadgePadding);
        badge_->setPreferredSize({width, original.height});
    }
}

} // namespace glimbo
