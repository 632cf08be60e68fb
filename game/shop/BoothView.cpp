// A booth of the item shop: its cabinet and shelves, the price tags, buying with one combined debit
// for a burst of purchases, and the effects of a purchase.
#include "game/shop/BoothView.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/BridgeCommands.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ConfigConstance.h"
#include "game/data/FoodVO.h"
#include "game/data/UserVO.h"
#include "game/rooms/RoomView.h"
#include "game/shop/MoneyLayer.h"
#include "game/shop/ShopView.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BackgroundNode.h"
#include "game/ui/BrightTo.h"
#include "game/ui/SpriteWithColor.h"

#include <algorithm>
#include <cstdio>

namespace glimbo {

namespace {
// A shelf is laid out on the 720-wide design; a narrower or wider screen keeps it centred.
constexpr float kDesignWidth = 720;
// These x values belong to the 720-wide design. On a screen 800 wide the shift is (800 - 720) / 2
// = 40, which puts the two items at 240 and 540.
constexpr float kLeftItemX = 200, kRightItemX = 500, kItemY = 170, kBoardY = 50;
constexpr float kPotionX = 220, kPotionY = 140, kPotionShadowBelow = 70;
constexpr float kPotionPlateFromMiddle = 85, kPotionPlateBelowTop = 50;
constexpr Size kPriceTagSize{260, 120};
constexpr Size kPotionPlateSize{270, 139};
constexpr int kItemsTag = 1; // the holder of a shelf's item buttons
constexpr int kTitleFlashTag = 2;
constexpr float kCloseInset = 15;
constexpr int kCounterZOrder = 4, kMenuZOrder = 5;
constexpr float kTitleCaptionLift = 8;
constexpr float kNewLabelScale = 0.8f;

// The price tag's pieces, in the tag's space.
constexpr float kTagTopRow = 100, kTagPriceRow = 50;
constexpr float kEffectIconX = 18, kLevelBadgeX = 164;
constexpr float kEffectIconScale = 0.8f, kLevelBadgeScale = 0.4f, kSmallTextScale = 0.9f;
constexpr float kCoinScale = 0.8f, kPriceScale = 1.05f;
constexpr float kPotionCoinScale = 0.7f, kNameScale = 0.75f, kPotionNameBelowTop = 32, kPotionPriceY = 52;

// The flight of a bought item into the basket under the shelves.
constexpr float kFlashSeconds = 0.01f, kGrowSeconds = 0.15f, kFadeSeconds = 0.15f, kGrowScale = 1.2f;
// The height of the jump is the distance to the basket divided by kJumpShare: 340 away gives a
// jump 200 high.
constexpr float kSettleSeconds = 0.1f, kFlightSeconds = 0.5f, kJumpShare = 1.7f, kTurnDegrees = 180;
constexpr float kFlightTargetY = 45;
constexpr float kGlowScale = 0.5f, kGlowGrowScale = 1.2f, kGlowSeconds = 0.2f;
constexpr Vec2 kGlowOffset{-10, -5};
constexpr float kTitleFlashDelay = 0.8f, kTitleFlashIn = 0.1f, kTitleFlashOut = 0.2f;
constexpr float kTitleFlashBrightness = 0.5f, kTitleFlashScale = 1.3f;
constexpr Vec2 kPriceDropOffset{20, 50};
constexpr float kPriceDropRise = 70, kPriceDropSeconds = 0.25f;
constexpr float kSparklesDelay = 0.4f;
constexpr Color3B kPriceDropColor{255, 0, 0};

// An item is open as soon as the player's highest level equals its own; it is locked only below
// that.
bool isLocked(const st_FoodData& food) {
    return food.level > UserVO::getMaxLevel();
}

RefPtr<LabelBMFont> label(const std::string& text, const char* font, float scale, Color3B colour) {
    RefPtr<LabelBMFont> made = LabelBMFont::create(text, font);
    made->setScale(scale);
    made->setColor(colour);
    return made;
}

// The width as the parent sees it, which is why callers set the scale before placing a piece in a
// row.
float widthOf(const Node* node) {
    return node->getContentSize().width * node->getScaleX();
}

// An icon and a label side by side, the icon's left edge at `left`, both centred on `y`.
void placeInRow(Node* parent, const RefPtr<Sprite>& icon, const RefPtr<LabelBMFont>& text, float left,
                float y) {
    icon->setAnchorPoint({0, 0.5f});
    icon->setPosition(left, y);
    text->setAnchorPoint({0, 0.5f});
    text->setPosition(left + widthOf(icon.get()), y);
    parent->addChild(icon);
    parent->addChild(text);
}

// Half of the joint width goes to each side of the centre: an icon 40 wide and a text 60 wide
// around x = 130 start at 80.
void placeCentredInRow(Node* parent, const RefPtr<Sprite>& icon, const RefPtr<LabelBMFont>& text,
                       Vec2 centre) {
    placeInRow(parent, icon, text, centre.x - (widthOf(icon.get()) + widthOf(text.get())) / 2, centre.y);
}

// The buffer holds 31 characters, and snprintf cuts off what is longer. The longest text used
// here, the title's picture path, takes 26 with a three-digit number, so a longer format needs a
// larger buffer.
std::string formatted(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
} // namespace

RefPtr<BoothView> BoothView::create(int type, ShopView* shop) {
    RefPtr<BoothView> booth(new BoothView());
    if (!booth->init(type, shop)) return nullptr;
    return booth;
}

// Runs however the booth went away, by closing, by sliding out or with its parent. The rooms are
// rebuilt only after a purchase, so a visit that bought nothing costs no reset.
BoothView::~BoothView() {
    if (LayerBackStack* keys = Singleton<LayerBackStack>::find()) keys->remove(this);
    // The kitchen's plates show what was bought.
    if (bought_)
        if (RoomView* rooms = RoomView::getInstance()) rooms->resetRoom();
}

// The row width, the item list and twoPerRow_ must be set before buildFrame(), because the table
// made there takes this booth as its source and asks it for the number, size and content of the
// shelves.
bool BoothView::init(int type, ShopView* shop) {
    type_ = type;
    shop_ = shop;
    Size visible = Director::getInstance()->getVisibleSize();
    rowWidth_ = visible.width;
    setContentSize(visible);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);

