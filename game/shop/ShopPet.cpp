// The pet shop: its layout, the cards, the action of each card and the switch to a new pet.
#include "game/shop/ShopPet.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/PlatformInterface.h"
#include "game/app/SceneManager.h"
#include "game/data/ConfigLoader.h"
#include "game/data/DateTimeUtil.h"
#include "game/data/LevelConfig.h"
#include "game/data/PetVO.h"
#include "game/data/UserVO.h"
#include "game/pet/MySkeleton.h"
#include "game/shop/BaseMoneyView.h"
#include "game/shop/MoneyLayer.h"
#include "game/shop/PetBigSale.h"
#include "game/shop/TranformLayout.h"
#include "game/social/LikeCount.h"
#include "game/social/NamePlate.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BackgroundNode.h"
#include "game/ui/GrowingButton.h"
#include "game/ui/StringUtil.h"

#include <cstdio>

namespace glimbo {

namespace {
constexpr const char* kTitle = "static/all_gui/TranForm/title.png";
constexpr const char* kPanel = "all_gui/bg_trang thai.png";
constexpr const char* kClock = "static/all_gui/TranForm/Icon_clock.png";
constexpr const char* kCoin = "static/all_gui/icon_coin.png";
constexpr const char* kLock = "all_gui/icon_lock.png";
constexpr const char* kLevelBadge = "all_gui/XP.png";
constexpr const char* kStar = "static/all_gui/TranForm/star.png";
constexpr const char* kEmptyStar = "static/all_gui/TranForm/star1.png";
constexpr const char* kBigSale = "static/all_gui/TranForm/icon_bigsale.png";
constexpr const char* kClose = "all_gui/btn_close.png";
constexpr const char* kClosePressed = "all_gui/btn_close_select.png";
constexpr const char* kFont = "fonts/font.fnt";
constexpr const char* kTextFont = "fonts/font_fotuna.fnt";
constexpr Color3B kTextColor{247, 255, 215};
const Rect kPanelInsets{20, 18, 44, 2};
const Rect kButtonInsets{60, 26, 60, 26};
const Rect kCardInsets{60, 60, 60, 60};
constexpr Size kButtonSize{300, 120};
constexpr float kButtonsBottom = 40;
constexpr int kStars = 5;
constexpr float kStarStep = 45;
constexpr float kFigureHeight = 200;

// A missing sender gives -1, the same value an unset card id has, so a handler called without a
// button never lands on a real card's pet.
int tagOf(MenuItem* sender) {
    return sender ? sender->getTag() : -1;
}

RefPtr<LabelBMFont> label(const std::string& text, const char* font, float scale = 1) {
    RefPtr<LabelBMFont> shown = LabelBMFont::create(text, font);
    if (shown) shown->setScale(scale);
    return shown;
}
} // namespace

// One set of hooks serves all shops and is built on the first call. Both hooks start as empty
// functions, so closing or switching works even before the house has set them.
ShopPet::Links& ShopPet::links() {
    static Links shared;
    return shared;
}

// The argument is ignored. If init fails, the caller still gets a valid but empty scene, so open
// can push the result without a check.
RefPtr<Scene> ShopPet::scene(int) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<ShopPet> shop(new ShopPet());
    if (!shop->init()) return scene;
    scene->addChild(shop);
    return scene;
}

void ShopPet::open(int petId) {
    SceneManager::getIns()->push(scene(petId).get());
}

// The back stack is given a plain pointer to this layer, so an entry still standing must go before
// the memory does. The flag is already false after the back key or a switch to another pet; the
// close button leaves the removal to this place.
ShopPet::~ShopPet() {
    if (onBackStack_) LayerBackStack::getInst()->remove(this);
}

