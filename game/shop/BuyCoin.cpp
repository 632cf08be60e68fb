/*
 * Sells coin packs for real money through the platform bridge. A tap on a row passes from the
 * table to onClickItem, which notes the pack in selectedPack_ and asks for confirmation; the
 * confirmed purchase goes to onSubmit, which enters the waiting state and sends the pack id out.
 * That state ends when paymentCallBack brings the answer or when giveUpWaiting runs out of time.
 * While waiting_ or closing_ is set, new taps and the back key are ignored, so one purchase runs
 * at a time.
 */
#include "game/shop/BuyCoin.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/PlatformInterface.h"
#include "game/app/SceneManager.h"
#include "game/data/ConfigLoader.h"
#include "game/data/UserVO.h"
#include "game/pet/PetSoundManager.h"
#include "game/rooms/RoomNavigator.h"
#include "game/shop/GetCoinVO.h"
#include "game/shop/MoneyLayer.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BackgroundNode.h"
#include "game/ui/DialogUtil.h"

#include <algorithm>
#include <cstdio>

namespace glimbo {

namespace {
// The timer is started and cancelled by this key, so both sides must use the same one.
constexpr const char* kTimeoutKey = "storeTimeout";
constexpr const char* kSpinner = "static/all_gui/waitting.png";
constexpr int kBuyTag = 1;
constexpr int kPriceTag = 2;
constexpr Vec2 kCloseInset{10, 20};
constexpr float kCounterAt = 60;
constexpr Color3B kDescriptionColor{175, 71, 0};
constexpr Color3B kPriceColor{247, 255, 215};
// A row, in screen x: the pack's picture, the coin 40 px past it, the description 40 px past the
// coin's centre, and the buy button 16 px in from the paper's right edge.
constexpr float kPictureAt = 60, kCoinGap = 40, kDescriptionGap = 40, kButtonInset = 16, kTextGap = 10;
constexpr float kDividerInset = 60;

// A plain pointer that owns nothing: init sets it as its last step and the destructor clears it.
BuyCoin* openShop = nullptr; // the shop on screen, if any
} // namespace

const std::vector<BuyCoin::Row>& BuyCoin::rows() {
    static const std::vector<Row> shelf = {
        {2, "static/all_gui/GetCoin/icon4.png"},
        {3, "static/all_gui/GetCoin/icon3.png"},
        {4, "static/all_gui/GetCoin/icon2.png"},
        {5, "static/all_gui/GetCoin/icon1.png"},
    };
    return shelf;
}

// Puts the sign after the amount with two decimals, so 4.5 gives "4.50$". A longer text is cut at
// 31 characters by snprintf.
std::string BuyCoin::priceText(float payment) {
    char price[32];
    std::snprintf(price, sizeof price, "%.2f%s", static_cast<double>(payment), "$");
    return price;
}

RefPtr<Scene> BuyCoin::scene() {
    PetSoundManager::getIns()->stopSound();
    RefPtr<Scene> scene = Scene::create();
    if (RefPtr<BuyCoin> shop = create()) scene->addChild(shop);
    return scene;
}

void BuyCoin::open() {
    if (openShop) return; // a counter tapped inside the shop itself
    SceneManager::getIns()->push(scene().get());
}

RefPtr<BuyCoin> BuyCoin::create() {
    RefPtr<BuyCoin> shop(new BuyCoin());
    if (!shop->init()) return nullptr;
    return shop;
}

// Closing by the button leaves the back stack entry in place until here, while the back key has
// removed it already. The comparison keeps one shop from clearing the pointer of another.
BuyCoin::~BuyCoin() {
    LayerBackStack::getInst()->remove(this);
    if (openShop == this) openShop = nullptr;
}

bool BuyCoin::init() {
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    setContentSize(visible);
    setPosition(director->getVisibleOrigin());
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);

    closeMenu_ = Menu::create();
    closeMenu_->setPosition(0, 0);
    closeMenu_->setTouchPriority(kTouchPriority);
    addChild(closeMenu_, 10);
    ListBoard board =
        BackgroundNode::addListScreen(this, kTitle, ConfigLoader::getInstance()->CFS("m_550", "COIN SHOP"));
    // Must be set before the table is created, because the cell size and every position inside a
    // row are worked out from it.
    rowWindow_ = board.window;

    RefPtr<MenuItemImage> close =
        MenuItemImage::create("static/all_gui/btn_close.png", "static/all_gui/btn_close_select.png",
                              [this](MenuItem*) { onClickItem(kCloseTag); });
    close->setAnchorPoint({1, 1});
    close->setPosition(visible.width - kCloseInset.x, visible.height - kCloseInset.y);
    close->setTag(kCloseTag);
    closeMenu_->addItem(close);

    counter_ = MoneyLayer::createAtShop(kCounterPriority);
    counter_->setAnchorPoint({0.5f, 0.5f});
    counter_->setPosition(visible.width / 2, kCounterAt);
    addChild(counter_, 3);