    FoodVO::resetTotalNewItemByType(type);
    items_ = FoodVO::getListByType(type);
    twoPerRow_ = type != ConfigConstance::getIns()->getConstant("F_POTION");
    // Taken out of the list itself, so the hidden potion gets no shelf, is not counted and is not
    // marked as seen in onExit().
    if (!twoPerRow_) std::erase(items_, kPotionHiddenId);

    addChild(BackgroundNode::getRepeatedSpriteBackground(visible), -1);
    buildFrame(visible);
    LayerBackStack::getInst()->push(this);
    return true;
}

// Builds from the top down and then hands two measures to buildShelves(): the header's height,
// which limits the list from above, and the top of the arrows, on which the cabinet stands.
void BoothView::buildFrame(Size visible) {
    RefPtr<Sprite> header = Sprite::create(kHeader);
    header->setAnchorPoint({0, 1});
    header->setPosition(0, visible.height);
    addChild(header, 3);
    float headerHeight = header->getContentSize().height;

    coins_ = MoneyLayer::createAtShop(kMenuPriority);
    coins_->setAnchorPoint({0.5f, 0.5f});
    coins_->setPosition(visible.width / 2, visible.height - headerHeight / 2);
    addChild(coins_, kCounterZOrder);

    // Only the last three digits of the type choose the picture, so a type of 1002 would use
    // title_2.png.
    title_ = SpriteWithColor::create(formatted("all_gui/shop/title_%d.png", type_ % 1000));
    title_->setPosition(visible.width / 2, kTitleY);
    addChild(title_, 3);
    RefPtr<LabelBMFont> caption = label(ShopView::captionOf(type_), kFont, 1, kTextColor);
    // The caption is a child of the title, so it grows and shrinks with it when a purchase makes
    // the title flash.
    caption->setPosition(title_->getContentSize().width / 2,
                         title_->getContentSize().height / 2 + kTitleCaptionLift);
    title_->addChild(caption);

    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kMenuPriority);
    addChild(menu_, kMenuZOrder);
    RefPtr<MenuItemImage> closeButton = MenuItemImage::create(
        "all_gui/btn_close.png", "all_gui/btn_close_select.png", [this](MenuItem*) { close(); });
    closeButton->setAnchorPoint({1, 1});
    closeButton->setPosition(visible.width - kCloseInset, visible.height - kCloseInset);
    // Tags tell the menu's items apart; the arrows carry their own, which changeShop() also reads
    // as the direction.
    closeButton->setTag(kCloseTag);
    menu_->addItem(closeButton.get());
    // The arrow points right; the previous one is its mirror image.
    float arrowTop = 0;
    for (ArrowTag tag : {kNextTag, kPreviousTag}) {
        RefPtr<Sprite> normal = Sprite::create(kArrow), pressed = Sprite::create(kArrowPressed);
        normal->setFlipX(tag == kPreviousTag);
        pressed->setFlipX(tag == kPreviousTag);
        RefPtr<MenuItemSprite> arrow =
            MenuItemSprite::create(normal, pressed, [this, tag](MenuItem*) { changeShop(tag); });
        float height = arrow->getContentSize().height;
        // Half the height is added because the arrow is placed by its middle: its lower edge then
        // stands kArrowLift above the bottom of the screen.
        arrow->setPosition(tag == kNextTag ? visible.width - kArrowInset : kArrowInset,
                           height / 2 + kArrowLift);
        arrow->setTag(tag);
        menu_->addItem(arrow.get());
        // Both arrows use the same picture, so the value left by the last one holds for both.
        arrowTop = height + kArrowLift;
    }
    buildShelves(visible, headerHeight, arrowTop);
}

