// The house's status bar, coin and candy counters and menu buttons are frames of one packed sheet
// (content/sheets/all_gui/hud.json), so the HUD over a room draws in a few batches instead of one
// texture a picture. Every picture keeps its own file too, for the screens that show it alone.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <string>

namespace glimbo {

class Scale9Sprite;
class Sprite;

class HudSheet {
public:
    static constexpr const char* kSheet = "all_gui/hud.plist";

    // The picture named as its file ("static/all_gui/x.png" or "all_gui/x.png") from the sheet, which
    // is loaded on first use; a picture the sheet does not hold comes from its own file.
    static RefPtr<Sprite> sprite(const std::string& picture);
    static RefPtr<Scale9Sprite> nineSlice(const std::string& picture, const Rect& capInsets);
};

} // namespace glimbo