    // The rows stand in the middle of the paper when they do not fill it.
    float rowsHeight = kRowHeight * static_cast<float>(rows().size());
    // With rows 100 high and a window of 500, four rows make a table of 400 that starts 200 below
    // the window's middle. Rows taller than the window are limited to its height and scroll.
    Size tableSize(rowWindow_.size.width, std::min(rowsHeight, rowWindow_.size.height));
    table_ = TableView::create(this, tableSize);
    table_->setDirection(ScrollDirection::Vertical);
    table_->setVerticalFillOrder(VerticalFillOrder::TopDown);
    table_->setTableDelegate(this);
    table_->setTouchPriority(kTouchPriority);
    table_->setPosition(rowWindow_.origin.x, rowWindow_.midY() - tableSize.height / 2);
    board.paper->addChild(table_);
    table_->reloadData();

    LayerBackStack::getInst()->push(this);
    openShop = this;
    return true;
}

// ---- The rows -----------------------------------------------------------------------------------

Size BuyCoin::cellSizeForTable(TableView*) {
    return {rowWindow_.size.width, kRowHeight};
}

RefPtr<TableViewCell> BuyCoin::tableCellAtIndex(TableView* table, size_t idx) {
    RefPtr<TableViewCell> cell = table->dequeueCell();
    if (!cell) cell = TableViewCell::create();
    // A reused cell may still hold another row's nodes, so each row is built from nothing.
    cell->removeAllChildren();
    cell->setContentSize({rowWindow_.size.width, kRowHeight});
    const Row& row = rows()[idx];
    st_GetCoinConfig pack = GetCoinVO::GetIns()->getDataConfig(row.packId);
    GLIMBO_LOG("file %d", row.packId);
    float middle = kRowHeight / 2;
    // Positions are measured on the screen; the cell starts at the paper's left edge.
    auto x = [this](float screenX) { return screenX - rowWindow_.origin.x; };

    RefPtr<Sprite> picture = Sprite::create(row.picture);
    picture->setAnchorPoint({0, 0.5f});
    picture->setPosition(x(kPictureAt), middle);
    cell->addChild(picture);
    // For a picture 80 wide the coin's centre falls at 60 + 80 + 40 = 180, and the description
    // starts at 220.
    float coinAt = kPictureAt + picture->getContentSize().width + kCoinGap;
    RefPtr<Sprite> coin = Sprite::create(kCoinPicture);
    coin->setPosition(x(coinAt), middle);
    cell->addChild(coin);

    // The button has no callback of its own: the table reports the touch for the whole cell, and
    // tableCellTouched starts the purchase.
    RefPtr<MenuItemImage> buy = MenuItemImage::create(kBuyButton, kBuyButtonPressed, nullptr);
    Size button = buy->getContentSize();
    float buttonRight = rowWindow_.maxX() - kButtonInset;
    buy->setPosition(x(buttonRight - button.width / 2), middle);
    buy->setTag(kBuyTag);
    // Both tests are needed, since selectedPack_ keeps its value after a purchase ends or the
    // dialog is cancelled.
    if (waiting_ && row.packId == selectedPack_) {
        // The pack on its way: a spinner turns where its price was.
        RefPtr<Sprite> spinner = Sprite::create(kSpinner);
        spinner->setScale(0.6f);
        spinner->setPosition(button.width / 2, button.height / 2 + 3);
        spinner->runAction(RepeatForever::create(RotateBy::create(1, 360)).get());
        buy->addChild(spinner);
    } else {
        RefPtr<LabelBMFont> price = LabelBMFont::create(priceText(pack.payment), kFont);
        price->setColor(kPriceColor);
        price->setPosition(button.width / 2, button.height / 2 + 3);
        price->setTag(kPriceTag);
        buy->addChild(price);
    }
    cell->addChild(buy, 5);

    // The first two rows' texts are set a little smaller; each wraps before the button.
    float scale = idx < 2 ? 0.825f : 1.0f;
    float descriptionAt = coinAt + kDescriptionGap;
    float room = buttonRight - button.width - kTextGap - descriptionAt;
    // The wrap width is given before scaling, so it is divided by the scale: 330 px of room at
    // 0.825 wraps at 400, which shrinks back to 330.
    RefPtr<LabelBMFont> description = LabelBMFont::create(pack.description, kFont, room / scale);
    description->setColor(kDescriptionColor);
    description->setAnchorPoint({0, 0.5f});
    description->setScale(scale);
    description->setPosition(x(descriptionAt), middle);
    cell->addChild(description);

    // The line lies on the cell's top edge, so skipping the first row leaves lines only between
    // rows.
    if (idx > 0) {
        RefPtr<Node> line = BackgroundNode::getRepeatedSpriteLine(rowWindow_.size.width - kDividerInset);
        line->setPosition(rowWindow_.size.width / 2, kRowHeight);
        cell->addChild(line);
    }
    return cell;
}