void BoothView::buildShelves(Size visible, float headerHeight, float arrowTop) {
    // The cabinet: its base on the arrows, its back stacked up behind the shelves.
    RefPtr<Sprite> base = Sprite::create(kShelfBase);
    base->setAnchorPoint({0.5f, 0});
    base->setPosition(visible.width / 2, arrowTop);
    addChild(base, 2);
    float listBottom = arrowTop + kListAboveShelf;
    Size listSize(visible.width, visible.height - headerHeight - kListBelowHeader);
    // One sprite is made just to measure the picture. The check for a height above 0 in the loop
    // matters: with a height of 0, y would not advance and the loop would not end.
    float backHeight = Sprite::create(kShelfBack)->getContentSize().height;
    for (float y = arrowTop + base->getContentSize().height;
         backHeight > 0 && y < listBottom + listSize.height; y += backHeight) {
        RefPtr<Sprite> back = Sprite::create(kShelfBack);
        back->setAnchorPoint({0.5f, 0});
        back->setPosition(visible.width / 2, y);
        addChild(back, 0);
    }

    // The booth plays two parts for the table: as the source it fills the cells, and as the
    // delegate it receives the taps in tableCellTouched().
    list_ = MultiRowTableViewUtil::create(this, listSize);
    list_->setDelegate(this);
    list_->setTouchPriority(kListPriority);
    list_->setPosition(0, listBottom);
    addChild(list_, 1);
}

size_t BoothView::numberOfCellsInTableView(MultiRowTableViewUtil*) {
    // Rounded up, so an odd item gets a shelf of its own: 5 items need 3 shelves. itemsOfShelf()
    // repeats this sum and must agree with it.
    return twoPerRow_ ? (items_.size() + 1) / 2 : items_.size();
}

Size BoothView::cellSizeForTable(MultiRowTableViewUtil*) {
    return {rowWidth_, kRowHeight};
}

// The list counts from the top and the table from the bottom, so the index is turned round. With 5
// items in pairs there are 3 shelves: cell 2 starts at item 0 and holds items 0 and 1, while cell
// 0 starts at item 4 and holds that one alone. An index past the last shelf gives an empty list.
std::vector<int> BoothView::itemsOfShelf(size_t index) const {
    size_t shelves = twoPerRow_ ? (items_.size() + 1) / 2 : items_.size();
    if (index >= shelves) return {};
    size_t fromTop = shelves - 1 - index; // cell 0 is the bottom shelf
    size_t perShelf = twoPerRow_ ? 2 : 1;
    auto first = items_.begin() + static_cast<long>(fromTop * perShelf);
    // The end is clipped to the list, since the bottom shelf of an odd number of items has only
    // one left.
    return {first, std::min(first + static_cast<long>(perShelf), items_.end())};
}

