// The item shop's menu of categories, its ways in and out, and opening the booths.
#include "game/shop/ShopView.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/PlatformInterface.h"
#include "game/app/SceneManager.h"
#include "game/data/ConfigConstance.h"
#include "game/data/FoodVO.h"
#include "game/rooms/RoomNavigator.h"
#include "game/shop/BoothView.h"
#include "game/shop/MoneyLayer.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BackgroundNode.h"

#include <algorithm>

namespace glimbo {

namespace {
// onButton() tells the close button from the category buttons by this tag, so no category may have
// the type 0. typeOfCell() also answers 0 for an empty cell.
constexpr int kCloseTag = 0;
constexpr int kBoothZOrder = 100;
constexpr size_t kColumns = 2;
constexpr float kTitleBelowMiddle = 20;
constexpr float kCloseInset = 15;
constexpr float kCounterGap = 6; // between the coin counter and the table under it
constexpr float kMiddleRowLift = 15;
constexpr float kOriginShare = 2.5f; // a shorter screen lowers the buttons by its cut-off over this
constexpr float kCaptionY = 38;      // the caption on the sign's name plate
constexpr float kCaptionScale = 0.8f;
constexpr float kBadgeFromRight = 20, kBadgeFromTop = 35;
constexpr float kBadgeMinWidth = 56, kBadgePadding = 30;
constexpr float kTitleCaptionLift = 6;
constexpr Color3B kCaptionColor{247, 255, 215};

int constant(const char* name) {
    return ConfigConstance::getIns()->getConstant(name);
}
} // namespace

// One set of hooks serves the whole program. It comes back by reference, so a hook assigned
// through this call is the one every later caller gets.
ShopLinks& ShopView::links() {
    static ShopLinks hooks;
    return hooks;
}

// The column is built anew at each call, with its type numbers read from ConfigConstance by name.
// init() keeps a copy in columns_, so a shop already built doesn't see a constant that changes
// later.
std::vector<st_BoothType> ShopView::leftColumn() {
    return {{constant("F_DRINK"), "all_gui/shop/icon_drink.png", "Drinks"},
            {constant("F_MAIN_FOOD"), "all_gui/shop/icon_food.png", "Meals"},
            {constant("F_CAKE"), "all_gui/shop/icon_cake.png", "Sweets"}};
}

std::vector<st_BoothType> ShopView::rightColumn() {
    return {{constant("F_FAST_FOOD"), "all_gui/shop/icon_fastfood.png", "Fast Food"},
            {constant("F_FRUIT"), "all_gui/shop/icon_fruit.png", "Fruit"},
            {constant("F_POTION"), "all_gui/shop/icon_potion.png", "Potions"}};
}

std::string ShopView::captionOf(int type) {
    for (const std::vector<st_BoothType>& column : {leftColumn(), rightColumn()})
        for (const st_BoothType& entry : column)
            if (entry.type == type) return entry.caption;
    return "";
}

// The five food categories are numbered in a row from the drinks to the cakes, and the potions sit
// at one end of that row: the walk covers all six.
int ShopView::firstBooth() {
    return std::min(constant("F_DRINK"), constant("F_POTION"));
}

int ShopView::lastBooth() {
    return std::max(constant("F_CAKE"), constant("F_POTION"));
}

// The scene holds the view once the local pointer is gone. Should init() fail, the scene comes
// back without a view and findIn() gives null, which is why openAtBooth() tests for it.
RefPtr<Scene> ShopView::scene() {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<ShopView> view(new ShopView());
    if (view->init()) scene->addChild(view, 0, kSceneTag);
    return scene;
}

ShopView* ShopView::findIn(Scene* scene) {
    return scene ? dynamic_cast<ShopView*>(scene->getChildByTag(kSceneTag)) : nullptr;
}

void ShopView::open() {
    RefPtr<Scene> shop = scene();
    SceneManager::getIns()->pushWithTransition(TransitionMoveInL::create(kSlideSeconds, shop.get()).get());
}

void ShopView::openAtBooth(int type) {
    RefPtr<Scene> shop = scene();
    SceneManager::getIns()->push(shop.get());
    if (ShopView* view = findIn(shop.get())) {
        // With kNoBooth set, goToShop() puts the booth in place at once; any other value would
        // make it slide in as if an arrow had been tapped.
        view->setCurrentBooth(kNoBooth);
        view->goToShop(type);
    }
}

ShopView::~ShopView() {
    // close() takes the shop off the back-key stack, but a shop can also go without close(), and
    // the stack must not keep a pointer to it. The stack itself may already be gone, hence the
    // test.
    if (LayerBackStack* keys = Singleton<LayerBackStack>::find()) keys->remove(this);
}

bool ShopView::init() {
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    setContentSize(visible);
    setPosition(director->getVisibleOrigin());
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    addChild(BackgroundNode::getRepeatedSpriteBackground(visible), -1);

    RefPtr<Sprite> header = Sprite::create(kHeader);
    header->setAnchorPoint({0, 1});
    header->setPosition(0, visible.height);
    addChild(header, 1);
    Size headerSize = header->getContentSize();
    RefPtr<Sprite> title = Sprite::create(kTitle);
    title->setPosition(headerSize.width / 2, headerSize.height / 2 - kTitleBelowMiddle);
    RefPtr<LabelBMFont> caption = LabelBMFont::create("SHOP", kFont);
    caption->setColor(kCaptionColor);
    caption->setPosition(title->getContentSize().width / 2,
                         title->getContentSize().height / 2 + kTitleCaptionLift);
    title->addChild(caption);
    header->addChild(title);

    menu_ = Menu::create();
    // At the origin, the menu's coordinates are the shop's own, so the close button below can be
    // placed from the visible size.
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kTablePriority);
    addChild(menu_, 2);
    close_ = MenuItemImage::create("all_gui/btn_close.png", "all_gui/btn_close_select.png",
                                   [this](MenuItem* sender) { onButton(sender); })
                 .get();
    close_->setAnchorPoint({1, 1});
    close_->setPosition(visible.width - kCloseInset, visible.height - kCloseInset);
    close_->setTag(kCloseTag);
    menu_->addItem(close_.get());

