/*
 * Ties a screen's place on the back-key stack to its lifetime or to its time on stage, and hands
 * leaving over to the controller. A subclass must call initScreen(), which sizes the screen, turns
 * touches on and, for WhileAlive, makes the only push.
 */
#include "game/minigames/MiniGameScreen.h"

#include "engine/scene/Director.h"
#include "game/minigames/BaseMiniGameController.h"
#include "game/sound/SoundManager.h"

namespace glimbo {

MiniGameScreen::MiniGameScreen(uint8_t shade, BackKey backKey)
    : LayerColor(Color4B{0, 0, 0, shade}, Director::getInstance()->getWinSize()), backKey_(backKey) {}

MiniGameScreen::~MiniGameScreen() {
    LayerBackStack::getInst()->remove(this);
}

void MiniGameScreen::initScreen(int touchPriority) {
    setContentSize(Director::getInstance()->getVisibleSize());
    setTouchPriority(touchPriority);
    setTouchEnabled(true);
    if (backKey_ == BackKey::WhileAlive) LayerBackStack::getInst()->push(this);
}

void MiniGameScreen::onEnter() {
    LayerColor::onEnter();
    if (backKey_ == BackKey::WhileOnStage) LayerBackStack::getInst()->push(this);
}

void MiniGameScreen::onExit() {
    if (backKey_ == BackKey::WhileOnStage) LayerBackStack::getInst()->remove(this);
    LayerColor::onExit();
}

void MiniGameScreen::leaveGame() {
    SoundManager::getInstance()->btnClick();
    // Off the stack before exitGame(), so the back key cannot reach a screen that is on its way
    // out.
    LayerBackStack::getInst()->remove(this);
    RefPtr<MiniGameScreen> keep(this); // leaving lets the controller, and with it this screen, go
    if (controller_) controller_->exitGame();
}

} // namespace glimbo