RefPtr<TableViewCell> BoothView::tableCellAtIndex(MultiRowTableViewUtil* table, size_t index) {
    RefPtr<TableViewCell> cell = table->dequeueCell();
    if (!cell) cell = TableViewCell::create();
    // A cell from the queue still carries the shelf it showed before, so it is emptied and filled
    // anew. Everything that depends on the index has to be set again below.
    cell->removeAllChildren();
    cell->setContentSize({rowWidth_, kRowHeight});
    // A price tag hangs over the top of the shelf below: the higher shelves are drawn later.
    cell->setLocalZOrder(static_cast<int>(index));
    // The holder contains the item buttons and nothing else. itemButtonsOf() relies on that, as
    // the board, shadows and tags are added to the cell directly and must not be taken for items.
    RefPtr<Node> holder = Node::create();
    holder->setTag(kItemsTag);
    float shift = (rowWidth_ - kDesignWidth) / 2;
    RefPtr<Sprite> board = Sprite::create(kShelfBoard);
    board->setAnchorPoint({0.5f, 0});
    board->setPosition(rowWidth_ / 2, twoPerRow_ ? kBoardY : 0);
    cell->addChild(board);

    std::vector<int> shelf = itemsOfShelf(index);
    for (size_t slot = 0; slot < shelf.size(); ++slot) {
        const st_FoodData* food = FoodVO::getFood(shelf[slot]);
        // An id without data leaves its place bare. The other item keeps its own side, because x
        // follows the slot and not the number of buttons made.
        if (!food) continue;
        if (!twoPerRow_) {
            Vec2 at(kPotionX + shift, kPotionY);
            RefPtr<Sprite> shadow = Sprite::create(kPotionShadow);
            shadow->setPosition(at.x, at.y - kPotionShadowBelow);
            cell->addChild(shadow);
            RefPtr<Node> button = createItemButton(*food, false);
            button->setPosition(at);
            holder->addChild(button);
            RefPtr<Node> plate = createPotionTag(*food);
            plate->setAnchorPoint({0.5f, 1});
            plate->setPosition(rowWidth_ / 2 + kPotionPlateFromMiddle, kRowHeight - kPotionPlateBelowTop);
            cell->addChild(plate);
            continue;
        }
        bool locked = isLocked(*food);
        float x = (slot == 0 ? kLeftItemX : kRightItemX) + shift;
        RefPtr<Node> button = createItemButton(*food, locked);
        button->setPosition(x, kItemY);
        holder->addChild(button);
        RefPtr<Node> tag = createPriceTag(*food, locked);
        tag->setAnchorPoint({0.5f, 1});
        // The tag hangs by its top edge from the middle of the board, which itself starts at
        // kBoardY.
        tag->setPosition(x, board->getContentSize().height / 2 + kBoardY);
        cell->addChild(tag);
    }
    cell->addChild(holder);
    return cell;
}

RefPtr<Node> BoothView::createItemButton(const st_FoodData& food, bool locked) {
    RefPtr<SpriteWithColor> button = SpriteWithColor::create(FoodVO::getPicturePath(food.id));
    // Without saturation the picture turns grey, which marks the item as locked along with the
    // lock on its price tag.
    if (locked) button->setSaturation(0);
    // The tag is the only link from a button back to its item: onItemClicked() looks the food up
    // by it.
    button->setTag(food.id);
    if (FoodVO::isNew(food.id)) {
        Size size = button->getContentSize();
        RefPtr<Sprite> badge = Sprite::create(kNewBadge);
        badge->setPosition(size.width / 2, size.height / 2);
        RefPtr<LabelBMFont> text = label("NEW", kFont, kNewLabelScale, kTextColor);
        text->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2 + 2);
        badge->addChild(text);
        button->addChild(badge);
    }
    return button;
}

