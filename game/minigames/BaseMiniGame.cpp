/*
 * Builds a mini-game's play layer and carries its model's results to the controller. The
 * controller starts a run through startModel(); the update() that setModel() schedules then steps
 * the model, copies its score and gold, and reports the end. The pause button and the back key
 * both go to the controller's pauseGame(), so the run state is kept there and only read here.
 * initGame() must have run before the visibility and item calls, which use the menus without a
 * check.
 */
#include "game/minigames/BaseMiniGame.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/BaseMiniGameController.h"
#include "game/minigames/MiniGameModel.h"

namespace glimbo {

BaseMiniGame::BaseMiniGame() = default;

BaseMiniGame::~BaseMiniGame() {
    LayerBackStack::getInst()->remove(this);
}

bool BaseMiniGame::initGame() {
    setTouchPriority(kTouchPriority);

    pauseMenu_ = Menu::create();
    pauseMenu_->setPosition(0, 0);
    pauseMenu_->setTouchPriority(kPauseMenuPriority);
    addChild(pauseMenu_, kPauseMenuZOrder);
    RefPtr<MenuItemImage> pause = MenuItemImage::create(kButton, kButtonPressed, [this](MenuItem*) {
        if (controller_) controller_->pauseGame();
    });
    RefPtr<Sprite> icon = Sprite::create(kPauseIcon);
    icon->setScale(kPauseIconScale);
    icon->setPosition(pause->getContentSize().width / 2, pause->getContentSize().height / 2);
    pause->addChild(icon);
    pause->setScale(kPauseButtonScale);
    pause->setAnchorPoint({1, 1});
    Size visible = Director::getInstance()->getVisibleSize();
    pause->setPosition(visible.width - kPauseButtonInset, visible.height - kPauseButtonInset);
    pauseMenu_->addItem(pause);
    pauseButton_ = pause.get();
    // Hidden until a run is in play: the controller's startGame(), resumeGame() and restartGame()
    // show it.
    setBtnPauseVisible(false);

    itemMenu_ = Menu::create();
    itemMenu_->setPosition(0, 0);
    addChild(itemMenu_, kPauseMenuZOrder - 1);

    LayerBackStack::getInst()->push(this);
    initGameData();
    return true;
}

void BaseMiniGame::onBackButtonPressed() {
    if (controller_) controller_->pauseGame();
}

void BaseMiniGame::setBtnPauseVisible(bool visible) {
    pauseMenu_->setVisible(visible);
}

bool BaseMiniGame::isBtnPauseVisible() const {
    return pauseMenu_->isVisible();
}

void BaseMiniGame::clearItem() {
    itemsStartUp_.clear();
    itemMenu_->removeAllChildren();
}

void BaseMiniGame::endGame() {
    clearItem();
    if (controller_) controller_->endGame(score_, coins_);
    setBtnPauseVisible(false);
}

void BaseMiniGame::setModel(MiniGameModel* model) {
    model_ = model;
    if (model_)
        scheduleUpdate();
    else
        unscheduleUpdate();
}

void BaseMiniGame::startModel(long seed) {
    if (!model_) return;
    model_->start(seed);
    score_ = 0;
    coins_ = 0;
}

void BaseMiniGame::update(float dt) {
    if (!model_ || !controller_ || controller_->getRunState() != BaseMiniGameController::RunState::Playing)
        return;
    if (model_->advance(dt) > 0) onModelStepped();
    score_ = model_->getScore();
    coins_ = model_->getGold();
    if (!model_->isOver()) return;
    clearItem();
    setBtnPauseVisible(false);
    // Takes the run out of Playing, so the next update() returns at its top and the end is
    // reported once. With the default delay of 0 the controller ends the run inside this call.
    controller_->endGameAfter(getEndDelay(), score_, coins_);
}

} // namespace glimbo
