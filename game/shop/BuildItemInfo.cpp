// The decoration screen's item panel: the browsed item's name, the arrows and the action button,
// buying with one combined debit.
#include "game/shop/BuildItemInfo.h"

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/ConfigLoader.h"
#include "game/data/UserVO.h"
#include "game/progress/TutorialManager.h"
#include "game/shop/ShopView.h"
#include "game/sound/SoundManager.h"
#include "game/ui/StringUtil.h"

#include <cstdio>

namespace glimbo {

namespace {
// Tutorial steps that an arrow tap and a purchase complete.
constexpr int kStepArrows = 14, kStepBuy = 15;
constexpr float kNameFromTop = 48;
constexpr float kArrowInset = 70;
constexpr float kActionY = 95;
constexpr float kIconGap = 8;
constexpr Color3B kTextColor{247, 255, 215};

// The pictures of one action button. The table below is indexed by tag, so its rows must stay in
// the order of the ActionTag values.
struct ActionLook {
    const char* normal;
    const char* pressed;
    const char* icon; // nullptr: text only
};

// By tag: buy, not enough coins, in use, use, locked.
constexpr ActionLook kLooks[BuildItemInfo::kActionCount] = {
    {"static/all_gui/btn_2.png", "static/all_gui/btn_2_select.png", "static/all_gui/icon_coin.png"},
    {"static/all_gui/btn_1.png", "static/all_gui/btn_1_select.png", "static/all_gui/icon_coin.png"},
    {"static/all_gui/btn_2.png", "static/all_gui/btn_2_select.png", "static/all_gui/icon_use.png"},
    {"static/all_gui/btn_2.png", "static/all_gui/btn_2_select.png", "static/all_gui/icon_change.png"},
    {"static/all_gui/btn_3.png", "static/all_gui/btn_3_select.png", "static/all_gui/icon_lock.png"},
};
} // namespace

RefPtr<BuildItemInfo> BuildItemInfo::create(BuildItemInfoDelegate* delegate) {
    RefPtr<BuildItemInfo> panel(new BuildItemInfo());
    return panel->init(delegate) ? panel : nullptr;
}

bool BuildItemInfo::init(BuildItemInfoDelegate* delegate) {
    delegate_ = delegate;
    RefPtr<Sprite> background = Sprite::create(kBackground);
    Size size = background->getContentSize();
    background->setAnchorPoint({0, 0});
    addChild(background, -1);
    // makeAction reads this size to centre its buttons, so it must be set before the loop below.
    setContentSize(size);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0});

    name_ = LabelBMFont::create("", kFont);
    name_->setColor(kTextColor);
    name_->setPosition(size.width / 2, size.height - kNameFromTop);
    addChild(name_, 1);

    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kTouchPriority - 1);
    addChild(menu_, 1);
    auto arrow = [this](int tag, int direction) {
        // The picture points right: the previous arrow is its mirror image.
        RefPtr<Sprite> normal = Sprite::create(kArrow), pressed = Sprite::create(kArrowPressed);
        normal->setFlipX(direction < 0);
        pressed->setFlipX(direction < 0);
        RefPtr<MenuItem> button =
            MenuItemSprite::create(normal.get(), pressed.get(), [this, direction](MenuItem*) {
                SoundManager::getInstance()->btnClick();
                TutorialManager::getIns()->setStepComplete(kStepArrows);
                // The panel does not change its item itself: it goes on showing the old record
                // until updateInfo brings another.
                if (delegate_) delegate_->onStepItem(direction);
            }).get();
        button->setTag(tag);
        menu_->addItem(button.get());
        return button;
    };
    previous_ = arrow(kPreviousTag, -1);
    previous_->setPosition(kArrowInset, kActionY);
    next_ = arrow(kNextTag, +1);
    next_->setPosition(size.width - kArrowInset, kActionY);

    for (int tag = 0; tag < kActionCount; ++tag) {
        actions_[static_cast<size_t>(tag)] = makeAction(tag);
        menu_->addItem(actions_[static_cast<size_t>(tag)].get());
    }
    // clear() touches the arrows, the name and every action button, so it can run only once all of
    // them exist.
    clear();

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

