/*
 * Springs a column of four shop buttons up over the screen it is added to, using one shared
 * instance that moves between screens. addToParent attaches it, and onEnter then starts the
 * opening animation and joins the back stack. It goes away either through actionClose, which
 * animates first, or through leave(), which removes it at once after a button has opened a shop.
 * open_ and onBackStack_ keep these paths from doing their work twice, and onExit tidies up
 * whichever path was taken.
 */
#include "game/shop/ShopGame.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ConfigLoader.h"
#include "game/data/PetVO.h"
#include "game/pet/PetSoundManager.h"
#include "game/progress/TutorialManager.h"
#include "game/rooms/RoomNavigator.h"
#include "game/rooms/RoomView.h"
#include "game/shop/BuyCoin.h"
#include "game/sound/SoundManager.h"

namespace glimbo {

namespace {
constexpr const char* kFont = "fonts/font_fotuna.fnt";
// Shared by the timers that end the opening and the closing, so starting one can cancel the other.
constexpr int kTouchesActionTag = 0x5409;
constexpr float kSpringSeconds = 0.6f;
constexpr float kStep = 0.1f;
constexpr float kBackKeyPause = 0.21f;
constexpr int kBannerPlace = 1;
// Analytics scene numbers of the screens the menu opens.
constexpr int kSceneFood = 4, kSceneDecor = 5, kScenePet = 6;

struct ButtonLook {
    const char* icon;
    const char* textKey; // null: the caption is built in
    const char* caption;
};
// In button order: the same index picks the look here, the handler in build() and the entry in
// buttons_, so all three must be reordered together.
constexpr ButtonLook kLooks[ShopGame::kButtonCount] = {
    {"static/all_gui/icon_shop1.png", nullptr, "Food"},
    {"static/all_gui/icon_shop2.png", "b_23", "Decor"},
    {"static/all_gui/icon_shop3.png", "b_24", "Pets"},
    {"static/all_gui/icon_shop4.png", "b_25", "Coins"},
};

std::string caption(const ButtonLook& look) {
    return look.textKey ? ConfigLoader::getInstance()->CFS(look.textKey, look.caption) : look.caption;
}

void stopPetVoice() {
    PetSoundManager::getIns()->stopSound();
}
} // namespace

// The food, decoration and pet shops are opened through these hooks. There is one set, made on the
// first call and returned by reference, so whatever is assigned to it holds for the shared menu.
ShopGame::Links& ShopGame::links() {
    static Links hooks;
    return hooks;
}

ShopGame* ShopGame::getInst() {
    return Singleton<ShopGame>::get([](ShopGame& menu) { menu.build(); });
}

// Asks without building: find() may answer null, where getInst() would make the menu.
bool ShopGame::hasInstance() {
    return Singleton<ShopGame>::find() != nullptr;
}

ShopGame::ShopGame() : LayerColor(kShade, Director::getInstance()->getVisibleSize()) {}

void ShopGame::build() {
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    setPosition(director->getVisibleOrigin());
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);

    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kMenuPriority);
    addChild(menu_);
    const std::array<void (ShopGame::*)(), kButtonCount> actions = {
        &ShopGame::onShopFoodClicked, &ShopGame::onShopDecorClicked, &ShopGame::onShopPetClicked,
        &ShopGame::onShopMoneyClicked};
    float bottom = kFirstButtonAt; // the first button's centre; the others stack above it
    for (size_t i = 0; i < kButtonCount; ++i) {
        // Copied into the callback, which is called long after the loop has ended.
        auto action = actions[i];
        RefPtr<MenuItemSprite> button =
            MenuItemSprite::create(Sprite::create(kButton), Sprite::create(kButtonPressed),
                                   [this, action](MenuItem*) { (this->*action)(); });
        Size size = button->getContentSize();
        RefPtr<Sprite> icon = Sprite::create(kLooks[i].icon);
        icon->setPosition(size.width / 2, size.height / 2 + 10);
        button->addChild(icon);
        RefPtr<LabelBMFont> label = LabelBMFont::create(caption(kLooks[i]), kFont);
        label->setScale(0.75f);
        label->setPosition(size.width / 2, size.height / 2 - 45);
        button->addChild(label);
        button->setTag(static_cast<int>(i));
        // The pass before already added its own half height and the gap; this adds the other half.
        // Two buttons 100 high thus have centres 100 + kButtonGap apart.
        if (i > 0) bottom += size.height / 2;
        button->setPosition(visible.width - size.width / 2 - kRightMargin, bottom);
        bottom += size.height / 2 + kButtonGap;
        menu_->addItem(button);
        buttons_[i] = button;
    }
}

