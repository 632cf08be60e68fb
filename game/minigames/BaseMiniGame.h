// The play layer of a mini-game: the game's own scene, with the frame's pause button in the top-right
// corner and the score and coins of the run in play.
//
// A game with rules hands its model over with setModel(): from then on the frame seeds the model as
// each run starts, steps it with the frame time while the run is in play (never while paused or once
// it is ending), calls onModelStepped() so the game can draw it, and ends the run with the model's
// score and coins once the model says it is over, after getEndDelay() seconds.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "game/app/LayerBackStack.h"

#include <string>
#include <vector>

namespace glimbo {

class BaseMiniGameController;
class MiniGameModel;

// An item the player takes into a run.
struct ItemInGame {
    int itemId = 0;
    bool flag = false;
    std::string icon;
};

class BaseMiniGame : public Layer, public LayerBackStackDelegate {
public:
    static constexpr int kTouchPriority = -1490;
    static constexpr int kPauseMenuPriority = -1491;
    static constexpr int kPauseMenuZOrder = 1000;
    static constexpr const char* kButton = "all_gui/minigame/button.png";
    static constexpr const char* kButtonPressed = "all_gui/minigame/button_select.png";
    static constexpr const char* kPauseIcon = "all_gui/minigame/icon_pause.png";
    static constexpr float kPauseButtonScale = 0.5f;
    static constexpr float kPauseIconScale = 1.8f;
    static constexpr float kPauseButtonInset = 10;

    ~BaseMiniGame() override;

    // ---- What a game fills in
    // Builds the game's scene, once, at the end of the layer's own set-up.
    virtual void initGameData() = 0;
    virtual void onPause() = 0;
    virtual void onResume() = 0;
    virtual void onStartGame() = 0;
    virtual void onRestartGame() = 0;
    virtual void onExitGame() = 0;
    // Puts a failed run back into play (no flow of the frame calls it).
    virtual void setContinueGame() = 0;
    void onBackButtonPressed() override;

    void setController(BaseMiniGameController* controller) { controller_ = controller; }
    BaseMiniGameController* getController() const { return controller_; }

    void setBtnPauseVisible(bool visible);
    bool isBtnPauseVisible() const;
    MenuItem* getPauseButton() const { return pauseButton_.get(); }
    Menu* getItemMenu() const { return itemMenu_.get(); }
    // Empties the start-up items and the item menu.
    void clearItem();
    void setItemsStartUp(const std::vector<ItemInGame>& items) { itemsStartUp_ = items; }
    const std::vector<ItemInGame>& getItemsStartUp() const { return itemsStartUp_; }

    int getScore() const { return score_; }
    int getCoins() const { return coins_; }
    void setScore(int score) { score_ = score; }
    void setCoins(int coins) { coins_ = coins; }
    // Ends the run with its score and coins.
    void endGame();

    // ---- The model, if the game has one
    MiniGameModel* getModel() const { return model_; }
    // The controller calls it as each run starts: a fresh model from `seed`.
    void startModel(long seed);

protected:
    BaseMiniGame();
    // The frame's set-up: the pause button, the item menu, then the game's initGameData().
    bool initGame();
    // The model is the game's (usually a member); it must outlive the layer's updates.
    void setModel(MiniGameModel* model);
    // After each frame that moved the model on.
    virtual void onModelStepped() {}
    // How long an over run shows before the end screen.
    virtual float getEndDelay() const { return 0; }
    void update(float dt) override;

    int score_ = 0;
    int coins_ = 0;

private:
    BaseMiniGameController* controller_ = nullptr; // the controller holds this layer
    RefPtr<Menu> pauseMenu_;
    RefPtr<MenuItem> pauseButton_;
    RefPtr<Menu> itemMenu_;
    std::vector<ItemInGame> itemsStartUp_;
    MiniGameModel* model_ = nullptr;
};

} // namespace glimbo
