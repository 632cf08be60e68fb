// The shade and framed panel of the progress windows.
#include "game/progress/ModalWindow.h"

#include "engine/scene/Director.h"
#include "game/app/LayerBackStack.h"
#include "game/sound/SoundManager.h"
#include "game/ui/DailyBackground.h"

namespace glimbo {

// `closed` is the caller's own flag and is set before anything else, so a second call returns
// false without touching the stack or playing the sound again.
bool ModalWindow::closeOnce(Layer& screen, bool& closed, LayerBackStackDelegate* onBackStack) {
    if (closed) return false;
    closed = true;
    if (onBackStack) LayerBackStack::getInst()->remove(onBackStack);
    SoundManager::getInstance()->btnClick();
    screen.setTouchEnabled(false);
    // Must be taken before removeFromParent, which may drop the last other reference to the
    // screen.
    RefPtr<Layer> keep(&screen);
    screen.removeFromParent(true);
    return true;
}

// The shade goes in ahead of the panel. `panel_` is set only on success, so a caller that gets
// false must not use it.
bool ModalWindow::initWindow(int touchPriority, Size panelSize, Vec2 panelAt, int panelZOrder,
                             uint8_t shadeOpacity) {
    initOnTop(touchPriority);
    Size win = Director::getInstance()->getWinSize();
    addChild(LayerColor::create({0, 0, 0, shadeOpacity}, win.width, win.height));
    RefPtr<DailyBackground> panel = DailyBackground::create(panelSize, true);
    if (!panel) return false;
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(panelAt);
    addChild(panel, panelZOrder);
    panel_ = panel.get();
    return true;
}

} // namespace glimbo