// The upper row shows what the item gives, its effect and its experience. The lower row shows
// either the level that opens it or its price, so a locked item does not tell what it costs.
RefPtr<Node> BoothView::createPriceTag(const st_FoodData& food, bool locked) {
    RefPtr<Scale9Sprite> plate = Scale9Sprite::create(kPriceTag);
    plate->setPreferredSize(kPriceTagSize);

    RefPtr<Sprite> effect = Sprite::create(kEffectIcon);
    effect->setScale(kEffectIconScale);
    placeInRow(plate.get(), effect,
               label(formatted(" +%d%%", food.value), kFont, kSmallTextScale, kEffectColor), kEffectIconX,
               kTagTopRow);
    RefPtr<Sprite> badge = Sprite::create(kLevelBadge);
    badge->setScale(kLevelBadgeScale);
    placeInRow(plate.get(), badge, label(formatted("+%d", food.exp), kFont, kSmallTextScale, kEffectColor),
               kLevelBadgeX, kTagTopRow);

    if (locked) {
        placeCentredInRow(plate.get(), Sprite::create(kLock),
                          label(formatted(" LV %d", food.level), kFont, kPriceScale, kTextColor),
                          {kPriceTagSize.width / 2, kTagPriceRow});
    } else {
        RefPtr<Sprite> coin = Sprite::create(kCoin);
        coin->setScale(kCoinScale);
        Color3B colour = UserVO::getGold() < food.price ? kTooDearColor : kTextColor;
        placeCentredInRow(plate.get(), coin, label(formatted(" %d", food.price), kFont, kPriceScale, colour),
                          {kPriceTagSize.width / 2, kTagPriceRow});
    }
    return plate;
}

// Potions stand alone on a shelf, so this wider plate has room for a name where the other tag
// shows effect and experience.
RefPtr<Node> BoothView::createPotionTag(const st_FoodData& food) {
    RefPtr<Scale9Sprite> plate = Scale9Sprite::create(kPriceTag);
    plate->setPreferredSize(kPotionPlateSize);
    RefPtr<LabelBMFont> name = label(food.name, kNameFont, kNameScale, kEffectColor);
    name->setPosition(kPotionPlateSize.width / 2, kPotionPlateSize.height - kPotionNameBelowTop);
    plate->addChild(name);
    RefPtr<Sprite> coin = Sprite::create(kCoin);
    coin->setScale(kPotionCoinScale);
    placeCentredInRow(plate.get(), coin, label(formatted(" %d", food.price), kFont, kPriceScale, kTextColor),
                      {kPotionPlateSize.width / 2, kPotionPriceY});
    return plate;
}

// Gives an empty list for a null cell or one without a holder, so callers check only for
// emptiness. The order is that of the slots, left before right.
std::vector<Node*> BoothView::itemButtonsOf(TableViewCell* cell) const {
    std::vector<Node*> buttons;
    if (Node* holder = cell ? cell->getChildByTag(kItemsTag) : nullptr)
        for (const RefPtr<Node>& button : holder->getChildren())
            buttons.push_back(button.get());
    return buttons;
}

void BoothView::tableCellTouched(MultiRowTableViewUtil* table, TableViewCell* cell) {
    if (leaving_) return;
    // A shelf's half belongs to its item, so a tap on the price tag buys as well.
    std::vector<Node*> buttons = itemButtonsOf(cell);
    if (buttons.empty()) return;
    // The point where the touch began is used, brought into the cell's own space so that it can be
    // compared with half of the row's width.
    Vec2 point = cell->convertToNodeSpace(table->getTouchBeganPoint());
    // With a single button the whole shelf belongs to it, wherever the tap falls. With two, the
    // exact middle counts as the right half.
    Node* button = buttons.size() > 1 && point.x >= rowWidth_ / 2 ? buttons[1] : buttons[0];
    onItemClicked(button);
}

void BoothView::onItemClicked(Node* button) {
    const st_FoodData* food = button ? FoodVO::getFood(button->getTag()) : nullptr;
    // A shelf can still be tapped when its item is locked, so the lock is checked here as well as
    // shown on the tag.
    if (!food || isLocked(*food) || leaving_) return;
    // Coins of earlier purchases may be owed but not yet taken from the balance, so they are
    // subtracted first. With 100 coins and 60 owed, 40 can be spent and an item for 50 is refused.
    long long spendable = static_cast<long long>(UserVO::getGold()) - UserVO::getOwedGold();
    // The order matters: UserVO::buyItem() is asked only once the coins are known to suffice.
    // Either refusal leads to the coin shop, and nothing has been added or owed by then.
    if (spendable < food->price || !UserVO::buyItem(food->price)) {
        SoundManager::getInstance()->buyFail();
        ShopView::links().openCoinShop();
        return;
    }
    // The button sits deep inside the scrolling table, while the effects are children of the
    // booth. Going through world space gives the same point in the booth's space.
    buyItem(food->id, convertToNodeSpace(button->convertToWorldSpaceAR({})));
}