void ShopGame::onPurge() {
    // The pending timers call back into this object, so they are stopped before it leaves the
    // screen.
    stopAllActions();
    removeFromParent(true);
}

void ShopGame::addToParent(Node* parent) {
    if (!parent) return;
    // A node has one parent at a time, so the shared menu must leave the old screen before joining
    // the next. A null parent leaves it where it is.
    removeFromParent(false);
    parent->addChild(this, kZOrder);
}

// ---- Opening and closing ------------------------------------------------------------------------

void ShopGame::onEnter() {
    LayerColor::onEnter();
    PlatformInterface::getIns()->setBannerAdmobVisible(true, kBannerPlace);
    actionStart();
    // The flag keeps push and remove in pairs, since both actionClose and onExit may take the menu
    // off.
    if (!onBackStack_) {
        LayerBackStack::getInst()->push(this);
        onBackStack_ = true;
    }
    GLIMBO_LOG("push ShopGame");
    // On the tutorial's tour only decoration is open.
    bool touring = !TutorialManager::getIns()->isComplete();
    // Set afresh on every entry, so the buttons shut during the tour work the next time the menu
    // comes up after it.
    for (size_t i = 0; i < kButtonCount; ++i)
        buttons_[i]->setEnabled(!touring || i == kDecor);
}

void ShopGame::onExit() {
    open_ = false;
    // Leaving in mid-animation cancels the timer that would have given touches back, so they are
    // switched on by hand. Otherwise the shared instance would come back dead.
    stopActionByTag(kTouchesActionTag);
    setTouchesOn(true);
    if (onBackStack_) {
        LayerBackStack::getInst()->remove(this);
        onBackStack_ = false;
    }
    LayerColor::onExit();
}

// The layer handles taps beside the buttons and the menu handles the buttons, so both are switched
// together.
void ShopGame::setTouchesOn(bool on) {
    setTouchEnabled(on);
    menu_->setEnabled(on);
}

void ShopGame::actionStart() {
    setTouchesOn(false);
    open_ = true;
    for (size_t i = 0; i < kButtonCount; ++i) {
        MenuItemSprite* button = buttons_[i].get();
        button->stopAllActions();
        button->setVisible(false);
        button->setScale(0);
        // The buttons appear from the bottom up: the first after 0.1 s, the fourth after 0.4 s.
        float delay = kStep + kStep * static_cast<float>(i);
        button->runAction(Sequence::create(DelayTime::create(delay), Show::create(),
                                           ScaleTo::create(kStep, 1.5f), ScaleTo::create(kStep, 0.8f),
                                           ScaleTo::create(kStep, 1.0f))
                              .get());
    }
    // A closing timer still pending would remove the menu that has just been opened.
    stopActionByTag(kTouchesActionTag);
    auto touchesBack =
        Sequence::create(DelayTime::create(kSpringSeconds), CallFunc::create([this] { setTouchesOn(true); }));
    touchesBack->setTag(kTouchesActionTag);
    runAction(touchesBack.get());
}

