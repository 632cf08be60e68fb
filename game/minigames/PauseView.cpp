/*
 * Builds the pause panel and turns its presses into calls on the controller. init() copies the
 * sound and music settings into soundOn_ and musicOn_; a switch press changes only these copies,
 * and applyChoices() later sends the sound manager what differs. Resume, restart and quit click,
 * apply the choices and then call the controller if there is one; as that call may let this screen
 * go, they hold a reference across it.
 */
#include "game/minigames/PauseView.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/PlatformInterface.h"
#include "game/minigames/BaseMiniGame.h"
#include "game/minigames/BaseMiniGameController.h"
#include "game/minigames/MiniGameText.h"
#include "game/progress/Setting.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BackgroundNode.h"

namespace glimbo {

namespace {
constexpr float kButtonsApart = 180;
// Strips at the panel's right and bottom that do not count when centring: the middle of the rest
// is x = (604 - 29) / 2 = 287.5 and y = 28 + 285 / 2 = 170.5.
constexpr float kFaceRight = 29, kFaceBottom = 28;
} // namespace

RefPtr<PauseView> PauseView::create() {
    RefPtr<PauseView> view(new PauseView());
    if (!view->init()) return nullptr;
    return view;
}

PauseView::PauseView() : MiniGameScreen(75, BackKey::WhileOnStage) {}

bool PauseView::init() {
    initScreen(kTouchPriority);
    Size visible = getContentSize();
    SoundManager* sound = SoundManager::getInstance();
    soundOn_ = sound->isSoundEnable();
    musicOn_ = sound->isMusicEnable();

    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    // One below the screen's own -1600, so the buttons are asked first; the screen's onTouchBegan
    // takes whatever reaches it.
    menu_->setTouchPriority(kMenuPriority);
    addChild(menu_, 10);

    // The panel sits a little above the middle, the buttons under it and the title on its top edge.
    RefPtr<Node> panel = BackgroundNode::createBgMarked(kPanelSize, kPanelTile);
    panel->setAnchorPoint({0.5f, 0.5f});
    Vec2 panelAt(visible.width / 2, visible.height / 2 + 60);
    panel->setPosition(panelAt);
    addChild(panel, 1);
    float faceMiddle = kFaceBottom + (kPanelSize.height - kFaceBottom) / 2;
    RefPtr<Node> divider = BackgroundNode::getRepeatedSpriteLine(kPanelSize.width - 140);
    divider->setPosition((kPanelSize.width - kFaceRight) / 2, faceMiddle);
    panel->addChild(divider);
    // The panel's lower left corner in the screen's space, needed because the switches are
    // children of the menu and not of the panel. With a visible area of 720 x 1280 the panel's
    // middle is (360, 700) and this corner (58, 543.5).
    Vec2 panelOrigin = panelAt - Vec2(kPanelSize.width / 2, kPanelSize.height / 2);
    soundSwitch_ = addSwitch(panel, panelOrigin, "b_4", "SOUND", faceMiddle + 62, soundOn_);
    musicSwitch_ = addSwitch(panel, panelOrigin, "b_5", "MUSIC", faceMiddle - 62, musicOn_);

    RefPtr<Sprite> title = Sprite::create(kTitle);
    title->setPosition((kPanelSize.width - kFaceRight) / 2, kPanelSize.height + 4);
    RefPtr<LabelBMFont> caption = LabelBMFont::create("PAUSE", MiniGameText::kCaptionFont);
    caption->setScale(1.2f);
    caption->setPosition(title->getContentSize().width / 2, title->getContentSize().height / 2 + 8);
    title->addChild(caption);
    panel->addChild(title, 5);

    float buttonsY = panelAt.y - kPanelSize.height / 2 - 95;
    quit_ = addButton(kQuitIcon, {visible.width / 2 - kButtonsApart, buttonsY}, &PauseView::onBtnQuit);
    restart_ = addButton(kRestartIcon, {visible.width / 2, buttonsY}, &PauseView::onBtnRestart);
    resume_ = addButton(kResumeIcon, {visible.width / 2 + kButtonsApart, buttonsY}, &PauseView::onBtnResume);
    return true;
}

RefPtr<MenuItemSprite> PauseView::addSwitch(Node* panel, Vec2 panelOrigin, const char* key,
                                            const char* fallback, float y, bool on) {
    RefPtr<LabelBMFont> label =
        LabelBMFont::create(MiniGameText::text(key, fallback), MiniGameText::kCaptionFont);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(70, y);
    panel->addChild(label, 2);

    RefPtr<MenuItemSprite> toggle = MenuItemSprite::create(Setting::switchPicture(on, false).get(),
                                                           Setting::switchPicture(on, true).get(),
                                                           [this](MenuItem* item) { onSwitch(item); });
    toggle->setTag(on ? 0 : 1); // 0: the next press turns it off
    toggle->setAnchorPoint({1, 0.5f});
    // The switches sit in the screen's menu, at their row of the panel.
    toggle->setPosition(panelOrigin + Vec2(kPanelSize.width - kFaceRight - 60, y));
    menu_->addItem(toggle);
    return toggle;
}

// `pressed` is one of the onBtn... forwarders, which call the virtual onResume(), onRestart() or
// onQuit(), so a subclass's override runs without rewiring the button.
RefPtr<MenuItem> PauseView::addButton(const char* icon, Vec2 at, void (PauseView::*pressed)(MenuItem*)) {
    RefPtr<MenuItemImage> button =
        MenuItemImage::create(BaseMiniGame::kButton, BaseMiniGame::kButtonPressed,
                              [this, pressed](MenuItem* item) { (this->*pressed)(item); });
    RefPtr<Sprite> picture = Sprite::create(icon);
    picture->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2 + 4);
    button->addChild(picture);
    button->setPosition(at);
    menu_->addItem(button);
    return button;
}

