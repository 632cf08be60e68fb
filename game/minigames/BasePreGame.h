// The start screen of a visit: the game's name, its best score on the score plate, the friends'
// scores when they are known, and the Close and Start buttons over the darkened game.
//
// It is shown once a visit: starting the first run takes it off the controller, which lets it go.
#pragma once

#include "engine/scene/Menu.h"
#include "engine/text/LabelBMFont.h"
#include "game/minigames/BaseMiniGame.h"
#include "game/minigames/MiniGameScreen.h"
#include "game/social/ChallengeInfo.h"

#include <vector>

namespace glimbo {

class BasePreGame : public MiniGameScreen {
public:
    static constexpr int kTouchPriority = -1545;
    static constexpr int kMenuPriority = -1550;
    static constexpr const char* kScorePlate = "all_gui/minigame/scrore_bg.png";
    static constexpr const char* kPlayIcon = "all_gui/minigame/icon_play.png";
    static constexpr const char* kClose = "all_gui/btn_close.png";
    static constexpr const char* kClosePressed = "all_gui/btn_close_select.png";
    static constexpr float kPlateScale = 0.7f;
    static constexpr float kPlateBelowTop = 200;
    static constexpr float kBestLabelScale = 1.43f;
    static constexpr float kCloseScale = 1.9f;
    static constexpr float kButtonsApart = 25; // each side of the centre

    // The game's items for the start screen, if it has any.
    virtual void initGameData() = 0;
    void onBackButtonPressed() override;

    // Links the screen to its controller and shows that game's best score and friends.
    void setController(BaseMiniGameController* controller) override;
    void updateDataFriends();
    void startGame(bool challenge);
    void onStartButtonClicked();
    void onQuitButtonClicked();

    MenuItem* getStartButton() const { return start_.get(); }
    MenuItem* getCloseButton() const { return close_.get(); }
    LabelBMFont* getBestLabel() const { return bestLabel_.get(); }
    Node* getFriendScores() const { return friendScores_.get(); }

protected:
    BasePreGame();
    // The layout for the screen's shape, then the game's initGameData().
    bool initPreGame();

    std::vector<ItemInGame> items_;
    str_ChallengeInfo challenge_; // a challenge the player takes up here

private:
    RefPtr<LabelBMFont> title_;
    RefPtr<LabelBMFont> bestLabel_;
    RefPtr<Menu> menu_;
    RefPtr<MenuItem> start_;
    RefPtr<MenuItem> close_;
    RefPtr<Node> friendScores_;
};

} // namespace glimbo
