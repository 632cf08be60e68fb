/*
 * Builds a menu item whose normal, pressed and disabled states are separate nodes, each a
 * stretched plate with its own caption label as a child. face() makes one such plate from a Look,
 * and create() calls it three times and hands the results to the menu item. mainLook() works out
 * the caption's place from a size, so the same size has to be passed on to create().
 */
#include "game/ui/CaptionButton.h"

#include "engine/scene/Scale9Sprite.h"
#include "engine/text/LabelBMFont.h"

namespace glimbo {

namespace {
constexpr const char* kCaptionFont = "fonts/font.fnt";
constexpr Color3B kGreyed{190, 190, 190};
constexpr uint8_t kGreyedOpacity = 170;

RefPtr<Node> face(const std::string& picture, const CaptionButton::Look& look, Size size,
                  const std::string& caption, float drop) {
    RefPtr<Scale9Sprite> plate = Scale9Sprite::create(picture, look.capInsets);
    plate->setPreferredSize(size);
    plate->setAnchorPoint({0, 0});
    RefPtr<LabelBMFont> label = LabelBMFont::create(caption, kCaptionFont);
    label->setScale(look.captionScale);
    // The drop lowers the caption only; the sunken face itself comes from the pressed picture.
    label->setPosition(look.captionAt.x, look.captionAt.y - drop);
    plate->addChild(label);
    return plate;
}
} // namespace

CaptionButton::Look CaptionButton::mainLook(Size size) {
    Look look;
    look.normal = "all_gui/btn_2.png";
    look.pressed = "all_gui/btn_2_select.png";
    look.capInsets = Rect(60, 26, 60, 26);
    // The face of the picture stands on an 8 px lip.
    look.captionAt = Vec2(size.width / 2, size.height / 2 + 5);
    look.captionScale = 0.8f;
    return look;
}

RefPtr<MenuItemSprite> CaptionButton::create(const Look& look, Size size, const std::string& caption,
                                             MenuItem::Callback callback) {
    RefPtr<Node> greyed = face(look.normal, look, size, caption, 0);
    // The label is a child of the plate, so without cascading the grey tint and lower opacity
    // would stop at the plate and leave the caption bright.
    greyed->setCascadeColorEnabled(true);
    greyed->setCascadeOpacityEnabled(true);
    greyed->setColor(kGreyed);
    greyed->setOpacity(kGreyedOpacity);
    RefPtr<MenuItemSprite> button = MenuItemSprite::create(
        face(look.normal, look, size, caption, 0).get(),
        face(look.pressed, look, size, caption, look.pressedDrop).get(), greyed.get(), std::move(callback));
    button->setContentSize(size);
    return button;
}

} // namespace glimbo