// The order of the steps matters: the cards are listed before the carousel is made, since it asks
// this object for their number and contents, and the panel, buttons and cool-down group exist
// before reloadDataInfo fills them for the first card.
bool ShopPet::init() {
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    setContentSize(visible);
    setPosition(director->getVisibleOrigin());
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    PlatformInterface::getIns()->callOutAnalyticScene(6);

    // A card's index is not a pet's id, because the pet in use is skipped. With five pets and pet
    // 2 in use, the cards hold 0, 1, 3 and 4, so card 2 is pet 3. Code that starts from a carousel
    // index must go through cards_ to reach the pet.
    PetVO* roster = PetVO::getIns();
    for (int id = 0; id < roster->getTotalPet(); ++id)
        if (id != roster->getMyPetUsing()) cards_.push_back({id, roster->getDataConfigByIndex(id).bg});

    addChild(BackgroundNode::getRepeatedSpriteBackground(visible), -1);

    // The canvas: 960 x 1280 scaled to the visible height, centred across.
    const float scale = visible.height / kCanvas.height;
    RefPtr<Node> canvas = Node::create();
    canvas->setContentSize(kCanvas);
    canvas->setAnchorPoint({0, 0});
    canvas->setScale(scale);
    // The offset is negative on a screen narrower than the scaled canvas. At 1080 x 1920 the scale
    // is 1.5, the canvas is 1440 wide and starts at -180, so its outer parts lie off screen.
    canvas->setPosition((visible.width - kCanvas.width * scale) / 2, 0);
    addChild(canvas);
    canvas_ = canvas.get();
    const float w = kCanvas.width, h = kCanvas.height;

    // Holds the height under which the coin counter hangs. Without the title picture it stays at
    // the top margin and the counter moves up.
    float below = h - 20;
    if (RefPtr<Sprite> title = Sprite::create(kTitle)) {
        title->setAnchorPoint({0.5f, 1});
        title->setPosition(w / 2 - 20, h - 20);
        RefPtr<LabelBMFont> caption = label(ConfigLoader::getInstance()->CFS("m_608", "PET SHOP"), kFont);
        caption->setPosition(title->getContentSize().width / 2, title->getContentSize().height / 2 + 8);
        title->addChild(caption);
        canvas_->addChild(title, 2);
        below = h - 20 - title->getContentSize().height;
    }
    coins_ = MoneyLayer::createAtShop(kCounterPriority);
    if (coins_) {
        coins_->setPosition(w / 2, below - 40);
        canvas_->addChild(coins_, 3);
    }

    // The carousel spans what the player sees of the canvas.
    float carouselWidth = std::min(w, visible.width / scale);
    // In canvas units, a 1080 x 1920 screen shows 1080 / 1.5 = 720 of the 960, so the carousel
    // becomes 720 wide. A screen wider than the canvas gets the full 960.
    carousel_ = MapSelector::create(this, {carouselWidth, kCarouselHeight}, 1);
    carousel_->setAnchorPoint({0.5f, 0.5f});
    carousel_->setPosition(w / 2, h - 500);
    carousel_->setTouchPriority(kCarouselPriority);
    canvas_->addChild(carousel_, 1);

    panel_ = Scale9Sprite::create(kPanel, kPanelInsets);
    if (panel_) {
        panel_->setPreferredSize({w - 350, 230});
        panel_->setPosition(w / 2, h / 2 - 280);
        canvas_->addChild(panel_, 1);
        info_ = LabelBMFont::create("", kTextFont, w - 350 - 50, TextAlignment::Center);
        info_->setColor(kTextColor);
        info_->setScale(0.875f);
        // The wrapping width counts before scaling, so it is divided by the scale: 560 / 0.875 =
        // 640, which is drawn as 560 and leaves 25 on either side of the 610-wide panel.
        info_->setWidth((w - 350 - 50) / 0.875f);
        info_->setPosition((w - 350) / 2, 115);
        panel_->addChild(info_);
    }

    buildButtons();

    RefPtr<MenuItemImage> close =
        MenuItemImage::create(kClose, kClosePressed, [this](MenuItem* sender) { onCloseShop(sender); });
    RefPtr<Menu> closeMenu = Menu::create();
    closeMenu->setPosition(0, 0);
    closeMenu->setTouchPriority(kMenuPriority);
    // The right edge of what is visible, in canvas units: with a 720-wide carousel it is 360 + 480
    // = 840. Using the canvas width instead would put the close button off a narrow screen.
    float right = carouselWidth / 2 + w / 2;
    close->setPosition(right - close->getContentSize().width / 2 - 12,
                       h - close->getContentSize().height / 2 - 12);
    closeMenu->addItem(close.get());
    canvas_->addChild(closeMenu, 4);

    // An empty layer whose one task is to swallow touches ahead of the carousel and the menus. It
    // is switched on and off by onTouch, onTouchEnd and onButtonState.
    blocker_ = Layer::create();
    blocker_->setTouchPriority(kBlockerPriority);
    blocker_->setSwallowsTouches(true);
    addChild(blocker_);

    LayerBackStack::getInst()->push(this);
    onBackStack_ = true;
    // With no cards infoIndex_ stays -1, which onEnter takes as nothing to show, and the action
    // buttons stay hidden as they were built.
    if (!cards_.empty()) {
        infoIndex_ = carousel_->getCurrentId();
        reloadDataInfo(infoIndex_, false);
    }
    return true;
}