    // The table asks this object for its cells, so the columns must be filled before the table is
    // made or reloaded.
    columns_ = {leftColumn(), rightColumn()};
    // The layout runs downwards: header, gap, coin counter, gap, and the table takes the height
    // that is left. A taller header or counter therefore shortens the table.
    float areaTop = visible.height - headerSize.height - kBelowHeader;
    coins_ = MoneyLayer::createAtShop(kCounterPriority);
    coins_->setAnchorPoint({0.5f, 1});
    coins_->setPosition(visible.width / 2, areaTop);
    addChild(coins_, 2);

    // The table ends under the counter, so that a tap on the counter reaches it.
    float tableHeight = areaTop - coins_->getContentSize().height - kCounterGap;
    table_ = MultiRowTableViewUtil::create(this, {visible.width, tableHeight});
    table_->setDelegate(this);
    table_->setTouchPriority(kTablePriority);
    table_->setPosition(0, 0);
    addChild(table_);

    LayerBackStack::getInst()->push(this);
    return true;
}

// The longer column sets the rows. With three categories in each there are 3 rows and 6 cells; a
// shorter column would leave cells for which entryOfCell() gives null.
size_t ShopView::rowCount() const {
    return std::max(columns_[0].size(), columns_[1].size());
}

// The cells fill from the bottom left; the menu's rows count from the top.
const st_BoothType* ShopView::entryOfCell(size_t index) const {
    size_t rows = rowCount();
    // This test also keeps the unsigned subtraction below from wrapping round, since index /
    // kColumns is then at most rows - 1.
    if (index >= rows * kColumns) return nullptr;
    // With 3 rows, cell 0 gives row 2 - 0 = 2 of the left column, the sweets, and cell 5 gives row
    // 2 - 2 = 0 of the right column, the fast food.
    size_t row = rows - 1 - index / kColumns;
    const std::vector<st_BoothType>& column = columns_[index % kColumns];
    return row < column.size() ? &column[row] : nullptr;
}

