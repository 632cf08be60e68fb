// A button with a caption: a picture (stretched as a nine-slice to the size asked for), its pressed
// picture, and a greyed look while it is disabled, each carrying the caption in "fonts/font.fnt".
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Menu.h"

#include <string>

namespace glimbo {

class CaptionButton {
public:
    struct Look {
        std::string normal;
        std::string pressed;
        Rect capInsets;
        // Where the caption's centre sits on the button, from its bottom left.
        Vec2 captionAt;
        float captionScale = 1;
        // How far the face sinks when pressed: the caption goes with it.
        float pressedDrop = 0;
    };
    // The main action button, "all_gui/btn_2.png".
    static Look mainLook(Size size);

    static RefPtr<MenuItemSprite> create(const Look& look, Size size, const std::string& caption,
                                         MenuItem::Callback callback);
};

} // namespace glimbo
