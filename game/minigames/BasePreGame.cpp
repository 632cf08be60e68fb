/*
 * Lays out the start screen and passes the player's choice on to the controller. initPreGame()
 * creates the labels empty; setController() then fills in the name, the best score and the
 * friends' table, so the layout has to exist before a controller is set. The Start button begins
 * an ordinary run, which makes the controller drop this screen, while Close and the back key share
 * one way out.
 */
#include "game/minigames/BasePreGame.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/BaseMiniGameController.h"
#include "game/minigames/ListMiniGameView.h"
#include "game/minigames/MiniGameScoreVO.h"
#include "game/minigames/MiniGameText.h"
#include "game/sound/SoundManager.h"

namespace glimbo {

BasePreGame::BasePreGame() : MiniGameScreen(150, BackKey::WhileAlive) {}

bool BasePreGame::initPreGame() {
    initScreen(kTouchPriority);
    Size visible = getContentSize();
    float centreX = visible.width / 2, centreY = visible.height / 2;

    title_ = LabelBMFont::create("", MiniGameText::kCaptionFont);
    title_->setAnchorPoint({0.5f, 0.5f});
    // The title's centre lands 200 / 2 - 20 = 80 below the top edge, and the plate's lower edge
    // 200 below it.
    title_->setPosition(centreX, visible.height - kPlateBelowTop / 2 + 20);
    addChild(title_);

    RefPtr<Sprite> plate = Sprite::create(kScorePlate);
    plate->setScale(kPlateScale);
    plate->setAnchorPoint({0.5f, 0});
    plate->setPosition(centreX, visible.height - kPlateBelowTop);
    addChild(plate);
    bestLabel_ = LabelBMFont::create("", MiniGameText::kMessageFont);
    bestLabel_->setAnchorPoint({0.5f, 0.5f});
    bestLabel_->setScale(kBestLabelScale);
    bestLabel_->setColor(MiniGameText::kTextColor);
    bestLabel_->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2 + 3);
    plate->addChild(bestLabel_);

    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kMenuPriority);
    addChild(menu_, 10);
    RefPtr<MenuItemImage> close =
        MenuItemImage::create(kClose, kClosePressed, [this](MenuItem*) { onQuitButtonClicked(); });
    close->setScale(kCloseScale);
    close->setAnchorPoint({1, 0.5f});
    // Close ends 25 left of the centre and Start begins 25 right of it, so the gap stays 50
    // whatever their widths.
    close->setPosition(centreX - kButtonsApart, centreY);
    menu_->addItem(close);
    close_ = close.get();
    RefPtr<MenuItemImage> start = MenuItemImage::create(BaseMiniGame::kButton, BaseMiniGame::kButtonPressed,
                                                        [this](MenuItem*) { onStartButtonClicked(); });
    RefPtr<Sprite> icon = Sprite::create(kPlayIcon);
    icon->setPosition(start->getContentSize().width / 2 + 4, start->getContentSize().height / 2 + 4);
    start->addChild(icon);
    start->setAnchorPoint({0, 0.5f});
    start->setPosition(centreX + kButtonsApart, centreY);
    menu_->addItem(start);
    start_ = start.get();

    initGameData();
    return true;
}

// With null, as when the controller lets the screen go, the refresh returns at once and the labels
// keep their last text.
void BasePreGame::setController(BaseMiniGameController* controller) {
    MiniGameScreen::setController(controller);
    updateDataFriends();
}

void BasePreGame::updateDataFriends() {
    if (!controller_) return;
    int gameId = controller_->getGameId();
    title_->setString(st_GameIconInfo::getGameNameById(gameId));
    bestLabel_->setString(MiniGameText::format("m_0", "Best: %d", MiniGameScoreVO::getScore(gameId)));

    // Taken off first, so that a repeated refresh does not leave two tables on the screen; the new
    // one may be null.
    if (friendScores_) friendScores_->removeFromParent();
    // On a screen 1000 high with a Start button 100 high, the table gets 500 - 50 - 25 = 425.
    Size visible = Director::getInstance()->getVisibleSize();
    // The table fills the screen's width below the buttons.
    Size tableSize(visible.width, visible.height / 2 - start_->getContentSize().height / 2 - kButtonsApart);
    friendScores_ = BaseMiniGameController::links().createFriendScores(gameId, tableSize, kMenuPriority);
    if (friendScores_) {
        friendScores_->setAnchorPoint({0.5f, 0});
        friendScores_->setPosition(visible.width / 2, 0);
        addChild(friendScores_, 5);
    }
}

void BasePreGame::startGame(bool challenge) {
    // The controller moves its own reference out and drops it, which could otherwise destroy this
    // screen while its method is still running.
    RefPtr<BasePreGame> keep(this); // starting lets this screen go
    if (controller_) controller_->startGame(challenge, {});
}

void BasePreGame::onStartButtonClicked() {
    SoundManager::getInstance()->btnClick();
    startGame(false);
}

void BasePreGame::onQuitButtonClicked() {
    leaveGame();
}

void BasePreGame::onBackButtonPressed() {
    onQuitButtonClicked();
}

} // namespace glimbo