// ---- the action buttons ------------------------------------------------------------------------------

RefPtr<BtnShopPet> ShopPet::actionButton(Action action, const char* normal, const char* pressed, Size size,
                                         const std::string& caption, bool coin,
                                         void (ShopPet::*handler)(MenuItem*)) {
    // A missing picture gives an empty node instead of null, so the button is still made and its
    // slot in buttons_ is filled.
    auto face = [&](const char* picture) -> RefPtr<Node> {
        RefPtr<Scale9Sprite> plate = Scale9Sprite::create(picture, kButtonInsets);
        if (!plate) return Node::create();
        plate->setPreferredSize(size);
        return plate;
    };
    RefPtr<BtnShopPet> button = BtnShopPet::create(
        face(normal), face(pressed), [this, handler](MenuItem* sender) { (this->*handler)(sender); },
        [this](int state) { onButtonState(state); });

    // Caption above, coin and number (or the lock and its level) on one row below.
    RefPtr<Node> row = Node::create();
    // x is where the number starts, after the icon's drawn width and a gap of 8: an icon 60 wide
    // gives 60 * 0.7 + 8 = 50. Without an icon the number starts at 0.
    float x = 0;
    if (coin || action == kLocked) {
        if (RefPtr<Sprite> icon = Sprite::create(action == kLocked ? kLock : kCoin)) {
            icon->setScale(0.7f);
            icon->setAnchorPoint({0, 0.5f});
            row->addChild(icon);
            x += icon->getContentSize().width * 0.7f + 8;
        }
    }
    RefPtr<LabelBMFont> number = label("", kFont);
    number->setAnchorPoint({0, 0.5f});
    number->setPosition(x, 0);
    row->addChild(number);
    // A captioned button has its row 18 below the middle to make room for the text; otherwise the
    // row sits 4 above it. The x set here is provisional: setLabel shifts the row left once the
    // number's width is known.
    row->setPosition(size.width / 2, caption.empty() ? size.height / 2 + 4 : size.height / 2 - 18);
    row->setTag(1);
    button->addChild(row, 2);
    if (!caption.empty()) {
        RefPtr<LabelBMFont> text = label(caption, kFont, 0.9f);
        text->setPosition(size.width / 2, coin ? size.height / 2 + 24 : size.height / 2 + 4);
        button->addChild(text, 2);
    }
    // The buttons all stand at the same place with their lower edges at 40, so no more than one
    // may be visible at a time. They start hidden and showAction picks the one to show.
    button->setPosition(kCanvas.width / 2, kButtonsBottom + size.height / 2);
    button->setVisible(false);
    menu_->addItem(button.get());
    buttons_[action] = button;
    buttonLabels_[action] = number;
    return button;
}