void PauseView::onSwitch(MenuItem* item) {
    auto* toggle = dynamic_cast<MenuItemSprite*>(item);
    if (!toggle) return;
    // Tag 1 means off, so a press gives on = true and leaves tag 0; the next press reverses both.
    bool on = toggle->getTag() != 0; // it was off: it turns on
    toggle->setTag(on ? 0 : 1);
    toggle->setNormalImage(Setting::switchPicture(on, false).get());
    toggle->setSelectedImage(Setting::switchPicture(on, true).get());
    (toggle == soundSwitch_.get() ? soundOn_ : musicOn_) = on;
    SoundManager::getInstance()->btnClick();
}

void PauseView::applyChoices() {
    SoundManager* sound = SoundManager::getInstance();
    // Only a changed setting is sent, so leaving with the switches untouched calls no setter.
    if (sound->isMusicEnable() != musicOn_) sound->setMusic(musicOn_);
    if (sound->isSoundEnable() != soundOn_) sound->setSound(soundOn_);
}

void PauseView::onResume() {
    SoundManager::getInstance()->btnClick();
    applyChoices();
    // resumeGame() may drop the controller's hold on this screen, and removeFromParent() still
    // needs it afterwards.
    RefPtr<PauseView> keep(this);
    if (controller_) controller_->resumeGame();
    removeFromParent();
}

void PauseView::onRestart() {
    SoundManager::getInstance()->btnClick();
    applyChoices();
    RefPtr<PauseView> keep(this);
    // Unlike onResume(), this does not take the screen off its parent; that is left to
    // restartGame().
    if (controller_) controller_->restartGame();
}

void PauseView::onQuit() {
    SoundManager::getInstance()->btnClick();
    applyChoices();
    if (!controller_) return;
    // The game id is read before exitGame(), after which the controller may be gone.
    PlatformInterface::getIns()->callOutAnalyticAction(101, std::to_string(controller_->getGameId()), 0, 0);
    RefPtr<PauseView> keep(this); // leaving lets the controller, and with it this screen, go
    controller_->exitGame();
}

void PauseView::onBackButtonPressed() {
    // Taken off first, so a second back press cannot resume twice. onExit() and the destructor
    // call remove() again, so it has to accept a delegate that is already off.
    LayerBackStack::getInst()->remove(this);
    onResume();
}

void PauseView::onEnter() {
    MiniGameScreen::onEnter();
    // Runs on each entry to the stage, after the base class has put the screen on the back-key
    // stack.
    show();
}

} // namespace glimbo
