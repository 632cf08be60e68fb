// The base of the full-screen screens that sit on the plaid over another: the plaid, a title ribbon
// with its caption, a close button in the top-right corner and a menu for the screen's own buttons.
// It takes every touch at its priority (its menu and its lists take theirs first), stands on the
// back-key stack while on stage, and the close button and the back key both call onClose().
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "game/app/LayerBackStack.h"

#include <string>

namespace glimbo {

class TitledScreen : public Layer, public LayerBackStackDelegate {
public:
    ~TitledScreen() override;

    virtual void onClose() = 0;

    bool onTouchBegan(Touch*) override { return true; }
    void onBackButtonPressed() override { onClose(); }
    void onEnter() override;
    void onExit() override;

protected:
    TitledScreen() = default;
    // The plaid, the title and the close button; the screen's menu and lists take the priorities
    // just below `touchPriority` (menuPriority(), listPriority()).
    void initScreen(int touchPriority, const std::string& title, const std::string& caption);
    int menuPriority() const { return getTouchPriority() - 1; }
    int listPriority() const { return getTouchPriority() - 2; }
    Menu* getMenu() const { return menu_.get(); }

private:
    RefPtr<Menu> menu_;
};

} // namespace glimbo