void BoothView::buyItem(int id, Vec2 at) {
    const st_FoodData* food = FoodVO::getFood(id);
    if (!food) return;
    // Read by the destructor, which then has the rooms show the new stock.
    bought_ = true;
    {
        // The unit is never stored without the coins it owes, whenever the game ends.
        KeyValueStore::Transaction together;
        // Both changes stay inside the braces, because the transaction lasts until the block ends.
        // The countdown, the records and the effects come after it.
        FoodVO::addFood(id, 1);
        UserVO::oweGold(food->price);
    }
    // Each purchase starts the countdown again, so several quick ones are settled together after
    // the last. Until then the coins count as owed.
    debit_.restart();
    recordPurchase(*food);
    playPurchase(id, at);
}

// Keeps one entry for each item and counts its units, so buying the same item three times is
// reported once with 3 units. The price is the one stored with the first of them.
void BoothView::recordPurchase(const st_FoodData& food) {
    auto entry = std::find_if(purchases_.begin(), purchases_.end(),
                              [&food](const str_MetricFood& bought) { return bought.id == food.id; });
    if (entry == purchases_.end())
        purchases_.push_back({food.id, 1, food.price});
    else
        ++entry->units;
}

Vec2 BoothView::flightTarget() const {
    return {getContentSize().width / 2, kFlightTargetY};
}

// Everything here is show: the item and the debt are already stored, so an effect cut short by
// leaving loses nothing. Each piece is a child of the booth and removes itself when done, except
// the title, which stays and is reset instead.
void BoothView::playPurchase(int id, Vec2 at) {
    Vec2 target = flightTarget();
    float height = at.distance(target) / kJumpShare;

    // The item flashes, then jumps into the basket under the shelves, turning as it goes.
    RefPtr<SpriteWithColor> copy = SpriteWithColor::create(FoodVO::getPicturePath(id));
    copy->setPosition(at);
    addChild(copy, kEffectZOrder + 1);
    // The flash, growing and fading take 0.01 + 0.15 + 0.15 = 0.31 s and the flight 0.5 s, so the
    // item lands after 0.81 s. Odd ids turn one way and even ids the other. The settling lasts
    // only the first 0.1 s of the flight, as the parts of a Spawn run side by side.
    copy->runAction(Sequence::create(
        BrightTo::create(kFlashSeconds, 1), ScaleTo::create(kGrowSeconds, kGrowScale),
        BrightTo::create(kFadeSeconds, 0),
        Spawn::create(ScaleTo::create(kSettleSeconds, 1), JumpTo::create(kFlightSeconds, target, height, 1),
                      RotateBy::create(kFlightSeconds, id % 2 != 0 ? -kTurnDegrees : kTurnDegrees)),
        RemoveSelf::create()));

    RefPtr<Sprite> glow = Sprite::create(kGlow);
    glow->setScale(kGlowScale);
    glow->setPosition(at + kGlowOffset);
    glow->setBlendFunc(BlendFunc::brighten());
    addChild(glow, kEffectZOrder);
    glow->runAction(Sequence::create(ScaleTo::create(kGlowSeconds, kGlowGrowScale), RemoveSelf::create()));

    // The basket's title lights up as the item lands.
    title_->stopActionByTag(kTitleFlashTag);
    // A second purchase can interrupt the flash while the title is enlarged and bright. Both
    // values are put back before the new flash starts, or the title would wait through the delay
    // in that state.
    title_->setScale(1);
    title_->setBrightness(0);
    RefPtr<Action> flash = Sequence::create(
        DelayTime::create(kTitleFlashDelay),
        Spawn::create(Sequence::create(BrightTo::create(kTitleFlashIn, kTitleFlashBrightness),
                                       BrightTo::create(kTitleFlashOut, 0)),
                      Sequence::create(ScaleTo::create(kTitleFlashIn, kTitleFlashScale),
                                       ScaleTo::create(kTitleFlashOut, 1))));
    // Without the tag the next purchase could not find this flash to stop it.
    flash->setTag(kTitleFlashTag);
    title_->runAction(flash);

    const st_FoodData* food = FoodVO::getFood(id);
    RefPtr<LabelBMFont> price = label(formatted("-%d", food ? food->price : 0), kFont, 1, kPriceDropColor);
    price->setPosition(at + kPriceDropOffset);
    addChild(price, kEffectZOrder + 2);
    price->runAction(
        Sequence::create(MoveBy::create(kPriceDropSeconds, {0, kPriceDropRise}), RemoveSelf::create()));

    RefPtr<ParticleSystemQuad> sparkles = ParticleSystemQuad::create(kSparkles);
    sparkles->setPosition(at);
    // The sparkles have no RemoveSelf in their sequence, so this is what takes them away, once the
    // effect itself has finished.
    sparkles->setAutoRemoveOnFinish(true);
    addChild(sparkles, kEffectZOrder);
    // They leave after 0.4 s, a little behind the item, and follow the same arc to the basket,
    // arriving at 0.9 s.
    sparkles->runAction(Sequence::create(DelayTime::create(kSparklesDelay),
                                         JumpTo::create(kFlightSeconds, target, height, 1)));

    SoundManager::getInstance()->buy();
}