int ShopView::typeOfCell(size_t index) const {
    const st_BoothType* entry = entryOfCell(index);
    return entry ? entry->type : 0;
}

Size ShopView::cellSizeForTable(MultiRowTableViewUtil* table) {
    return {table->getViewSize().width / kColumns, kRowHeight};
}

size_t ShopView::numberOfCellsInTableView(MultiRowTableViewUtil*) {
    return rowCount() * kColumns;
}

RefPtr<TableViewCell> ShopView::tableCellAtIndex(MultiRowTableViewUtil* table, size_t index) {
    RefPtr<TableViewCell> cell = table->dequeueCell();
    if (!cell) cell = TableViewCell::create();
    // A reused cell still has the button of another category, whose tag buttonOf() would not find
    // under the new index.
    cell->removeAllChildren();
    Size size = cellSizeForTable(table);
    cell->setContentSize(size);
    const st_BoothType* entry = entryOfCell(index);
    // An empty cell still has its full size, so it holds its place in the grid, but it has no
    // button to press.
    if (!entry) return cell;

    RefPtr<Sprite> button = Sprite::create(entry->icon);
    Size buttonSize = button->getContentSize();
    size_t rowFromTop = rowCount() - 1 - index / kColumns;
    // Row 1 from the top, cells 2 and 3 of the present six, sits 15 higher than the other rows.
    float lift = rowFromTop == 1 ? kMiddleRowLift : 0;
    float cutOff = Director::getInstance()->getVisibleOrigin().y / kOriginShare;
    // The button stands on the cell's bottom edge, then moves by the lift and the cut-off. A
    // visible origin of 50 lowers it by 50 / 2.5 = 20.
    button->setPosition(size.width / 2, buttonSize.height / 2 + lift - cutOff);
    // The tag is the link between cell and category: buttonOf() finds the button by it and
    // onButton() reads the type from it.
    button->setTag(entry->type);
    cell->addChild(button);

    RefPtr<LabelBMFont> caption = LabelBMFont::create(entry->caption, kFont);
    caption->setColor(kCaptionColor);
    caption->setScale(kCaptionScale);
    caption->setPosition(buttonSize.width / 2, kCaptionY);
    button->addChild(caption);

    if (int fresh = FoodVO::getNewItemByType(entry->type); fresh != 0) {
        RefPtr<LabelBMFont> count = LabelBMFont::create(std::to_string(fresh), kFont);
        RefPtr<Scale9Sprite> badge = Scale9Sprite::create(kBadge);
        // The badge widens with its number but not below 56: a number 20 wide gives 50 and so 56,
        // one 40 wide gives 70. The size has to be set before the number is centred, as the centre
        // is taken from it.
        float width = std::max(kBadgeMinWidth, count->getContentSize().width + kBadgePadding);
        badge->setPreferredSize({width, badge->getContentSize().height});
        badge->setPosition(buttonSize.width - kBadgeFromRight, buttonSize.height - kBadgeFromTop);
        count->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2 + 2);
        badge->addChild(count);
        badge->setTag(kBadgeTag);
        button->addChild(badge);
    }
    return cell;
}

// An empty cell has type 0 and no children, so the result is null and the highlight, unhighlight
// and touch handlers below do nothing for it.
Node* ShopView::buttonOf(TableViewCell* cell) const {
    return cell ? cell->getChildByTag(typeOfCell(cell->getIdx())) : nullptr;
}

void ShopView::tableCellHighlight(MultiRowTableViewUtil*, TableViewCell* cell) {
    if (Node* button = buttonOf(cell)) button->setScale(kPressedScale);
}

void ShopView::tableCellUnhighlight(MultiRowTableViewUtil*, TableViewCell* cell) {
    if (Node* button = buttonOf(cell)) button->setScale(1);
}

void ShopView::tableCellTouched(MultiRowTableViewUtil*, TableViewCell* cell) {
    if (Node* button = buttonOf(cell)) onButton(button);
}

