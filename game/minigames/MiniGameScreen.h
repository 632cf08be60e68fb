// What the frame's screens over a game share (the start, end and pause screens): a shade of black
// over the visible area that takes every touch their own buttons leave, a place on the back-key
// stack, and the controller they answer to.
#pragma once

#include "engine/scene/Layer.h"
#include "game/app/LayerBackStack.h"

#include <cstdint>

namespace glimbo {

class BaseMiniGameController;

class MiniGameScreen : public LayerColor, public LayerBackStackDelegate {
public:
    // On the back-key stack for the screen's whole life, or only while it is on stage.
    enum class BackKey { WhileAlive, WhileOnStage };

    ~MiniGameScreen() override;

    virtual void setController(BaseMiniGameController* controller) { controller_ = controller; }
    BaseMiniGameController* getController() const { return controller_; }

    bool onTouchBegan(Touch*) override { return true; }
    void onEnter() override;
    void onExit() override;

protected:
    MiniGameScreen(uint8_t shade, BackKey backKey);
    // Covers the visible area and takes touches at `touchPriority`.
    void initScreen(int touchPriority);
    // The player leaves the game from this screen (Close, Quit or the back key).
    void leaveGame();

    BaseMiniGameController* controller_ = nullptr; // the controller holds its screens

private:
    BackKey backKey_;
};

} // namespace glimbo
