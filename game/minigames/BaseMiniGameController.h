// The frame every mini-game is played in, from the moment the player picks it in the game list until
// the player leaves it (one visit).
//
// A game supplies four small classes and a model, each game in its own folder game/minigames/g<id>/:
//   G<id>_Controller : BaseMiniGameController  initGameData() sets the game id and creates the three
//                      below plus a PauseView; pushResources() lists its sounds and pictures;
//                      onExitGame() undoes what the game borrowed (the pet's scale, say).
//   G<id>_GameLayer  : BaseMiniGame            builds the game's scene once, turns touches into calls
//                      on the model, draws what the model holds; onStartGame / onPause / onResume /
//                      onRestartGame start, stop and reset its own actions.
//   G<id>_PreGame    : BasePreGame             the start screen's extra items, usually none.
//   G<id>_EndGame    : BaseEndGame             the end screen's extras, usually none.
//   G<id>_Model      : MiniGameModel           the rules: fixed 1/60 s steps, its own seeded chance,
//                      the run's score and coins; no drawing. A game without rules (the drum kit)
//                      keeps only its data.
// The frame does the rest: the start, pause and end screens, the pause button, the back key, the
// wake lock, the best score, the coins, the advertisement after every third run, the needs' playing
// flag, the quests' report and the hand-back to the list. docs/minigames.md walks through an example.
//
// A visit's runs go Ready (start screen) -> Playing <-> Paused -> Ending (a game shows its fall
// first) -> Ended (end screen) -> Playing again, or Left. The run states make three promises:
//  - a run ends and pays exactly once: endGame and endGameAfter are taken only from a run in play,
//    an ending run cannot be paused, and restarting or leaving cancels what the old run had pending;
//  - the visit is left once: a second Close, Quit or back press does nothing, and the controller
//    hands itself back to the list only as the very last thing it does;
//  - pausing touches only a run in play (the pause button, the back key, the game going to the
//    background).
#pragma once

#include "engine/base/Hook.h"
#include "engine/scene/Layer.h"
#include "game/app/LayerBackStack.h"
#include "game/minigames/BaseMiniGame.h"
#include "game/social/ChallengeInfo.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace glimbo {

class BaseEndGame;
class BasePreGame;
class ListMiniGameView;
class PauseView;

// What the mini-games ask of parts of the game that are built later. Until a part is wired in
// (GameApp), its default logs once that it was reached and does nothing a player could take for it.
struct MiniGameLinks {
    // The daily quests hear of a run: "play<id>", -1 and the score.
    Hook<void(const std::string& quest, int value, float amount)> reportQuest{
        notBuiltYet("the daily quests")};
    // The challenges' mark that the player has sent a challenge; a run's end clears it.
    Hook<void(bool sent)> setChallengeSent{notBuiltYet("the challenges' challenge-sent mark")};
    // The screen a challenge run ends on, instead of the end screen; null shows the end screen.
    Hook<RefPtr<Node>(BaseMiniGameController* controller, const str_ChallengeInfo& challenge, int score)>
        createChallengeResult{notBuiltYet("the challenges' result screen", RefPtr<Node>())};
    // The friends' score table of a start screen, or null while the friends are not known.
    Hook<RefPtr<Node>(int gameId, Size size, int touchPriority)> createFriendScores{
        notBuiltYet("the friends' scores on the start screen", RefPtr<Node>())};
    // Asks for the friends and their scores when the game list opens and they are not loaded yet.
    Hook<void()> loadFriends{notBuiltYet("loading the friend list")};
};

class BaseMiniGameController : public Layer, public LayerBackStackDelegate {
public:
    enum class RunState { Ready, Playing, Paused, Ending, Ended, Left };

    static constexpr int kTouchPriority = -1480;
    static constexpr int kPauseZOrder = 123;
    static constexpr int kChallengeResultZOrder = 6;
    static constexpr int kAdvertEveryEnds = 3;
    static constexpr const char* kPendingEndKey = "pendingEnd";

    static MiniGameLinks& links();

    ~BaseMiniGameController() override;

    // ---- What a game fills in
    virtual void initGameData() = 0;
    virtual void pushResources() = 0;
    virtual void onExitGame() = 0;
    void onBackButtonPressed() override;
    virtual str_ChallengeInfo getChallengeData() const { return challenge_; }
    virtual void setChallengeData(const str_ChallengeInfo& challenge) { challenge_ = challenge; }

    // ---- The life cycle
    // Shows the game under its start screen, locks the screen on and tells the needs the pet plays.
    void launchGame();
    void startGame(bool challenge, const std::vector<ItemInGame>& items);
    void pauseGame();
    void resumeGame();
    // A fresh run, from the pause screen, the end screen or a challenge's retry.
    void restartGame();
    void exitGame();
    // The run is over: the best score, the coins, the end screen (or a challenge's result).
    void endGame(int score, int gold);
    // The same after `seconds`; meanwhile the run can be neither paused nor ended again.
    void endGameAfter(float seconds, int score, int gold);
    void saveScore(int score);
    void addGold(int gold);
    void showEndGameLayout();
    void setChallenge(bool challenge) { challengeRun_ = challenge; }
    // Lets the game's pictures and sounds go.
    void freeMemory();

    // A run is in play: started and neither paused, ending nor over.
    bool isPlaying() const { return state_ == RunState::Playing; }
    RunState getRunState() const { return state_; }
    int getGameId() const { return gameId_; }
    bool isLowerBetter() const { return lowerIsBetter_; }
    bool isChallenge() const { return challengeRun_; }
    int getEndCount() const { return endCount_; }
    void setOwner(ListMiniGameView* owner) { owner_ = owner; }

    BaseMiniGame* getGameLayer() const { return gameLayer_.get(); }
    BasePreGame* getPreGame() const { return preGame_.get(); }
    BaseEndGame* getEndGame() const { return endGame_.get(); }
    PauseView* getPauseView() const { return pauseView_.get(); }

    bool onTouchBegan(Touch*) override { return true; }

protected:
    BaseMiniGameController();
    // The start of a visit; a game's create() runs it once the controller is constructed.
    bool initController();

    // For initGameData.
    void setGameId(int id) { gameId_ = id; }
    void setLowerIsBetter(bool lower) { lowerIsBetter_ = lower; }
    void setGameLayer(RefPtr<BaseMiniGame> layer) { adopt(gameLayer_, std::move(layer)); }
    void setPreGame(RefPtr<BasePreGame> screen);
    void setEndGame(RefPtr<BaseEndGame> screen);
    void setPauseView(RefPtr<PauseView> screen);

    std::vector<std::string> textures_;
    std::vector<std::string> sounds_;

private:
    // Keeps a screen and tells it whom it answers to.
    template <typename Screen> void adopt(RefPtr<Screen>& slot, RefPtr<Screen> screen) {
        slot = std::move(screen);
        if (slot) slot->setController(this);
    }
    void beginRun();
    void cancelPendingEnd();

    RunState state_ = RunState::Ready;
    RefPtr<BasePreGame> preGame_; // until the first run starts: shown once a visit
    RefPtr<BaseMiniGame> gameLayer_;
    RefPtr<BaseEndGame> endGame_;
    RefPtr<PauseView> pauseView_;
    int gameId_ = -1;
    bool lowerIsBetter_ = false;
    ListMiniGameView* owner_ = nullptr;
    bool challengeRun_ = false;
    str_ChallengeInfo challenge_;
    int endCount_ = 0;
};

} // namespace glimbo