// Passes the frame time to the countdown that buyItem() restarts. It runs only because onEnter()
// asks for updates.
void BoothView::update(float dt) {
    debit_.tick(dt);
}

// Settles the debt without waiting for the countdown. Both ways out of the booth call it, so that
// the balance is up to date when the player leaves.
void BoothView::minusGold() {
    debit_.settle();
}

// Sends one report for each item with the total spent on it, so 3 units at 20 coins are reported
// as 60. The list is emptied afterwards, which keeps a later call from reporting the same
// purchases twice.
void BoothView::reportPurchases() {
    for (const str_MetricFood& bought : purchases_)
        PlatformInterface::getIns()->callOutAnalyticAction(kCmdAnalyticFoodBought, std::to_string(bought.id),
                                                           bought.units * bought.price, -1);
    purchases_.clear();
}

void BoothView::changeShop(int tag) {
    if (leaving_ || !shop_) return;
    // Set before anything else happens: from here on taps on items, the arrows and the close
    // button are ignored while the booth slides out.
    leaving_ = true;
    reportPurchases();
    menu_->setEnabled(false);
    list_->setTouchEnabled(false);
    // Read before goToShop() is called, as the next booth is counted from the one being left.
    int current = shop_->getCurrentBooth();
    shop_->goToShop(tag == kNextTag ? current + 1 : current - 1);
    float width = getContentSize().width;
    // This booth slides right for the next one and left for the previous one, and takes itself out
    // of its parent once it has moved a full width.
    runAction(Sequence::create(MoveBy::create(ShopView::kSlideSeconds, {tag == kNextTag ? width : -width, 0}),
                               RemoveSelf::create()));
    minusGold(); // at once, and only here: this booth will not count down again
}

void BoothView::close() {
    // leaving_ is shared with changeShop(), so whichever comes first wins: a booth already sliding
    // out is not closed a second time.
    if (leaving_) return;
    leaving_ = true;
    SoundManager::getInstance()->btnClick();
    // The debt is settled while the booth is still in place, before the shop hears that it is
    // gone.
    minusGold();
    reportPurchases();
    RefPtr<BoothView> self(this); // removing it from the shop lets it go
    if (shop_) shop_->onBoothClosed(this);
    removeFromParent();
}

void BoothView::onBackButtonPressed() {
    onClosed(); // off the back-key stack first
    close();
}

// Without scheduleUpdate() the frame updates would not come and the combined debit would wait
// until the booth is left.
void BoothView::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
}

// The marks are cleared on leaving and not when a shelf is built, because createItemButton() asks
// again each time a shelf scrolls into view, and the badge should last for the whole visit.
void BoothView::onExit() {
    // What the player has seen is no longer new.
    for (int id : items_)
        FoodVO::setState(id, false);
    Layer::onExit();
}

} // namespace glimbo
