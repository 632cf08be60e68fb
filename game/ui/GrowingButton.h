// The house's round buttons press by growing: the pressed look is the same picture at 1.1 about
// its centre, in a holder of the picture's size so the button's touch area stays the same. The
// pictures come from the HUD's packed sheet when it holds them (PackedSheet).
#pragma once

#include "engine/scene/Menu.h"

#include <string>

namespace glimbo {

class GrowingButton {
public:
    static constexpr float kPressedScale = 1.1f;

    static RefPtr<MenuItemSprite> create(const std::string& picture, MenuItem::Callback callback);
    // The pressed look alone, for a button class of its own.
    static RefPtr<Node> pressedPicture(const std::string& picture);
};

} // namespace glimbo
