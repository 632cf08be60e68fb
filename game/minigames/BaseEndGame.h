// The end screen of a run: the best score with its cup, the run's score, the coins it earned, and
// the Play again and Close buttons, on a framed panel that springs open over the darkened game.
#pragma once

#include "engine/scene/Menu.h"
#include "engine/text/LabelBMFont.h"
#include "game/minigames/MiniGameScreen.h"

#include <string>

namespace glimbo {

class BaseEndGame : public MiniGameScreen {
public:
    static constexpr int kTouchPriority = -1550;
    static constexpr int kMenuPriority = -1555;
    static constexpr Size kPortraitPanel{730, 750};
    static constexpr Size kLandscapePanel{730, 550};
    // The portrait layout is drawn on this area, scaled to the visible height.
    static constexpr Size kPortraitArea{960, 1280};
    static constexpr const char* kPricePlate = "all_gui/shop/bg_gia.png";
    static constexpr const char* kCoinIcon = "all_gui/icon_coin.png";
    static constexpr const char* kCupIcon = "all_gui/minigame/icon_cup.png";
    static constexpr const char* kReplayIcon = "all_gui/minigame/icon_replay.png";
    static constexpr float kCloseScale = 1.957f;

    virtual void initGameData() = 0;
    void onBackButtonPressed() override;
    // "m_1" with the score, and "m_0" with the best.
    virtual std::string getScoreString() const;
    virtual std::string getHighScoreString() const;

    // Fills the screen for a run that just ended; `gold` is the coins earned, `rewardB` and `rewardC`
    // the challenge's further rewards (0 outside a challenge).
    void show(int score, int best, int gold, int rewardB, int rewardC);
    void onPlayAgainButtonClicked();
    void onQuitButtonClicked();

    int getScore() const { return score_; }
    int getBest() const { return best_; }
    int getGold() const { return gold_; }
    Node* getPanel() const { return panel_.get(); }
    LabelBMFont* getScoreLabel() const { return scoreLabel_.get(); }
    LabelBMFont* getBestLabel() const { return bestLabel_.get(); }
    LabelBMFont* getCoinLabel() const { return coinLabel_.get(); }
    MenuItem* getPlayAgainButton() const { return playAgain_.get(); }
    MenuItem* getCloseButton() const { return close_.get(); }

protected:
    BaseEndGame();
    // The layout for the screen's shape, then the game's initGameData().
    bool initEndGame();

private:
    RefPtr<Node> panel_;
    RefPtr<Node> sideBySide_; // landscape: the coins' plate beside the score
    RefPtr<LabelBMFont> scoreLabel_;
    RefPtr<LabelBMFont> coinLabel_;
    RefPtr<LabelBMFont> bestLabel_;
    RefPtr<MenuItem> playAgain_;
    RefPtr<MenuItem> close_;
    int score_ = 0;
    int best_ = 0;
    int gold_ = 0;
    int rewardB_ = 0;
    int rewardC_ = 0;
};

} // namespace glimbo