// The tag ties everything together: it is the index into kLooks, actions_ and price_, and the
// value onBuyItemClicked switches on. All action buttons sit on the same spot and the text starts
// empty; updateBtnState fills in the one to show.
RefPtr<MenuItem> BuildItemInfo::makeAction(int tag) {
    const ActionLook& look = kLooks[tag];
    RefPtr<MenuItem> button = MenuItemImage::create(look.normal, look.pressed, [this](MenuItem* sender) {
                                  onBuyItemClicked(sender);
                              }).get();
    button->setTag(tag);
    button->setPosition(getContentSize().width / 2, kActionY);
    RefPtr<LabelBMFont> text = LabelBMFont::create("", kFont);
    text->setColor(kTextColor);
    button->addChild(text, 1);
    if (look.icon) {
        RefPtr<Sprite> icon = Sprite::create(look.icon);
        // updateBtnState finds the icon again by this tag.
        icon->setTag(1);
        button->addChild(icon, 1);
    }
    // price_ holds the label of each action, including those that show a word or a level instead
    // of a price.
    price_[tag] = text;
    return button;
}

MenuItem* BuildItemInfo::getArrow(int tag) const {
    return tag == kPreviousTag ? previous_.get() : tag == kNextTag ? next_.get() : nullptr;
}

// Keeps its own copies, so the caller's vectors may go. With no records the name is empty and no
// action shows, but the arrows are still visible.
void BuildItemInfo::updateInfo(const std::vector<st_ItemRoom>& records, const std::vector<int>& types) {
    records_ = records;
    types_ = types;
    name_->setString(records_.empty() ? "" : records_.front().name);
    previous_->setVisible(true);
    next_->setVisible(true);
    updateBtnState();
}

// The tests run in a fixed order: owned, then level, then coins. An owned item therefore offers
// use even when its level or price would now be out of reach, and a locked item shows its level
// whatever the player holds.
void BuildItemInfo::updateBtnState() {
    for (const RefPtr<MenuItem>& button : actions_)
        button->setVisible(false);
    if (records_.empty()) return;
    const st_ItemRoom& item = records_.front();
    ItemRoomVO* catalogue = ItemRoomVO::getIns();
    int tag;
    std::string text;
    if (catalogue->itemIsExists(item.id)) {
        bool inUse = catalogue->getItemUsingByType(item.type) == item.id;
        tag = inUse ? kInUseTag : kUseTag;
        text = ConfigLoader::getInstance()->CFS(inUse ? "b_14" : "b_15", inUse ? "In use" : "Use");
    } else if (item.level > UserVO::getMaxLevel()) {
        tag = kLockedTag;
        char level[32];
        std::snprintf(level, sizeof level, "LEVEL %d", item.level);
        text = level;
    } else {
        // Coins owed are still part of the balance until the debit, so they come off here. With
        // 500 held and 120 owed, 380 may be spent: a price of 380 shows buy, 381 shows not enough.
        long long spendable = static_cast<long long>(UserVO::getGold()) - UserVO::getOwedGold();
        tag = spendable >= item.price ? kBuyTag : kNotEnoughTag;
        text = StringUtil::formatMoneyNumber(item.price);
    }

    MenuItem* button = actions_[static_cast<size_t>(tag)].get();
    LabelBMFont* label = price_[tag].get();
    label->setString(text);
    // The icon and the text side by side, centred on the button.
    Size size = button->getContentSize();
    Node* icon = button->getChildByTag(1);
    float iconWidth = icon ? icon->getContentSize().width + kIconGap : 0;
    // For a button 200 wide, an icon of 30 and a text of 62: iconWidth is 38 with the gap, left is
    // (200 - 38 - 62) / 2 = 50, the icon is centred at 65 and the text at 119, which leaves 50
    // free on both sides.
    float left = (size.width - iconWidth - label->getContentSize().width) / 2;
    if (icon) icon->setPosition(left + icon->getContentSize().width / 2, size.height / 2 + 3);
    label->setPosition(left + iconWidth + label->getContentSize().width / 2, size.height / 2 + 3);
    button->setVisible(true);
}

// Reads the choice back from the buttons' visibility. updateBtnState hides all of them before it
// shows one, so the first visible button is the only one.
int BuildItemInfo::shownAction() const {
    for (int tag = 0; tag < kActionCount; ++tag)
        if (actions_[static_cast<size_t>(tag)]->isVisible()) return tag;
    return -1;
}

