/*
 * Runs one visit to a mini-game as a state machine: the steps from start to exit check state_,
 * change it, and then tell the game layer, the screens, the wake lock and the sound.
 * initController() must succeed first, since later steps use the game layer, end screen and pause
 * screen without a null check. A run's result enters through endGame(), directly or by the timer
 * of endGameAfter(), and is saved before a screen shows it. exitGame() closes the visit and hands
 * the controller back to its owner.
 */
#include "game/minigames/BaseMiniGameController.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ProfileInfo.h"
#include "game/data/UserVO.h"
#include "game/minigames/BaseEndGame.h"
#include "game/minigames/BasePreGame.h"
#include "game/minigames/ListMiniGameView.h"
#include "game/minigames/MiniGameScoreVO.h"
#include "game/minigames/PauseView.h"
#include "game/pet/Kuvo.h"
#include "game/sound/SoundManager.h"

#include <utility>

namespace glimbo {

namespace {
constexpr int kWakePlaying = -1, kWakePaused = 0, kWakeReleased = 1;
constexpr int kEndScreenZOrder = 100;

void setWakeLock(int mode) {
    PlatformInterface::getIns()->setWakeLock(mode);
}
} // namespace

// One set for the whole program, built on first use: a hook set on it serves whichever game is
// played afterwards.
MiniGameLinks& BaseMiniGameController::links() {
    static MiniGameLinks links;
    return links;
}

BaseMiniGameController::BaseMiniGameController() = default;

BaseMiniGameController::~BaseMiniGameController() {
    freeMemory();
    LayerBackStack::getInst()->remove(this);
    // A screen that outlives its visit (held by a touch still being dispatched) calls no one.
    if (preGame_) preGame_->setController(nullptr);
    if (gameLayer_) gameLayer_->setController(nullptr);
    if (endGame_) endGame_->setController(nullptr);
    if (pauseView_) pauseView_->setController(nullptr);
}

bool BaseMiniGameController::initController() {
    lowerIsBetter_ = false;
    LayerBackStack::getInst()->push(this);
    initGameData();
    // A missing screen fails the visit here, before anything is launched. The start screen is not
    // checked because a game may go without one.
    if (!gameLayer_ || !endGame_ || !pauseView_) {
        GLIMBO_ERROR("mini-game %d lacks a game layer, an end screen or a pause screen", gameId_);
        return false;
    }
    launchGame();
    pushResources();
    SoundManager* sound = SoundManager::getInstance();
    // pushResources() has just filled the list. Only sounds are loaded ahead here; textures_ is
    // read when freeMemory() drops its files.
    for (const std::string& file : sounds_)
        sound->preLoadSound(file);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true); // nothing under the game is touched
    setPosition(Director::getInstance()->getVisibleOrigin());
    return true;
}

// The screens are only declared in the header, so these are here.
void BaseMiniGameController::setPreGame(RefPtr<BasePreGame> screen) {
    adopt(preGame_, std::move(screen));
}

void BaseMiniGameController::setEndGame(RefPtr<BaseEndGame> screen) {
    adopt(endGame_, std::move(screen));
}

void BaseMiniGameController::setPauseView(RefPtr<PauseView> screen) {
    adopt(pauseView_, std::move(screen));
}

void BaseMiniGameController::launchGame() {
    setWakeLock(kWakePlaying);
    addChild(gameLayer_);
    if (preGame_) addChild(preGame_);
    state_ = RunState::Ready;
    ProfileInfo::getInstance()->fun().setIsActive(true);
}

void BaseMiniGameController::startGame(bool challenge, const std::vector<ItemInGame>& items) {
    if (state_ != RunState::Ready && state_ != RunState::Ended) return;
    setWakeLock(kWakePlaying);
    // A new run from the end screen takes that screen off but keeps it for the next end. A first
    // run gives the start screen up for good, as the move leaves preGame_ null.
    if (endGame_->getParent() == this) {
        endGame_->removeFromParent();
    } else if (RefPtr<BasePreGame> screen = std::move(preGame_)) {
        screen->setController(nullptr);
        screen->removeFromParent(); // shown once a visit: this lets it go
    }
    challengeRun_ = challenge;
    state_ = RunState::Playing;
    gameLayer_->setItemsStartUp(items);
    SoundManager::getInstance()->stopMusic();
    // Before onStartGame(), so that a game with a model finds it seeded and the old score and
    // coins back at zero.
    beginRun();
    gameLayer_->onStartGame();
    gameLayer_->setBtnPauseVisible(true);
}

void BaseMiniGameController::beginRun() {
    long seed = Random::next();
    // With the seed a run can be played again, on the model alone.
    if (gameLayer_->getModel()) GLIMBO_LOG("mini-game %d: a run from seed %ld", gameId_, seed);
    gameLayer_->startModel(seed);
}

void BaseMiniGameController::pauseGame() {
    if (state_ != RunState::Playing) return; // only a run in play pauses; an ending one ends
    setWakeLock(kWakePaused);
    state_ = RunState::Paused;
    gameLayer_->onPause();
    gameLayer_->setBtnPauseVisible(false);
    if (!pauseView_->getParent()) addChild(pauseView_, kPauseZOrder);
}