void BuyCoin::tableCellHighlight(TableView*, TableViewCell* cell) {
    if (waiting_) return;
    if (auto* buy = dynamic_cast<MenuItem*>(cell->getChildByTag(kBuyTag))) buy->selected();
}

// Unlike the highlight, this also works while waiting, so a button pressed before the wait began
// is still released.
void BuyCoin::tableCellUnhighlight(TableView*, TableViewCell* cell) {
    if (auto* buy = dynamic_cast<MenuItem*>(cell->getChildByTag(kBuyTag))) buy->unselected();
}

void BuyCoin::tableCellTouched(TableView*, TableViewCell* cell) {
    if (cell->getIdx() < rows().size()) onClickItem(rows()[cell->getIdx()].packId);
}

// ---- Buying -------------------------------------------------------------------------------------

void BuyCoin::onClickItem(int tag) {
    if (waiting_ || closing_) return;
    SoundManager::getInstance()->btnClick();
    if (tag == kCloseTag) {
        close();
        return;
    }
    // Tested before selectedPack_ changes, so an unknown id leaves the earlier choice as it was.
    if (!GetCoinVO::GetIns()->hasPack(tag)) {
        GLIMBO_WARN("coin pack %d is not in the pack table", tag);
        return;
    }
    selectedPack_ = tag;
    st_GetCoinConfig pack = GetCoinVO::GetIns()->getDataConfig(tag);
    std::string question = "Let's buy " + pack.name + " with " + priceText(pack.payment);
    DialogUtil::showDialog(question, this, &BuyCoin::onConfirmed, nullptr, DialogUtil::kOkCancel);
}

void BuyCoin::onConfirmed(Node*) {
    onSubmit();
}

void BuyCoin::onSubmit() {
    // Tested again because the dialog stood between the tap and this call.
    if (waiting_ || closing_ || selectedPack_ < 0) return;
    PlatformInterface* bridge = PlatformInterface::getIns();
    bridge->setCallBackFc(this, [this](Node* node, void* data) { paymentCallBack(node, data); });
    setWaiting(true); // before sending: a host may answer inside the call
    // Also started before sending, so that an answer inside the call finds the timer to cancel. A
    // timer left running could cut short the wait of a later purchase.
    scheduleOnce([this](float) { giveUpWaiting(); }, kAnswerTimeout, kTimeoutKey);
    bridge->callOutPayment(selectedPack_);
}

// Does not test waiting_, so an answer that comes after the timeout still credits its pack. The
// pack id is read from the answer, not from selectedPack_; null data is passed on as -1.
void BuyCoin::paymentCallBack(Node*, void* userData) {
    int pack = userData ? *static_cast<int*>(userData) : -1;
    UserVO::paymentSuccess(pack); // the counter counts the coins in
    unschedule(kTimeoutKey);
    setWaiting(false);
}

void BuyCoin::giveUpWaiting() {
    if (!waiting_) return;
    GLIMBO_WARN("the store has not answered the purchase of pack %d", selectedPack_);
    setWaiting(false);
    DialogUtil::showDialog(ConfigLoader::getInstance()->CFS(
                               "m_551",
                               "The store has not answered. If your purchase goes through later, its "
                               "coins will still arrive."),
                           nullptr, nullptr, DialogUtil::kOk);
}

// Locks or frees both ways out, the close button and the back key, so each call with true needs a
// later one with false. The flag is changed first because rebuilding the row reads it.
void BuyCoin::setWaiting(bool waiting) {
    waiting_ = waiting;
    closeMenu_->setEnabled(!waiting);
    LayerBackStack::getInst()->setDisable(waiting);
    // The rows show the spinner or the price again.
    if (selectedPack_ >= 0)
        for (size_t i = 0; i < rows().size(); ++i)
            if (rows()[i].packId == selectedPack_) table_->updateCellAtIndex(i);
}

// ---- Leaving ------------------------------------------------------------------------------------

void BuyCoin::close() {
    if (closing_) return;
    // Set before the pop, so that a second call cannot take another scene off the stack.
    closing_ = true;
    closeMenu_->setEnabled(false);
    SceneManager::getIns()->pop();
    if (RoomNavigator* navigator = RoomNavigator::getInst()) navigator->reload();
}

void BuyCoin::onBackButtonPressed() {
    if (waiting_ || closing_) return;
    // Taken off at once, without waiting for the destructor, so a further back press is not sent
    // to a shop that is leaving.
    LayerBackStack::getInst()->remove(this);
    SoundManager::getInstance()->btnClick();
    close();
}

void BuyCoin::onExit() {
    // A shop taken off the stage while it waits (the game is ending) leaves the back key working.
    if (waiting_) {
        // The flag is reset directly, not through setWaiting, which would rebuild a row on a
        // screen that is going away. The back stack is shared and would otherwise stay disabled
        // after the shop.
        unschedule(kTimeoutKey);
        waiting_ = false;
        LayerBackStack::getInst()->setDisable(false);
    }
    Layer::onExit();
}

} // namespace glimbo
