/*
 * Puts a name on a stretched plate; create builds the parts before it passes the text to setText,
 * which needs the label and the node's width and fits later names in the same way.
 */
#include "game/social/NamePlate.h"

namespace glimbo {

namespace {
// Cream on the toffee plate, as the quest rows write on it.
constexpr Color3B kInk{247, 255, 215};
constexpr float kMargin = 20; // each side of the name
} // namespace

RefPtr<NamePlate> NamePlate::create(Size size, float fontSize, const std::string& text) {
    RefPtr<NamePlate> plate(new NamePlate());
    plate->init(size, fontSize);
    plate->setText(text);
    return plate;
}

void NamePlate::init(Size size, float fontSize) {
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    RefPtr<Scale9Sprite> plate = Scale9Sprite::create(kPlate);
    plate->setPreferredSize(size);
    plate->setAnchorPoint({0, 0});
    addChild(plate);
    label_ = LabelTTF::create("", kFont, fontSize);
    label_->setColor(kInk);
    label_->setPosition(size.width / 2, size.height / 2);
    addChild(label_);
}

void NamePlate::setText(const std::string& text) {
    label_->setString(text);
    // Back to full size first, or a short name would stay as small as the long one before it. On a
    // plate 250 wide the room is 210, so a name 300 wide gets scale 0.7.
    label_->setScale(1);
    float room = getContentSize().width - 2 * kMargin;
    float width = label_->getContentSize().width;
    if (width > room) label_->setScale(room / width);
}

} // namespace glimbo