void ShopPet::buildButtons() {
    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kMenuPriority);
    canvas_->addChild(menu_, 3);
    // Both lists are indexed by Action and need their seven slots before actionButton writes into
    // them. Slot 0 belongs to kNone and stays null.
    buttons_.assign(kTransformNowNotMoney + 1, nullptr);
    buttonLabels_.assign(kTransformNowNotMoney + 1, nullptr);
    ConfigLoader* texts = ConfigLoader::getInstance();
    actionButton(kBuy, "static/all_gui/btn_2.png", "static/all_gui/btn_2_select.png", kButtonSize, "", true,
                 &ShopPet::onBuy);
    actionButton(kNotMoney, "static/all_gui/btn_1.png", "static/all_gui/btn_1_select.png", kButtonSize, "",
                 true, &ShopPet::onNotMoney);
    // Both faces use the same picture and the handler does nothing, so a locked button shows no
    // reaction to a press.
    actionButton(kLocked, "static/all_gui/btn_3_select.png", "static/all_gui/btn_3_select.png", kButtonSize,
                 "", false, &ShopPet::onNotLevel);
    actionButton(kTransform, "static/all_gui/btn_2.png", "static/all_gui/btn_2_select.png", {300, 135},
                 texts->CFS("b_7"), false, &ShopPet::onTranForm);
    actionButton(kTransformNow, "static/all_gui/btn_2.png", "static/all_gui/btn_2_select.png", {300, 135},
                 texts->CFS("b_17"), true, &ShopPet::onTranFormNow);
    actionButton(kTransformNowNotMoney, "static/all_gui/btn_1.png", "static/all_gui/btn_1_select.png",
                 {300, 135}, texts->CFS("b_17"), true, &ShopPet::onNotMoney);
    // The price of an early switch is the same for all pets, so these two labels are set once and
    // reloadDataInfo later passes an empty text to leave them alone.
    setLabel(kTransformNow, StringUtil::formatNumber(kSwitchNowPrice));
    setLabel(kTransformNowNotMoney, StringUtil::formatNumber(kSwitchNowPrice));

    coolDown_ = Node::create();
    // The clock row sits 40 above the top edge of the 135-high switch buttons: 40 + 135 + 40 =
    // 215.
    const float middle = kCanvas.width / 2, y = kButtonsBottom + 135 + 40;
    if (RefPtr<Sprite> clock = Sprite::create(kClock)) {
        clock->setPosition(middle - 60, y);
        coolDown_->addChild(clock);
    }
    coolDownLabel_ = label("", kFont);
    coolDownLabel_->setAnchorPoint({0, 0.5f});
    coolDownLabel_->setPosition(middle - 20, y);
    coolDown_->addChild(coolDownLabel_);
    coolDown_->setVisible(false);
    canvas_->addChild(coolDown_, 3);
}

void ShopPet::setLabel(Action action, const std::string& text) {
    LabelBMFont* number = buttonLabels_[action].get();
    if (!number) return;
    number->setString(text);
    // Centre the row on the button.
    Node* row = number->getParent();
    // The row's width is the number's offset plus its own width. With an offset of 50 and a number
    // 90 wide it is 140, so on a 300-wide button the row starts at 150 - 70 = 80.
    float width = number->getPositionX() + number->getContentSize().width;
    row->setPositionX(buttons_[action]->getContentSize().width / 2 - width / 2);
}

BtnShopPet* ShopPet::getButton(Action action) const {
    return action == kNone ? nullptr : buttons_[action].get();
}

LabelBMFont* ShopPet::getButtonLabel(Action action) const {
    return action == kNone ? nullptr : buttonLabels_[action].get();
}

