// Pictures the game draws many of at once are also packed into sheets (content/sheets/), so they share
// one texture and draw in one batch: the house's HUD (status bar, counters, menu buttons) and the
// pictures around the pet (its shadow and thought bubbles). Every picture keeps its own file too, for
// the screens that show it alone.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <string>

namespace glimbo {

class Scale9Sprite;
class Sprite;
class SpriteFrame;

class PackedSheet {
public:
    static constexpr const char* kHud = "all_gui/hud.plist";
    static constexpr const char* kAroundPet = "Pet_Skeleton/around_pet.plist";

    // The frame of `picture` (named as its file: "static/all_gui/x.png" or "all_gui/x.png") in `sheet`,
    // which is loaded on first use; null when the sheet does not hold it.
    static SpriteFrame* frame(const char* sheet, const std::string& picture);
    // The picture from the sheet, or from its own file when the sheet does not hold it.
    static RefPtr<Sprite> sprite(const char* sheet, const std::string& picture);
    static RefPtr<Scale9Sprite> nineSlice(const char* sheet, const std::string& picture,
                                          const Rect& capInsets);
};

} // namespace glimbo
