// The mini-game frame around a small game of the tests': a visit's start, pause, end and leaving, the
// best score and the coins, the host's wake lock, adverts and analytics, and the promises of the run
// states (a run pays once, a left visit does nothing more, only a run in play pauses).
#include "tests/game/minigames/MiniGameFixture.h"

#include "engine/input/KeypadDispatcher.h"
#include "engine/storage/Json.h"
#include "game/app/LayerBackStack.h"
#include "game/minigames/MiniGameScoreVO.h"

namespace glimbo::testing {
namespace {

using RunState = BaseMiniGameController::RunState;

// Takes a TestController through its run states and checks what the player, the save and the host
// get from each change. visit() leaves it in Ready, start() moves it to Playing, and end() reaches
// Ended at once, while endGameAfter() waits in Ending until enough frames have run. The tests read
// the controller's children, the layer's `calls` list and the messages sent to the host. Gold, the
// save and those messages are shared by all visits within one test, so later counts include
// earlier visits.
class MiniGameFrameTest : public MiniGameTest {
protected:
    // Works once per visit, since the start screen is null after play begins; later runs go
    // through restartGame() or Play again.
    static void start(TestController* game) { game->getPreGame()->onStartButtonClicked(); }
    // Score and coins must be on the layer before endGame(), which takes them from there. The run
    // is already Ended on return, so callers read the end screen without running frames.
    static void end(TestController* game, int score, int gold) {
        game->game()->setScore(score);
        game->game()->setCoins(gold);
        game->game()->endGame();
    }
};

TEST_F(MiniGameFrameTest, AVisitOpensOnItsStartScreenWithThePetPlayingAndTheScreenOn) {
    RefPtr<TestController> game = visit();
    EXPECT_EQ(game->getRunState(), RunState::Ready);
    EXPECT_FALSE(game->isPlaying());
    ASSERT_NE(game->getPreGame(), nullptr);
    EXPECT_TRUE(isChild(game, game->getPreGame()));
    EXPECT_TRUE(isChild(game, game->getGameLayer()));
    EXPECT_EQ(LayerBackStack::getInst()->top(), game->getPreGame());
    EXPECT_TRUE(ProfileInfo::getInstance()->fun().getIsActive());
    // Wake lock values as the tests meet them: -1 when a visit opens and whenever play starts or
    // resumes, 0 on a pause, 1 on leaving.
    EXPECT_EQ(sent(kCmdWakeLock), std::vector<std::string>{"[-1]"});
    EXPECT_TRUE(QLAudioEngine::getIns()->isLoaded(SoundManager::getSoundPath(TestController::kSound)));
    EXPECT_FALSE(game->getGameLayer()->isBtnPauseVisible());
    EXPECT_EQ(game->getPreGame()->getBestLabel()->getString(), "Best: 0");

    // What the player sees: the darkened game with the mint Start button right of the centre.
    RefPtr<Image> shot = drawFrame(scene_);
    MenuItem* startButton = game->getPreGame()->getStartButton();
    Vec2 centre = startButton->convertToWorldSpace(
        {startButton->getContentSize().width / 2, startButton->getContentSize().height / 4});
    Color4B face = designPixel(*shot, centre);
    EXPECT_GT(face.g, face.r + 30) << "mint, not shade: " << int(face.r) << "," << int(face.g);
    Color4B shade = designPixel(*shot, {60, 60});
    // The three channels together must stay under 360, an average of 120 each.
    EXPECT_LT(shade.r + shade.g + shade.b, 3 * 120) << "the game under the start screen is darkened";
}

TEST_F(MiniGameFrameTest, PauseAndResumeByButtonAndBackKey) {
    RefPtr<TestController> game = visit();
    start(game);
    EXPECT_EQ(game->getPreGame(), nullptr) << "the start screen goes once play begins";
    EXPECT_EQ(game->getRunState(), RunState::Playing);
    EXPECT_TRUE(game->game()->isBtnPauseVisible());
    EXPECT_EQ(LayerBackStack::getInst()->top(), game->getGameLayer());

    back(); // the game layer is on top: the back key pauses
    EXPECT_EQ(game->getRunState(), RunState::Paused);
    EXPECT_TRUE(isChild(game, game->getPauseView()));
    EXPECT_EQ(game->getPauseView()->getLocalZOrder(), BaseMiniGameController::kPauseZOrder);
    EXPECT_FALSE(game->game()->isBtnPauseVisible());
    back(); // now the pause screen is: it resumes
    EXPECT_EQ(game->getRunState(), RunState::Playing);
    EXPECT_FALSE(isChild(game, game->getPauseView()));

    // The same round again through the buttons, which must leave the same pair of calls and wake
    // lock messages as the back key did.
    game->game()->getPauseButton()->activate();
    EXPECT_EQ(game->getRunState(), RunState::Paused);
    game->getPauseView()->getResumeButton()->activate();
    EXPECT_EQ(game->getRunState(), RunState::Playing);
    EXPECT_EQ(game->game()->calls,
              (std::vector<std::string>{"init", "start", "pause", "resume", "pause", "resume"}));
    // In order: visit, start, pause, resume, pause, resume. Opening and starting each send their
    // own -1.
    EXPECT_EQ(sent(kCmdWakeLock), (std::vector<std::string>{"[-1]", "[-1]", "[0]", "[-1]", "[0]", "[-1]"}));
}

TEST_F(MiniGameFrameTest, ThePauseScreensSwitchesTakeEffectAsItIsLeft) {
    RefPtr<TestController> game = visit();
    start(game);
    game->pauseGame();
    PauseView* pause = game->getPauseView();
    pause->getSoundSwitch()->activate();
    pause->getMusicSwitch()->activate();
    pause->getMusicSwitch()->activate(); // changed back: music stays on
    EXPECT_TRUE(SoundManager::getInstance()->isSoundEnable()) << "only recorded while the screen is up";
    back();
    EXPECT_EQ(game->getRunState(), RunState::Playing);
    EXPECT_FALSE(SoundManager::getInstance()->isSoundEnable());
    EXPECT_TRUE(SoundManager::getInstance()->isMusicEnable());
    // The default passed here is true, so false can only come from a value that was written to the
    // store.
    EXPECT_FALSE(KeyValueStore::getInstance()->getBoolForKey(SoundManager::kKeyEffects, true));
}

TEST_F(MiniGameFrameTest, AnEndKeepsTheBestPaysTheCoinsAndShowsThem) {
    struct Case {
        bool lowerIsBetter;
        std::vector<int> scores;
        std::vector<int> bestShown;
    };
    // With higher better, 7 leaves the best at 12 and 20 replaces it; with lower better, 45 leaves
    // it at 30 and 25 replaces it.
    for (const Case& c : {Case{false, {12, 7, 20}, {12, 12, 20}}, Case{true, {30, 45, 25}, {30, 30, 25}}}) {
        // Both cases use game id 99. Without this the first case's best of 20 would survive into
        // the second and, with lower better, beat 30, 45 and 25.
        KeyValueStore::getInstance()->removeKey("game_99");
        RefPtr<TestController> game = visit(c.lowerIsBetter);
        start(game);
        // Read afresh for each case, because the first has already paid its coins.
        int gold = UserVO::getGold();
        for (size_t run = 0; run < c.scores.size(); ++run) {
            if (run > 0) game->getEndGame()->onPlayAgainButtonClicked();
            end(game, c.scores[run], 5);
            EXPECT_EQ(game->getRunState(), RunState::Ended);
            EXPECT_TRUE(isChild(game, game->getEndGame()));
            EXPECT_EQ(game->getEndGame()->getBest(), c.bestShown[run]);
            EXPECT_EQ(game->getEndGame()->getBestLabel()->getString(),
                      "Best: " + std::to_string(c.bestShown[run]));
            EXPECT_EQ(game->getEndGame()->getScoreLabel()->getString(),
                      "Score: " + std::to_string(c.scores[run]));
            EXPECT_EQ(game->getEndGame()->getCoinLabel()->getString(), "5");
        }
        EXPECT_EQ(MiniGameScoreVO::getScore(TestController::kGameId), c.bestShown.back());
        // Three runs of 5 coins each, paid whether or not the run set a new best.
        EXPECT_EQ(UserVO::getGold(), gold + 15);
        // The parameters are the game id as text, the coins and the score of the last run, so
        // ["99",5,20] in the first case.
        EXPECT_EQ(sent(101).back(), "[\"99\",5," + std::to_string(c.scores.back()) + "]");
        game->exitGame();
    }
}

TEST_F(MiniGameFrameTest, PlayAgainStartsAFreshRunWithoutTheStartScreen) {
    RefPtr<TestController> game = visit();
    start(game);
    end(game, 3, 1);
    game->getEndGame()->onPlayAgainButtonClicked();
    EXPECT_EQ(game->getRunState(), RunState::Playing);
    EXPECT_FALSE(isChild(game, game->getEndGame()));
    for (const auto& child : game->getChildren())
        EXPECT_EQ(dynamic_cast<BasePreGame*>(child.get()), nullptr) << "no start screen again";
    EXPECT_TRUE(game->game()->isBtnPauseVisible());
    // Play again calls onResume before onRestart although nothing was paused, so a game's onResume
    // has to cope with that.
    EXPECT_EQ(game->game()->calls, (std::vector<std::string>{"init", "start", "resume", "restart"}));
}

TEST_F(MiniGameFrameTest, TheThirdEndOfAVisitAsksForOneAdvert) {
    RefPtr<TestController> game = visit();
    start(game);
    std::vector<int> advertsAfter;
    for (int run = 0; run < 6; ++run) {
        if (run > 0) game->restartGame();
        end(game, 1, 0);
        advertsAfter.push_back(count(kCmdInterstitial));
    }
    // The count rises at the third and the sixth end and stands still between them.
    EXPECT_EQ(advertsAfter, (std::vector<int>{0, 0, 1, 1, 1, 2}));
    game->exitGame();

    RefPtr<TestController> again = visit(); // a new visit counts from nothing
    start(again);
    end(again, 1, 0);
    again->restartGame();
    end(again, 1, 0);
    // Both adverts belong to the first visit; the two ends of the new one add none.
    EXPECT_EQ(count(kCmdInterstitial), 2);
}

TEST_F(MiniGameFrameTest, QuitSendsItsAnalyticsAndAVisitIsLeftOnce) {
    RefPtr<TestController> game = visit();
    start(game);
    game->pauseGame();
    PauseView* pause = game->getPauseView();
    pause->getQuitButton()->activate();
    // Quitting reports the id with 0 coins and 0 score, under the same command as a finished run.
    EXPECT_EQ(sent(101), std::vector<std::string>{"[\"99\",0,0]"});
    EXPECT_EQ(game->getRunState(), RunState::Left);
    EXPECT_EQ(game->getParent(), nullptr);
    EXPECT_FALSE(ProfileInfo::getInstance()->fun().getIsActive());
    EXPECT_EQ(sent(kCmdWakeLock).back(), "[1]");
    EXPECT_EQ(game->exits, 1);

    // A second Close, on the start screen of another visit, pressed twice before it is gone.
    RefPtr<TestController> other = visit();
    // Holds the start screen, so the second press still reaches a live object after the first has
    // left the visit.
    RefPtr<BasePreGame> screen = other->getPreGame();
    screen->onQuitButtonClicked();
    screen->onQuitButtonClicked();
    other->exitGame();
    EXPECT_EQ(other->exits, 1);
    // The first four belong to the visit that was paused and quit, the last two to the other one.
    // Its three requests to leave sent a single [1].
    EXPECT_EQ(sent(kCmdWakeLock), (std::vector<std::string>{"[-1]", "[-1]", "[0]", "[1]", "[-1]", "[1]"}));
}

TEST_F(MiniGameFrameTest, OnlyARunInPlayPauses) {
    RefPtr<TestController> game = visit();
    // Tries to pause and tells whether the pause screen is on the controller afterwards. It
    // changes the state, so the order of the checks below matters.
    auto pauses = [&] {
        game->pauseGame();
        return isChild(game, game->getPauseView());
    };
    EXPECT_FALSE(pauses()) << "on the start screen";
    start(game);
    game->endGameAfter(0.5f, 1, 0);
    EXPECT_FALSE(pauses()) << "while the run is ending";
    frames(40);
    EXPECT_EQ(game->getRunState(), RunState::Ended);
    EXPECT_FALSE(pauses()) << "on the end screen";
    game->restartGame();
    EXPECT_TRUE(pauses()) << "in play";
    EXPECT_TRUE(pauses()) << "still paused, and only once";
    EXPECT_EQ(game->game()->calls.back(), "pause");
    // The second pauseGame() in a row left the screen up but did not reach the layer's onPause
    // again.
    EXPECT_EQ(std::count(game->game()->calls.begin(), game->game()->calls.end(), "pause"), 1);
}

TEST_F(MiniGameFrameTest, AnEndingRunPausedAndResumedEndsAndPaysOnce) {
    RefPtr<TestController> game = visit();
    start(game);
    game->endGameAfter(1.0f, 8, 4);
    back(); // the back key, then the host sending the game away, then the pause button
    game->pauseGame();
    // Resuming must not disturb Ending either: a move back to Playing here would let the run go on
    // or end twice.
    game->resumeGame();
    game->game()->getPauseButton()->activate();
    EXPECT_EQ(game->getRunState(), RunState::Ending);
    EXPECT_FALSE(game->game()->isBtnPauseVisible());
    // The delay is one second: 50 frames fall short of it, and the 20 after them carry the run
    // past it.
    frames(50);
    EXPECT_EQ(goldEarned(), 0) << "not before its time";
    frames(20);
    EXPECT_EQ(game->getRunState(), RunState::Ended);
    game->endGame(8, 4); // a game's own late call after the end
    game->endGameAfter(0.1f, 8, 4);
    frames(30);
    EXPECT_EQ(goldEarned(), 4);
    EXPECT_EQ(game->getEndCount(), 1);
    EXPECT_EQ(count(101), 1);
}

TEST_F(MiniGameFrameTest, RestartAndLeavingCancelWhatTheOldRunHadPending) {
    RefPtr<TestController> game = visit();
    start(game);
    game->endGameAfter(0.5f, 8, 4);
    game->restartGame();
    // Long enough for the old run's half second to pass, so an end left pending would show here.
    frames(60);
    EXPECT_EQ(game->getRunState(), RunState::Playing) << "the new run plays on";
    EXPECT_EQ(game->getEndCount(), 0);

    int before = TestController::alive;
    game->endGameAfter(0.5f, 8, 4);
    // Keeps the layer alive beyond its controller, to check that its pointer back was cleared and
    // does not dangle.
    RefPtr<BaseMiniGame> layer = game->getGameLayer();
    game->exitGame();
    // Drops the test's own reference, which must be the last one for the destructor to lower
    // `alive`.
    game.reset();
    EXPECT_EQ(TestController::alive, before - 1) << "the left controller is gone";
    EXPECT_EQ(layer->getController(), nullptr) << "and no screen still points at it";
    frames(60);
    EXPECT_EQ(goldEarned(), 0);
    // exitGame() by itself reports nothing; the message comes from a finished run or the Quit
    // button.
    EXPECT_EQ(count(101), 0);
}

TEST_F(MiniGameFrameTest, AModelIsSeededSteppedWhileInPlayAndEndsTheRunOnce) {
    RefPtr<TestController> game = visit();
    TestGameLayer* layer = game->game();
    // The model is attached after the visit opens but before start(), which seeds it and sets it
    // going.
    layer->useModel();
    layer->model.length = 120;
    layer->endDelay = 0.5f;
    frames(10);
    EXPECT_EQ(layer->model.getStepCount(), 0) << "nothing moves on the start screen";
    start(game);
    long firstSeed = layer->model.seed;
    frames(30);
    layer->model.tap();
    layer->model.tap();
    game->pauseGame();
    long steps = layer->model.getStepCount();
    frames(60);
    EXPECT_EQ(layer->model.getStepCount(), steps) << "a paused run stands still";
    game->resumeGame();
    // With the 30 frames before the pause this makes 130, enough for the model's 120 steps but not
    // for the half second of end delay after them. The 60 paused frames add no steps.
    frames(100);
    EXPECT_TRUE(layer->model.isOver());
    EXPECT_EQ(game->getRunState(), RunState::Ending) << "the model's end shows for a moment";
    EXPECT_GT(layer->drawn, 100);
    frames(40);
    EXPECT_EQ(game->getRunState(), RunState::Ended);
    // Two taps give a score of 2 and, as TapModel pays a coin for each, 2 coins.
    EXPECT_EQ(game->getEndGame()->getScore(), 2);
    EXPECT_EQ(goldEarned(), 2);
    frames(60);
    EXPECT_EQ(goldEarned(), 2) << "paid once";

    game->getEndGame()->onPlayAgainButtonClicked();
    EXPECT_EQ(layer->model.getScore(), 0);
    EXPECT_FALSE(layer->model.isOver());
    EXPECT_NE(layer->model.seed, firstSeed) << "each run draws its own seed";
}

TEST_F(MiniGameFrameTest, TheEndScreenIsDrawnWhereItBelongs) {
    RefPtr<TestController> game = visit();
    start(game);
    end(game, 42, 9);
    // Pixels are read at fixed places, so the panel has to be at rest before the frame is drawn.
    frames(90); // the panel has sprung open
    RefPtr<Image> shot = drawFrame(scene_);
    auto centreOf = [](Node* node) {
        return node->convertToWorldSpace(
            {node->getContentSize().width / 2, node->getContentSize().height / 2});
    };
    // The plate has no getter of its own and is reached as the coin label's parent; putting the
    // label under another node would move the sampled point.
    Node* plate = game->getEndGame()->getCoinLabel()->getParent();
    Color4B caramel = designPixel(*shot, centreOf(plate) + Vec2(-90, 0));
    EXPECT_TRUE(near(caramel, {0xf7, 0xb8, 0x65, 255}, 40))
        << "the price plate: " << int(caramel.r) << "," << int(caramel.g) << "," << int(caramel.b);
    Node* again = game->getEndGame()->getPlayAgainButton();
    // A point 20 px in from the button's left edge at half its height, turned from the button's
    // own space into the screen's.
    Color4B mint = designPixel(*shot, again->convertToWorldSpace({20, again->getContentSize().height / 2}));
    EXPECT_GT(mint.g, mint.r + 30) << "the Play again button";
    Node* close = game->getEndGame()->getCloseButton();
    Color4B coral = designPixel(*shot, close->convertToWorldSpace({12, 40})); // beside the cross
    EXPECT_GT(coral.r, coral.g + 40) << "the Close button";
}

} // namespace
} // namespace glimbo::testing