// Buttons report their state here through the callback given in actionButton. It sets the same
// switch as onTouch and onTouchEnd, so whichever ran last decides whether the blocker is on.
void ShopPet::onButtonState(int state) {
    // No swipe starts under a pressed button.
    blocker_->setTouchEnabled(state > BtnShopPet::kActivated);
}

// Makes the chosen button the single visible one and stores the pet's id in its tag, from which
// the press handlers read it. kNone hides them all. An empty text keeps the label the button
// already has.
void ShopPet::showAction(Action action, int petId, const std::string& text) {
    shown_ = action;
    // Starts at 1 because slot 0 is null.
    for (size_t i = 1; i < buttons_.size(); ++i)
        buttons_[i]->setVisible(static_cast<int>(i) == action);
    if (action == kNone) return;
    buttons_[action]->setTag(petId);
    if (!text.empty()) setLabel(action, text);
}

// ---- a card's information and action -------------------------------------------------------------------

std::string ShopPet::coolDownText(int minutesLeft) {
    // Without this, -5 would print as "0:-5". In range, 65 gives "1:05" and 1440 gives "24:00".
    if (minutesLeft < 0) minutesLeft = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", minutesLeft / 60, minutesLeft % 60);
    return text;
}

// Picks the card's action by the first rule that fits: in use, owned, level too low, or for sale.
// It works from the coins, level and clock at the moment of the call, so it has to be called again
// when they may have changed; the time left does not count down by itself. Passing true for
// cooledDown offers the free switch whatever the clock says.
void ShopPet::reloadDataInfo(int cardIndex, bool cooledDown) {
    if (cardIndex < 0 || cardIndex >= getNum()) return;
    PetVO* roster = PetVO::getIns();
    int id = cards_[static_cast<size_t>(cardIndex)].id;
    st_PetDataConfig config = roster->getDataConfigByIndex(id);
    if (info_) info_->setString(ConfigLoader::getInstance()->CFS(config.info));
    // Hidden first, so that the clock from the previous card cannot remain; just the waiting case
    // below shows it again.
    coolDown_->setVisible(false);

    if (id == roster->getMyPetUsing()) {
        showAction(kNone, id, "");
    } else if (roster->petIsExists(id)) {
        // A negative mark means no cool-down is recorded and counts as 1441 minutes, one past the
        // limit. The test is strict: 5 minutes after the switch the card shows "23:55", at exactly
        // 1440 it still shows "0:00" with the paid switch, and from 1441 the switch is free.
        int mark = roster->getCoolDownTime(id);
        int since =
            mark < 0
                ? kCoolDownMinutes + 1
                : static_cast<int>(DateTimeUtil::subtraction(DateTimeUtil::getCurrentTimeInLocal(), mark));
        if (since > kCoolDownMinutes || cooledDown) {
            showAction(kTransform, id, "");
        } else {
            coolDownLabel_->setString(coolDownText(kCoolDownMinutes - since));
            coolDown_->setVisible(true);
            // Exactly 5000 coins is enough and 4999 is not, the same limit onTranFormNow checks
            // before it takes the coins.
            showAction(UserVO::getGold() > kSwitchNowPrice - 1 ? kTransformNow : kTransformNowNotMoney, id,
                       "");
        }
    } else if (config.lv > UserVO::getMaxLevel()) {
        char text[32];
        std::snprintf(text, sizeof text, "Level %d", config.lv);
        showAction(kLocked, id, text);
    } else {
        roster->setPetState(id, false);
        std::string price = StringUtil::formatNumber(config.price);
        // Coins equal to the price are enough: with 3000 coins a pet for 3000 can be bought, with
        // 2999 the button leads to the coin shop.
        showAction(UserVO::getGold() < config.price ? kNotMoney : kBuy, id, price);
    }
}

void ShopPet::onChangeItem() {
    infoIndex_ = carousel_->getCurrentId();
    reloadDataInfo(infoIndex_, false);
}

