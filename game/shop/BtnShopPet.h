// A pet shop button that tells its owner each change of its state, so the shop can keep a swipe
// from starting under a pressed button.
#pragma once

#include "engine/scene/Menu.h"

#include <functional>

namespace glimbo {

class BtnShopPet : public MenuItemSprite {
public:
    enum State { kReleased = 0, kActivated = 1, kPressed = 2 };
    using StateListener = std::function<void(int state)>;

    static RefPtr<BtnShopPet> create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                     Callback callback, StateListener listener);

    void selected() override;
    void unselected() override;
    void activate() override;

private:
    BtnShopPet() = default;
    StateListener listener_;
};

} // namespace glimbo