void BaseMiniGameController::resumeGame() {
    if (state_ != RunState::Paused) return;
    setWakeLock(kWakePlaying);
    state_ = RunState::Playing;
    gameLayer_->setBtnPauseVisible(true);
    gameLayer_->onResume();
    if (pauseView_->getParent() == this) pauseView_->removeFromParent();
}

// Taken from a run that is playing, paused, ending or over. The layer gets onResume() before
// onRestartGame() in each case, so a game must accept an onResume() that no onPause() came before.
void BaseMiniGameController::restartGame() {
    if (state_ == RunState::Ready || state_ == RunState::Left) return;
    cancelPendingEnd(); // the old run's end must not land on the new one
    if (pauseView_->getParent() == this) pauseView_->removeFromParent();
    if (endGame_->getParent() == this) endGame_->removeFromParent();
    state_ = RunState::Playing;
    setWakeLock(kWakePlaying);
    gameLayer_->clearItem();
    SoundManager::getInstance()->stopMusic();
    beginRun();
    gameLayer_->onResume();
    gameLayer_->onRestartGame();
    gameLayer_->setBtnPauseVisible(true);
}

void BaseMiniGameController::exitGame() {
    if (state_ == RunState::Left) return;
    RefPtr<BaseMiniGameController> keep(this); // the list lets this go at the very end
    cancelPendingEnd();
    // Set before the exit hooks run, so that a call to exitGame() from one of them returns at once
    // and a late endGame() is refused.
    state_ = RunState::Left;
    SoundManager* sound = SoundManager::getInstance();
    sound->stopMusic();
    onExitGame();
    gameLayer_->onExitGame();
    if (Kuvo::hasInstance()) Kuvo::getInst()->resetKuvo();
    setWakeLock(kWakeReleased);
    ProfileInfo::getInstance()->fun().setIsActive(false);
    sound->stopAllSFX();
    sound->stopMusic();
    sound->musicIngames();
    LayerBackStack::getInst()->remove(this);
    setTouchEnabled(false);
    if (owner_)
        owner_->backToListGame();
    else
        removeFromParent();
}

// Ending is accepted as well as Playing because the timer set by endGameAfter() calls back in that
// state. A run already Ended is refused, which keeps its gold from being added twice.
void BaseMiniGameController::endGame(int score, int gold) {
    if (state_ != RunState::Playing && state_ != RunState::Ending) {
        GLIMBO_LOG("mini-game %d: no run in play to end", gameId_);
        return;
    }
    cancelPendingEnd();
    state_ = RunState::Ended;
    saveScore(score);
    addGold(gold);
    SoundManager* sound = SoundManager::getInstance();
    sound->stopMusic();
    sound->minigameEnd();
    // Read after saveScore(), so the best score on the end screen takes this run into account.
    endGame_->show(score, MiniGameScoreVO::getScore(gameId_), gold, 0, 0);
    gameLayer_->setBtnPauseVisible(false);
    RefPtr<Node> result;
    if (challengeRun_) result = links().createChallengeResult(this, challenge_, score);
    if (result)
        addChild(result, kChallengeResultZOrder);
    else
        showEndGameLayout();
    // Counts runs that reach their end: ends 3, 6 and 9 of a visit bring an advert, while a run
    // restarted halfway does not move the count.
    if (++endCount_ % kAdvertEveryEnds == 0) PlatformInterface::getIns()->showInterstitialAdmob();
}

// A delay of zero or less ends the run in this call. With 1.5 seconds the run goes to Ending,
// where pauseGame() refuses it, and the timer later ends it with the score and gold captured now.
void BaseMiniGameController::endGameAfter(float seconds, int score, int gold) {
    if (state_ != RunState::Playing) return;
    if (seconds <= 0) {
        endGame(score, gold);
        return;
    }
    state_ = RunState::Ending;
    gameLayer_->setBtnPauseVisible(false);
    scheduleOnce([this, score, gold](float) { endGame(score, gold); }, seconds, kPendingEndKey);
}

void BaseMiniGameController::cancelPendingEnd() {
    unschedule(kPendingEndKey);
}

void BaseMiniGameController::saveScore(int score) {
    MiniGameScoreVO::pushScore(gameId_, score, lowerIsBetter_);
}

void BaseMiniGameController::addGold(int gold) {
    UserVO::updateGold(gold);
}

void BaseMiniGameController::showEndGameLayout() {
    if (!endGame_->getParent()) addChild(endGame_, kEndScreenZOrder);
}

void BaseMiniGameController::onBackButtonPressed() {
    LayerBackStack::getInst()->remove(this);
    exitGame();
}

// Empties both lists after letting the files go, so the destructor's call finds nothing left to do
// if this ran earlier.
void BaseMiniGameController::freeMemory() {
    TextureCache& textures = *TextureCache::getInstance();
    for (const std::string& file : textures_)
        textures.removeTextureForKey(file);
    SoundManager* sound = SoundManager::getInstance();
    for (const std::string& file : sounds_)
        sound->unLoadSound(file);
    textures_.clear();
    sounds_.clear();
}

} // namespace glimbo