// Works the card out afresh whenever the layer comes on stage, since coins may have been bought on
// a screen opened over the shop. Before any card is chosen the index is -1 and nothing is done.
void ShopPet::onEnter() {
    Layer::onEnter();
    if (infoIndex_ >= 0) reloadDataInfo(infoIndex_, false);
}

// ---- the cards
// ---------------------------------------------------------------------------------------------

RefPtr<Node> ShopPet::getMapAtIndex(int index) {
    // An index outside the list gives no card, which also protects the access to cards_ below.
    if (index < 0 || index >= getNum()) return nullptr;
    const str_DattInShopPet& entry = cards_[static_cast<size_t>(index)];
    PetVO* roster = PetVO::getIns();
    st_PetDataConfig config = roster->getDataConfigByIndex(entry.id);
    const float w = kCellSize.width, h = kCellSize.height;

    RefPtr<Node> card = Node::create();
    card->setContentSize(kCellSize);
    card->setAnchorPoint({0.5f, 0.5f});
    // Opacity set on the card then reaches its picture, labels and stars, so the card fades as one
    // piece.
    card->setCascadeOpacityEnabled(true);
    if (RefPtr<Scale9Sprite> background = Scale9Sprite::create(entry.bg, kCardInsets)) {
        background->setPreferredSize(kCellSize);
        background->setAnchorPoint({0, 0});
        card->addChild(background);
    }
    if (RefPtr<MySkeleton> figure = MySkeleton::createPetPreview(entry.id, kFigureHeight)) {
        figure->setPosition(w / 2, h / 2 - 60 - kFigureHeight / 2);
        card->addChild(figure, 1);
    }

    st_PetSave record;
    // The record is filled from the save only for an owned pet, so each use below checks owned
    // first. Other pets show level 0, 0 likes and the name from the configuration.
    bool owned = roster->readDataFromDb(entry.id, record);
    int level = owned ? LevelConfig::getInstance()->getLevel(record.exp) : 0;
    RefPtr<LikeCount> likes = LikeCount::create(0.8f, 0.8f, w * 0.25f);
    likes->setText(std::to_string(owned ? record.like : 0));
    likes->setPosition(w * 0.7f, 120);
    card->addChild(likes, 2);
    if (RefPtr<Sprite> badge = Sprite::create(kLevelBadge)) {
        badge->setScale(0.35f);
        badge->setPosition(w * 0.3f, 120);
        card->addChild(badge, 2);
        RefPtr<LabelBMFont> count = label(std::to_string(level), kFont, 0.8f);
        count->setPosition(w * 0.3f, 120);
        card->addChild(count, 3);
    }
    RefPtr<NamePlate> plate = NamePlate::create({w * 0.8f, 70}, 36, owned ? record.name : config.name);
    plate->setPosition(w / 2, h - 60);
    card->addChild(plate, 2);
    // The first rank stars are full and the rest empty. i - 2 runs from -2 to 2, which puts them
    // at 135, 180, 225, 270 and 315 on the 450-wide card, centred on the middle one.
    for (int i = 0; i < kStars; ++i) {
        RefPtr<Sprite> star = Sprite::create(i < config.rank ? kStar : kEmptyStar);
        if (!star) continue;
        star->setPosition(w / 2 + static_cast<float>(i - kStars / 2) * kStarStep, h - 130);
        card->addChild(star, 2);
    }
    if (!owned && config.bigsale != 0) {
        RefPtr<MenuItemSprite> sale =
            GrowingButton::create(kBigSale, [this](MenuItem* sender) { onBigSale(sender); });
        sale->setTag(entry.id);
        sale->setPosition(70, h - 70);
        RefPtr<Menu> menu = Menu::create();
        menu->setPosition(0, 0);
        // At -1260 the sale button comes just ahead of the carousel at -1250, which would
        // otherwise take the touch for a swipe.
        menu->setTouchPriority(kCardMenuPriority);
        menu->addItem(sale.get());
        card->addChild(menu, 4);
    }
    return card;
}

