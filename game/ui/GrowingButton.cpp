/*
 * Pairs a plain sprite with a scaled copy of the same picture in a holder node, and hands both
 * looks to MenuItemSprite with the callback.
 */
#include "game/ui/GrowingButton.h"

#include "engine/scene/Sprite.h"
#include "game/ui/PackedSheet.h"

namespace glimbo {

RefPtr<MenuItemSprite> GrowingButton::create(const std::string& picture, MenuItem::Callback callback) {
    return MenuItemSprite::create(Sprite::create(picture).get(), pressedPicture(picture).get(),
                                  std::move(callback));
}

RefPtr<Node> GrowingButton::pressedPicture(const std::string& picture) {
    RefPtr<Sprite> bigger = PackedSheet::sprite(PackedSheet::kHud, picture);
    RefPtr<Node> pressed = Node::create();
    // With no picture the holder comes back empty and without a size, never null.
    if (!bigger) return pressed;
    Size size = bigger->getContentSize();
    pressed->setContentSize(size);
    bigger->setAnchorPoint({0.5f, 0.5f});
    bigger->setPosition(size.width / 2, size.height / 2);
    bigger->setScale(kPressedScale);
    pressed->addChild(bigger);
    return pressed;
}

} // namespace glimbo