void ShopGame::actionClose() {
    // A second call while the menu is already springing away does nothing, so the click sounds
    // once and the timer is not restarted.
    if (!open_) return;
    PlatformInterface::getIns()->setBannerAdmobVisible(false, 0);
    open_ = false;
    SoundManager::getInstance()->btnClick();
    setTouchesOn(false);
    if (onBackStack_) {
        LayerBackStack::getInst()->remove(this);
        onBackStack_ = false;
    }
    for (size_t i = 0; i < kButtonCount; ++i) {
        MenuItemSprite* button = buttons_[i].get();
        button->stopAllActions();
        // The reverse of the opening: the top button (index 3) starts at once, the bottom one
        // after 0.3 s. With two steps of 0.1 s the last is gone at 0.5 s, before the timer removes
        // the menu at 0.6 s.
        float delay = kStep * static_cast<float>(kButtonCount - 1 - i);
        button->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(kStep, 1.5f),
                                           ScaleTo::create(kStep, 0))
                              .get());
    }
    stopActionByTag(kTouchesActionTag);
    auto away = Sequence::create(DelayTime::create(kSpringSeconds), CallFunc::create([this] {
                                     setTouchesOn(true);
                                     removeFromParent(false);
                                 }));
    away->setTag(kTouchesActionTag);
    runAction(away.get());
}

// Opens nothing: an open menu is closed, and a closed one is left alone.
void ShopGame::getActionShop() {
    if (open_) actionClose();
}

// Skips the animation and leaves the back stack to onExit. It does not touch the banner, so a
// handler that wants it hidden does that itself.
void ShopGame::leave() {
    open_ = false;
    removeFromParent(false);
}

void ShopGame::onBackButtonPressed() {
    actionClose();
}

bool ShopGame::touchOnButton(const Touch* touch) const {
    // The buttons are children of menu_, so the touch is converted to its space before it is
    // compared with their rectangles.
    for (const auto& button : buttons_)
        if (button->isVisible() && button->rect().containsPoint(menu_->convertTouchToNodeSpace(touch)))
            return true;
    return false;
}

bool ShopGame::onTouchBegan(Touch*) {
    return isVisible();
}

void ShopGame::onTouchEnded(Touch* touch) {
    // A touch that ends on a button is no dismissal, even if the tour has disabled that button,
    // because touchOnButton tests only visibility. Anywhere else it closes the menu.
    if (touchOnButton(touch)) return;
    setTouchesOn(false);
    actionClose();
}

// ---- The four buttons ---------------------------------------------------------------------------

void ShopGame::onShopFoodClicked() {
    stopPetVoice();
    SoundManager::getInstance()->btnClick();
    LayerBackStack::getInst()->setDisable(true, kBackKeyPause);
    links().openItemShop();
    leave();
    PlatformInterface::getIns()->callOutAnalyticScene(kSceneFood);
}

void ShopGame::onShopDecorClicked() {
    stopPetVoice();
    TutorialManager::getIns()->setStepComplete(kDecorationTutorialStep);
    SoundManager::getInstance()->btnClick();
    RoomView* rooms = RoomView::getInstance();
    // Without a room view, the navigator's current room decides which room is decorated.
    links().openDecoration(rooms ? rooms->getCurrentRoomID() : RoomNavigator::currentRoom);
    leave();
    PlatformInterface* bridge = PlatformInterface::getIns();
    bridge->callOutAnalyticScene(kSceneDecor);
    // Counts before testing, so the first advert comes on press number kAdvertEveryPresses, not on
    // the first. Pet presses have a count of their own.
    if (++decorPresses_ % kAdvertEveryPresses == 0) bridge->showInterstitialAdmob();
    bridge->setBannerAdmobVisible(false, 0);
}

void ShopGame::onShopPetClicked() {
    // There may be no navigator, in which case there are no room bonuses to clear.
    if (RoomNavigator* house = RoomNavigator::getInst()) house->cleanBonusAtRoom();
    stopPetVoice();
    SoundManager::getInstance()->btnClick();
    links().openPetShop(PetVO::getIns()->getMyPetUsing());
    leave();
    PlatformInterface* bridge = PlatformInterface::getIns();
    bridge->callOutAnalyticScene(kScenePet);
    if (++petPresses_ % kAdvertEveryPresses == 0) bridge->showInterstitialAdmob();
    bridge->setBannerAdmobVisible(false, 0);
}

void ShopGame::onShopMoneyClicked() {
    PlatformInterface::getIns()->setBannerAdmobVisible(false, 0);
    stopPetVoice();
    // The coin shop is a scene pushed on top, so unlike the other three handlers this one does not
    // call leave(), and the menu stays attached to its screen.
    BuyCoin::open();
    SoundManager::getInstance()->btnClick();
}

} // namespace glimbo