// ---- touches
// -------------------------------------------------------------------------------------------------

void ShopPet::onTouch() {
    // While a finger is on the carousel the blocker takes further touches, so a second finger
    // cannot press a button for a card that is moving away.
    blocker_->setTouchEnabled(true);
}

void ShopPet::onTouchEnd() {
    blocker_->setTouchEnabled(false);
}

bool ShopPet::onTouchBegan(Touch*) {
    // Marks a finger resting on the shop itself; until it lifts, the buy, switch, coin and sale
    // handlers ignore presses. Returning true claims the touch, without which its end would not be
    // reported and the mark would stay.
    touchDown_ = true;
    return true;
}

void ShopPet::onTouchEnded(Touch*) {
    touchDown_ = false;
}

void ShopPet::onTouchCancelled(Touch*) {
    // A cancelled touch gets no ended call, so the mark has to be cleared here too or the buttons
    // would stay dead.
    touchDown_ = false;
}

// ---- the actions
// -------------------------------------------------------------------------------------------

void ShopPet::onBuy(MenuItem* sender) {
    // leaving_ is set once a switch starts, so a second tap during the fade cannot buy or pay
    // again.
    if (touchDown_ || leaving_) return;
    int id = tagOf(sender);
    PetVO* roster = PetVO::getIns();
    st_PetDataConfig config = roster->getDataConfigByIndex(id);
    // An unknown pet or one already owned ends here, before any coins are taken.
    if (config.id < 0 || roster->petIsExists(id)) return;
    SoundManager::getInstance()->btnClick();
    // The pet must be granted before transformFruit, which refuses a pet the player does not own.
    // The price is passed as a negative change: a pet for 3000 adds -3000.
    roster->buyPet(id);
    UserVO::updateGold(-config.price);
    transformFruit(id);
}

// Serves both buttons shown when coins are short. The shop stays underneath, and onEnter picks the
// action again when the player returns.
void ShopPet::onNotMoney(MenuItem*) {
    if (touchDown_ || leaving_) return;
    SoundManager::getInstance()->buyFail();
    BaseMoneyView::links().openCoinShop();
}

void ShopPet::onNotLevel(MenuItem*) {}

void ShopPet::onTranForm(MenuItem* sender) {
    if (touchDown_ || leaving_) return;
    SoundManager::getInstance()->btnClick();
    transformFruit(tagOf(sender));
}

void ShopPet::onTranFormNow(MenuItem* sender) {
    if (touchDown_ || leaving_) return;
    int id = tagOf(sender);
    // Checked again at the press, because the button was chosen from the coins held when the card
    // was last loaded.
    if (UserVO::getGold() < kSwitchNowPrice) return;
    SoundManager::getInstance()->btnClick();
    UserVO::updateGold(-kSwitchNowPrice);
    PlatformInterface::getIns()->callOutAnalyticAction(kAnalyticSwitchNow, "Change " + std::to_string(id),
                                                       kSwitchNowPrice, -1);
    transformFruit(id);
}

void ShopPet::onBigSale(MenuItem* sender) {
    if (touchDown_ || leaving_) return;
    int id = tagOf(sender);
    RefPtr<PetBigSale> offer = PetBigSale::create(id);
    if (!offer) return;
    // The callback keeps its own reference, so an answer that arrives after the shop has closed
    // still meets a living object; buyPetByBigSale then sees that the shop is off stage and does
    // nothing.
    RefPtr<ShopPet> self(this);
    PlatformInterface::getIns()->setCallBackFc(this, [self](Node*, void* answered) {
        // The answer is a pointer to the pet's id. Null becomes -1, which means nothing was
        // bought.
        int pet = answered ? *static_cast<int*>(answered) : -1;
        if (pet >= 0) self->buyPetByBigSale(pet);
    });
    addChild(offer, 10000);
}