void ShopView::onButton(Node* sender) {
    // During the slide out the shop is still on screen, and a tap must not open a booth or close
    // it again.
    if (!sender || closing_) return;
    if (sender->getTag() == kCloseTag) {
        close();
        return;
    }
    if (getBooth()) return; // one booth at a time
    currentBooth_ = kNoBooth;
    goToShop(sender->getTag());
}

void ShopView::goToShop(int type) {
    PlatformInterface::getIns()->setBannerAdmobVisible(false, kBannerPlace);
    SoundManager::getInstance()->btnClick();
    // One step past the last booth shows the first, and one step before the first shows the last.
    int shown = type < firstBooth() ? lastBooth() : type > lastBooth() ? firstBooth() : type;
    RefPtr<BoothView> booth = BoothView::create(shown, this);
    if (!booth) return;
    addChild(booth, kBoothZOrder, kBoothTag);
    if (currentBooth_ != kNoBooth) {
        // The walk's direction: a lower category comes in from the right, a higher one from the left.
        float width = getContentSize().width;
        // The comparison uses the type asked for, not the wrapped one. Stepping past the last
        // booth shows the first, yet the type is still higher than the current one, so the booth
        // comes from the left like the steps before it. Comparing `shown` would turn the slide
        // round at each wrap.
        booth->setPosition(type < currentBooth_ ? width : -width, 0);
        booth->runAction(MoveTo::create(kSlideSeconds, {0, 0}));
    }
    currentBooth_ = shown;
    // From here on the former booth is no longer the one shown, and onBoothClosed() ignores it.
    booth_ = booth;
}

void ShopView::onBoothClosed(BoothView* booth) {
    // A booth that a newer one has replaced may report its closing late. Without this test it
    // would clear the new booth and bring the banner back over it.
    if (booth_.get() != booth) return;
    booth_.reset();
    currentBooth_ = kNoBooth;
    PlatformInterface::getIns()->setBannerAdmobVisible(true, kBannerPlace);
    // The new-item counters may have changed while the booth was open, so the badges are built
    // again from them.
    reloadNewItem();
}

void ShopView::reloadNewItem() {
    table_->reloadData();
}

void ShopView::close() {
    if (closing_) return;
    SceneManager* scenes = SceneManager::getIns();
    Scene* below = scenes->getPerviousScene();
    // This comes before closing_ is set, so a shop that can't go back stays usable.
    if (!below) {
        GLIMBO_WARN("the shop has no scene below it to go back to");
        return;
    }
    closing_ = true;
    LayerBackStack* keys = LayerBackStack::getInst();
    keys->remove(this);
    // The pause of 0.21 is just longer than the slide of 0.2, so the back key stays off until the
    // scene below is in place.
    keys->setDisable(true, kBackKeyPause);
    scenes->popSceneWithTransition(TransitionMoveInR::create(kSlideSeconds, below).get());
    if (RoomNavigator* house = RoomNavigator::getInst()) house->reload();
    // The sound is played here and not in onButton(), so the back key gives it too.
    SoundManager::getInstance()->btnClick();
}

void ShopView::onBackButtonPressed() {
    // Sharing close() with the button puts both behind closing_, so the two together can't pop two
    // scenes.
    close();
}

void ShopView::onEnter() {
    Layer::onEnter();
    table_->reloadData(); // the badges follow the counters
    // openAtBooth() may have opened a booth before the scene enters, and the banner must then stay
    // hidden. Entering first works as well, since goToShop() hides the banner again.
    if (!getBooth()) PlatformInterface::getIns()->setBannerAdmobVisible(true, kBannerPlace);
}

void ShopView::onExit() {
    // The bridge may already be gone when the program shuts down, so it is looked up and tested
    // before use.
    if (PlatformInterface* bridge = Singleton<PlatformInterface>::find())
        bridge->setBannerAdmobVisible(false, kBannerPlace);
    Layer::onExit();
}

} // namespace glimbo
