/*
 * Builds the panel shown when a run ends and fills it with the run's results. initEndGame lays
 * everything out once, choosing portrait or landscape from the visible size, and ends by calling
 * the subclass's initGameData. show then supplies the numbers, reports the run to analytics and
 * quests, and springs the panel open, so it needs the labels and panel that initEndGame created.
 * The Play again button takes the screen down and restarts through the controller, while Close and
 * the back key share one way out.
 */
#include "game/minigames/BaseEndGame.h"

#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/PlatformInterface.h"
#include "game/minigames/BaseMiniGame.h"
#include "game/minigames/BaseMiniGameController.h"
#include "game/minigames/MiniGameText.h"
#include "game/sound/SoundManager.h"
#include "game/ui/DailyBackground.h"

#include <algorithm>

namespace glimbo {

namespace {
constexpr float kBestScale = 1.125f;
constexpr float kScoreScale = 1.625f;
constexpr float kCoinScale = 1.75f;
constexpr float kButtonsFromCentre = 50;
constexpr float kPortraitButtonsAbove = 65;
constexpr float kLandscapeButtonsAbove = 40;
constexpr float kSideMargin = 20;
constexpr float kRowGap = 30;
// The face of a framed panel ends 28 px above its bottom and 29 px left of its right edge; its rim
// is 24 px wide.
constexpr float kFaceRight = 29, kRim = 24;
} // namespace

BaseEndGame::BaseEndGame() : MiniGameScreen(75, BackKey::WhileOnStage) {}

// Runs after construction, not inside it, because it ends in the pure virtual initGameData. A
// square screen counts as landscape, since portrait needs the width to be strictly smaller.
bool BaseEndGame::initEndGame() {
    initScreen(kTouchPriority);
    Size visible = getContentSize();
    bool portrait = visible.width < visible.height;
    Size size = portrait ? kPortraitPanel : kLandscapePanel;

    RefPtr<DailyBackground> panel = DailyBackground::create(size, true);
    panel->setAnchorPoint({0.5f, 0.5f});
    if (portrait) {
        // Laid out on the tall area, which is scaled to the screen's height and centred across it;
        // never so large that the panel runs off a narrow screen's sides.
        float scale =
            std::min(visible.height / kPortraitArea.height, visible.width / (size.width + kSideMargin));
        // On a 720 by 1280 screen the height allows a scale of 1 but the width only 720 / 750 =
        // 0.96, so 0.96 is used. The area is then 921.6 wide and starts at x = -100.8: it
        // overhangs both sides equally, while the 700.8 wide panel keeps 9.6 free on each side.
        RefPtr<Node> area = Node::create();
        area->setContentSize(kPortraitArea);
        area->setScale(scale);
        area->setPosition((visible.width - kPortraitArea.width * scale) / 2, 0);
        addChild(area);
        panel->setPosition(kPortraitArea.width / 2, kPortraitArea.height / 2);
        area->addChild(panel);
    } else {
        panel->setPosition(visible.width / 2, visible.height / 2);
        addChild(panel);
    }
    panel_ = panel.get();

    RefPtr<Menu> menu = Menu::create();
    menu->setPosition(0, 0);
    menu->setTouchPriority(kMenuPriority);
    panel->addChild(menu, 10);
    // The middle of the panel's face, not of its whole image: (730 - 29) / 2 = 350.5. The buttons'
    // inner edges lie 50 to either side, at 300.5 and 400.5, and their anchors make them grow
    // outwards, so the space between them stays 100 whatever their widths.
    float centre = (size.width - kFaceRight) / 2;
    float buttonsAt = portrait ? kPortraitButtonsAbove : kLandscapeButtonsAbove;
    RefPtr<MenuItemImage> again = MenuItemImage::create(BaseMiniGame::kButton, BaseMiniGame::kButtonPressed,
                                                        [this](MenuItem*) { onPlayAgainButtonClicked(); });
    RefPtr<Sprite> replay = Sprite::create(kReplayIcon);
    replay->setPosition(again->getContentSize().width / 2, again->getContentSize().height / 2 + 4);
    again->addChild(replay);
    again->setAnchorPoint({1, 0});
    again->setPosition(centre - kButtonsFromCentre, buttonsAt);
    menu->addItem(again);
    playAgain_ = again.get();
    RefPtr<MenuItemImage> close =
        MenuItemImage::create("all_gui/btn_close.png", "all_gui/btn_close_select.png",
                              [this](MenuItem*) { onQuitButtonClicked(); });
    close->setScale(kCloseScale);
    close->setAnchorPoint({0, 0});
    close->setPosition(centre + kButtonsFromCentre, buttonsAt);
    menu->addItem(close);
    close_ = close.get();

    // From the buttons up: the coins, the score, the best score on its plate. Portrait stacks them
    // with the room spread evenly; landscape puts the score and the coins side by side.
    RefPtr<Sprite> price = Sprite::create(kPricePlate);
    RefPtr<Sprite> plate = Sprite::create("all_gui/minigame/scrore_bg.png");
    scoreLabel_ = LabelBMFont::create("", MiniGameText::kMessageFont);
    scoreLabel_->setScale(kScoreScale);
    scoreLabel_->setColor(MiniGameText::kTextColor);
    scoreLabel_->setAnchorPoint({0.5f, 0.5f});
    float buttonsTop = buttonsAt + again->getContentSize().height;
    float priceHalf = price->getContentSize().height / 2, plateHalf = plate->getContentSize().height / 2;
    // The label is still empty here, so its height comes from the font's line height, scaled by
    // hand because the panel's coordinates don't include the label's own scale.
    float scoreHalf = scoreLabel_->getLineHeight() * kScoreScale / 2;
    if (portrait) {
        float used = price->getContentSize().height + 2 * scoreHalf + plate->getContentSize().height;
        // Three equal gaps separate the buttons, coins, score and best plate, and 30 stays free
        // between the plate and the rim. If buttonsTop were 165 and used 300, each gap would be
        // (750 - 24 - 30 - 165 - 300) / 3 = 77.
        float gap = (size.height - kRim - 30 - buttonsTop - used) / 3;
        float priceY = buttonsTop + gap + priceHalf;
        float scoreY = priceY + priceHalf + gap + scoreHalf;
        price->setPosition(centre, priceY);
        scoreLabel_->setPosition(centre, scoreY);
        plate->setPosition(centre, scoreY + scoreHalf + gap + plateHalf);
    } else {
        float rowY = buttonsTop + 20 + priceHalf;
        // Both parts of the row are anchored at their left edge and parked at x = 0. Their real x
        // depends on the width of the score text, so show sets it.
        scoreLabel_->setAnchorPoint({0, 0.5f});
        scoreLabel_->setPosition(0, rowY);
        price->setAnchorPoint({0, 0.5f});
        price->setPosition(0, rowY);
        plate->setPosition(centre, rowY + priceHalf + 25 + plateHalf);
        // Set only in landscape, which is how show knows that there is a row to centre.
        sideBySide_ = price.get();
    }
    panel->addChild(price, 2);
    panel->addChild(scoreLabel_, 2);
    panel->addChild(plate, 2);

    RefPtr<Sprite> coin = Sprite::create(kCoinIcon);
    coin->setAnchorPoint({0, 0.5f});
    coin->setPosition(40, priceHalf + 3);
    price->addChild(coin);
    coinLabel_ = LabelBMFont::create("0", MiniGameText::kCaptionFont);
    coinLabel_->setScale(kCoinScale);
    coinLabel_->setAnchorPoint({0, 0.5f});
    // Anchored at its left edge just past the icon, so a longer amount grows to the right and
    // never covers the coin.
    coinLabel_->setPosition(coin->getPositionX() + coin->getContentSize().width + 12, priceHalf + 3);
    price->addChild(coinLabel_);

    RefPtr<Sprite> cup = Sprite::create(kCupIcon);
    cup->setPosition(62, plateHalf + 3);
    plate->addChild(cup);
    bestLabel_ = LabelBMFont::create("", MiniGameText::kMessageFont);
    bestLabel_->setScale(kBestScale);
    bestLabel_->setColor(MiniGameText::kTextColor);
    bestLabel_->setAnchorPoint({0.5f, 0.5f});
    bestLabel_->setPosition(plate->getContentSize().width / 2 + 30, plateHalf + 3);
    plate->addChild(bestLabel_);

    // Last, so the subclass finds the panel, buttons and labels in place.
    initGameData();
    return true;
}

std::string BaseEndGame::getScoreString() const {
    return MiniGameText::format("m_1", "Score: %d", score_);
}

std::string BaseEndGame::getHighScoreString() const {
    return MiniGameText::format("m_0", "Best: %d", best_);
}

void BaseEndGame::show(int score, int best, int gold, int rewardB, int rewardC) {
    // A spring still running from an earlier show would go on driving the scale, so it is stopped
    // before the panel is set back to 0.35.
    panel_->stopAllActions();
    panel_->setScale(0.35f);
    panel_->runAction(EaseElasticOut::create(ScaleTo::create(1.0f, 1.0f)));
    BaseMiniGameController::links().setChallengeSent(false);
    // Without a controller the id is -1, and both reports below still go out with it.
    int gameId = controller_ ? controller_->getGameId() : -1;
    PlatformInterface::getIns()->callOutAnalyticAction(101, std::to_string(gameId), gold, score);
    BaseMiniGameController::links().reportQuest("play" + std::to_string(gameId), -1,
                                                static_cast<float>(score));

    // Stored before the labels are filled, because getScoreString and getHighScoreString read
    // these members.
    score_ = score;
    best_ = best;
    gold_ = gold;
    rewardB_ = rewardB;
    rewardC_ = rewardC;
    scoreLabel_->setString(getScoreString());
    coinLabel_->setString(std::to_string(gold));
    bestLabel_->setString(getHighScoreString());
    if (sideBySide_) {
        // The score and the coins share a row, centred together whatever the score's length.
        float scoreWidth = scoreLabel_->getContentSize().width * scoreLabel_->getScale();
        float width = scoreWidth + kRowGap + sideBySide_->getContentSize().width;
        float left = (panel_->getContentSize().width - kFaceRight - width) / 2;
        scoreLabel_->setPositionX(left);
        sideBySide_->setPositionX(left + scoreWidth + kRowGap);
    }
}

void BaseEndGame::onPlayAgainButtonClicked() {
    SoundManager::getInstance()->btnClick();
    // Leaving the parent may drop the last other reference to this screen, and controller_ is
    // still read afterwards, so this one keeps it alive until the method returns.
    RefPtr<BaseEndGame> keep(this);
    removeFromParent();
    if (controller_) controller_->restartGame();
}

void BaseEndGame::onQuitButtonClicked() {
    leaveGame();
}

void BaseEndGame::onBackButtonPressed() {
    onQuitButtonClicked();
}

} // namespace glimbo