void ShopPet::buyPetByBigSale(int petId) {
    // Goes on just for a shop that is running and not already leaving, and for a pet not yet in
    // use. Hatching from a closed shop would remove nodes and pop a scene that is no longer its
    // own.
    if (leaving_ || !isRunning() || petId == PetVO::getIns()->getMyPetUsing()) return;
    if (infoIndex_ >= 0) reloadDataInfo(infoIndex_, false);
    transformFruit(petId);
}

// The sender is not used, so the back key can pass null. leaving_ keeps a second tap from popping
// another scene, and the house is told to rebuild before the pop brings it back into view.
void ShopPet::onCloseShop(MenuItem*) {
    if (leaving_) return;
    leaving_ = true;
    links().reloadHouse();
    SceneManager::getIns()->pop();
    SoundManager::getInstance()->btnClick();
}

void ShopPet::onBackButtonPressed() {
    if (leaving_) return;
    // Taken off the stack and the flag cleared together, so the destructor does not remove the
    // entry a second time.
    LayerBackStack::getInst()->remove(this);
    onBackStack_ = false;
    onCloseShop(nullptr);
}

// ---- switching
// -----------------------------------------------------------------------------------------------

void ShopPet::transformFruit(int petId) {
    PetVO* roster = PetVO::getIns();
    // Both ways of paying and the free switch meet here. A pet the player does not own, or a shop
    // already leaving, changes nothing.
    if (leaving_ || !roster->petIsExists(petId)) return;
    links().sendHouseToHall();
    // Must come before switchPet: the cool-down belongs to the pet being left, and afterwards
    // getMyPetUsing would name the new one.
    roster->updateCoolDownTime(roster->getMyPetUsing());
    roster->switchPet(petId);
    UserVO::onPetSwitched();
    leaveForHatching(petId);
}

// Closes the shop to input, fades it out and hands the stage to the hatching. The switch is
// already saved by now, so a failure here affects the animation and not which pet is in use.
void ShopPet::leaveForHatching(int petId) {
    leaving_ = true;
    setTouchEnabled(false);
    blocker_->setTouchEnabled(false);
    if (menu_) menu_->removeFromParent();
    LayerBackStack::getInst()->remove(this);
    onBackStack_ = false;
    // The back key stays off while the hatching plays; this method turns it on again just when
    // there is no hatching to show.
    LayerBackStack::getInst()->setDisable(true);

    RefPtr<LayerColor> dark =
        LayerColor::create({91, 58, 58, 0}, getContentSize().width, getContentSize().height);
    addChild(dark, 20000);
    // The cover is fully opaque after 0.3 seconds and the shop is removed after 0.35, so the
    // player does not see it vanish.
    dark->runAction(FadeTo::create(kFadeSeconds, 255));
    runAction(Sequence::create(DelayTime::create(kLeaveSeconds), RemoveSelf::create()));

    Scene* running = Director::getInstance()->getRunningScene();
    RefPtr<TranformLayout> hatching = TranformLayout::create(petId);
    // Without a hatching the steps that would follow it are done at once: the back key works
    // again, the new pet is welcomed and the shop's scene is popped.
    if (!running || !hatching) {
        GLIMBO_ERROR("no hatching for pet %d: back to the house", petId);
        LayerBackStack::getInst()->setDisable(false);
        TranformLayout::links().welcomeNewPet();
        SceneManager::getIns()->pop();
        return;
    }
    hatching->setPosition(Director::getInstance()->getVisibleOrigin());
    // Added to the scene and not to the shop, which is about to remove itself and would take the
    // hatching with it.
    running->addChild(hatching, 1);
    // The action runs on the hatching itself, so a plain pointer is enough; a counted one would
    // make the node and its own action keep each other alive. The delay equals the shop's, so the
    // effects start as the shop goes.
    TranformLayout* started = hatching.get();
    hatching->runAction(Sequence::create(DelayTime::create(kLeaveSeconds),
                                         CallFunc::create([started] { started->startFXTransForm(); })));
}

} // namespace glimbo