void BuildItemInfo::onBuyItemClicked(Node* sender) {
    if (!sender || records_.empty()) return;
    // A copy, not a reference: the delegate called further down may bring new records through
    // updateInfo and replace the vector while this one is still in use.
    const st_ItemRoom record = records_.front();
    SoundManager* sounds = SoundManager::getInstance();
    switch (sender->getTag()) {
    case kNotEnoughTag:
        sounds->buyFail();
        coinShopOpened_ = true;
        ShopView::links().openCoinShop();
        break;
    case kUseTag:
        sounds->btnClick();
        putInUse(record);
        break;
    case kBuyTag:
        buy(record);
        break;
    default: // in use, locked
        sounds->btnClick();
        break;
    }
}

// The catalogue changes first, so updateBtnState already finds the item in use and switches the
// button; the delegate hears of it last.
void BuildItemInfo::putInUse(const st_ItemRoom& record) {
    ItemRoomVO::getIns()->setItemUsing(record.type, record.id);
    updateBtnState();
    if (delegate_) delegate_->onItemPutInUse();
}

void BuildItemInfo::buy(const st_ItemRoom& record) {
    // The affordability is checked again: a tap may come after the balance changed.
    long long spendable = static_cast<long long>(UserVO::getGold()) - UserVO::getOwedGold();
    // When a check fails nothing is stored or owed; the button is only brought up to date with the
    // balance and level.
    if (spendable < record.price || record.level > UserVO::getMaxLevel()) {
        updateBtnState();
        return;
    }
    SoundManager::getInstance()->buy();
    {
        // The item is never stored without the coins it owes, whenever the game ends.
        KeyValueStore::Transaction together;
        ItemRoomVO* catalogue = ItemRoomVO::getIns();
        if (!catalogue->buyItem(record.id)) return; // logged: unknown or already owned
        catalogue->setItemUsing(record.type, record.id);
        // Reached only when buyItem succeeded, so an unknown or already owned item adds no debt.
        UserVO::oweGold(record.price);
    }
    // Each purchase starts the wait afresh: items bought at 0 s and 0.5 s are paid together at 1.3
    // s.
    debit_.restart();
    updateBtnState();
    TutorialManager::getIns()->setStepComplete(kStepBuy);
    if (delegate_) delegate_->onItemPutInUse();
}

void BuildItemInfo::update(float dt) {
    debit_.tick(dt);
}

// Settles now instead of waiting for the countdown. The owning screen calls this before it
// compares balances at closing.
void BuildItemInfo::minusGold() {
    debit_.settle();
}

// Leaves the debit countdown alone, so coins owed are still taken after the panel has gone down.
// With records_ empty, onBuyItemClicked ignores a tap.
void BuildItemInfo::clear() {
    for (const RefPtr<MenuItem>& button : actions_)
        button->setVisible(false);
    previous_->setVisible(false);
    next_->setVisible(false);
    name_->setString("");
    records_.clear();
    types_.clear();
}

void BuildItemInfo::onEnter() {
    Layer::onEnter();
    // Back from the coin-pack shop: the coins may have grown.
    if (std::exchange(coinShopOpened_, false)) updateBtnState();
}

// Tested in the panel's own coordinates, so it holds wherever the panel stands, also in the middle
// of a slide.
bool BuildItemInfo::isOutside(Touch* touch) const {
    Vec2 point = convertToNodeSpace(touch->getLocation());
    return !Rect(Vec2(), getContentSize()).containsPoint(point);
}

// A touch must be accepted here for its end to arrive in onTouchEnded; a hidden panel accepts
// none.
bool BuildItemInfo::onTouchBegan(Touch* touch) {
    if (!isVisible()) return false;
    touchStartedOutside_ = isOutside(touch);
    return true;
}

void BuildItemInfo::onTouchEnded(Touch* touch) {
    // Both ends must lie outside, so a drag that leaves the panel or ends on it does not close it.
    if (touchStartedOutside_ && isOutside(touch) && delegate_) delegate_->onBuildItemInfoClosed();
    touchStartedOutside_ = false;
}

} // namespace glimbo
