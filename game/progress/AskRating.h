// The one-time request to rate the game, shown when the player closes the level-up screen of level
// 5: five stars on a framed panel with "Rate" and "Not now". "Rate" asks the host to open the game's
// store page. The window is deliberately not on the back-key stack: the player answers it with a
// button.
#pragma once

#include "engine/scene/Menu.h"
#include "game/progress/ModalWindow.h"

#include <string>

namespace glimbo {

class AskRating : public ModalWindow {
public:
    static constexpr const char* kStorePage =
        "https://play.example.org/store/apps/details?id=org.glimbo.nibby";
    static constexpr Size kPanelSize{633, 483};
    static constexpr int kTouchPriority = -2000;
    static constexpr int kZOrderInScene = 1000;
    static constexpr const char* kStar = "all_gui/bg_Level.png";

    static RefPtr<AskRating> create();
    // The panel spins in and settles.
    void show();

    void onRate(MenuItem* item);
    void onCancel(MenuItem* item);

    MenuItem* getRateButton() const { return rate_.get(); }
    MenuItem* getCancelButton() const { return cancel_.get(); }

private:
    AskRating() = default;
    bool init();
    RefPtr<MenuItemSprite> addButton(const char* key, const char* fallback, float x,
                                     MenuItem::Callback callback);
    void close();

    RefPtr<Menu> menu_;
    RefPtr<MenuItemSprite> rate_, cancel_;
    bool closed_ = false;
};

} // namespace glimbo
