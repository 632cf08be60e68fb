// The base of the small progress windows (settings, rating request): a darkened screen that takes
// every touch at the window's priority, and the framed panel with its ornaments in the middle.
#pragma once

#include "game/ui/OnTopObjectUtil.h"

#include <string>

namespace glimbo {

class LayerBackStackDelegate;

class ModalWindow : public OnTopObjectUtil {
public:
    // Takes a screen away once, whichever way out the player took: off the back-key stack (when it
    // is on it), the button sound, no more touches, off the stage. The screen lives until the call
    // returns, as the button that closed it may still be running. False when it was closed already.
    static bool closeOnce(Layer& screen, bool& closed, LayerBackStackDelegate* onBackStack = nullptr);

    Node* getPanel() const { return panel_.get(); }

protected:
    ModalWindow() = default;
    static constexpr uint8_t kShadeOpacity = 160;

    // The shade and the panel (anchored at its centre, at `panelAt`); false without a panel.
    bool initWindow(int touchPriority, Size panelSize, Vec2 panelAt, int panelZOrder,
                    uint8_t shadeOpacity = kShadeOpacity);

    RefPtr<Node> panel_;
};

} // namespace glimbo
