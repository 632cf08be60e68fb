/*
 * Passes each change of a menu button's state on to a listener. A press or release goes to the
 * base class first and then to the listener, while an activation is reported before the base class
 * handles it.
 */
#include "game/shop/BtnShopPet.h"

namespace glimbo {

RefPtr<BtnShopPet> BtnShopPet::create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                      Callback callback, StateListener listener) {
    RefPtr<BtnShopPet> button(new BtnShopPet());
    button->setNormalImage(normal);
    button->setSelectedImage(selected);
    button->setCallback(std::move(callback));
    button->listener_ = std::move(listener);
    return button;
}

void BtnShopPet::selected() {
    MenuItemSprite::selected();
    if (listener_) listener_(kPressed);
}

void BtnShopPet::unselected() {
    MenuItemSprite::unselected();
    if (listener_) listener_(kReleased);
}

void BtnShopPet::activate() {
    if (listener_) listener_(kActivated);
    MenuItemSprite::activate();
}

} // namespace glimbo
