// One category of the item shop: its items on the shelves of a tall cabinet, two to a shelf (potions
// one to a shelf), with the price, the effect on the pet's tummy and the experience on each tag.
// Items above the highest level the player has reached are grey and locked.
//
// Buying: the player may spend the coins held less the coins still owed for the last purchases. A
// purchase stores the unit and the coins it owes together, in one commit, and the coins of a burst of
// purchases are taken in one step 0.9 s after the last one (or at once when the booth closes or the
// arrows move on), so the coin counter moves once. Too few coins lead to the coin-pack shop.
//
// The shelves read like a page: the category's first items on the top shelf, left to right.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/LayerBackStack.h"
#include "game/shop/OwedGoldCountdown.h"
#include "game/ui/MultiRowTableViewUtil.h"

#include <vector>

namespace glimbo {

class MoneyLayer;
class ShopView;
class SpriteWithColor;
struct st_FoodData;

// One item bought during a visit to a booth, for the analytics.
struct str_MetricFood {
    int id = -1;
    int units = 0;
    int price = 0; // a unit
};

class BoothView : public Layer,
                  public TableViewDataSourceUtil,
                  public TableViewDelegateUtil,
                  public LayerBackStackDelegate {
public:
    static constexpr int kTouchPriority = -1200;
    static constexpr int kListPriority = -1203;
    static constexpr int kMenuPriority = -1207;
    enum ArrowTag { kNextTag = 0, kPreviousTag = 1, kCloseTag = 2 };
    static constexpr float kDebitSeconds = 0.9f;
    static constexpr float kRowHeight = 300;
    static constexpr float kListBelowHeader = 100;
    static constexpr float kListAboveShelf = 5;
    static constexpr float kTitleY = 60;
    static constexpr float kArrowInset = 100;
    static constexpr float kArrowLift = 20;
    static constexpr int kEffectZOrder = 100;
    static constexpr int kPotionHiddenId = 42; // the tummy potion is the kitchen's, never sold
    static constexpr const char* kHeader = "all_gui/shop/shop_header.png";
    static constexpr const char* kShelfBase = "all_gui/shop/bg_shop.png";
    static constexpr const char* kShelfBack = "all_gui/shop/bg_shop1.png";
    static constexpr const char* kShelfBoard = "all_gui/shop/thanh_ngang.png";
    static constexpr const char* kPriceTag = "all_gui/shop/bg_gia.png";
    static constexpr const char* kEffectIcon = "all_gui/shop/icon.png";
    static constexpr const char* kLevelBadge = "static/all_gui/bg_Level.png";
    static constexpr const char* kLock = "all_gui/icon_lock.png";
    static constexpr const char* kCoin = "all_gui/icon_coin.png";
    static constexpr const char* kNewBadge = "all_gui/bg_new_item.png";
    static constexpr const char* kPotionShadow = "food/shadow_thuoc.png";
    static constexpr const char* kGlow = "all_gui/line1.png";
    static constexpr const char* kSparkles = "static/particle/buyfood.plist";
    static constexpr const char* kArrow = "static/all_gui/btn_arrow.png";
    static constexpr const char* kArrowPressed = "static/all_gui/btn_arrow_select.png";
    static constexpr const char* kFont = "fonts/font.fnt";
    static constexpr const char* kNameFont = "fonts/font_fotuna.fnt";
    static constexpr Color3B kTextColor{247, 255, 215};
    static constexpr Color3B kEffectColor{249, 216, 167};
    static constexpr Color3B kTooDearColor{255, 0, 0};

    // The booth of a category; clears the category's new-item counter.
    static RefPtr<BoothView> create(int type, ShopView* shop);
    ~BoothView() override;

    // The item button under a player's tap: buys it, or leads to the coin-pack shop.
    void onItemClicked(Node* button);
    // Stores the unit with the coins it owes and plays the purchase; `at` is the item's place.
    void buyItem(int id, Vec2 at);
    // An arrow: kNextTag opens the next category, kPreviousTag the one before.
    void changeShop(int tag);
    void close();
    // Takes the coins owed from the balance: the counters move, the till rings.
    void minusGold();
    void onBackButtonPressed() override;

    int getType() const { return type_; }
    const std::vector<int>& getItems() const { return items_; }
    bool isTwoPerRow() const { return twoPerRow_; }
    bool hasBought() const { return bought_; }
    const std::vector<str_MetricFood>& getPurchases() const { return purchases_; }
    bool isDebitCounting() const { return debit_.isRunning(); }
    MultiRowTableViewUtil* getList() const { return list_.get(); }
    MoneyLayer* getCoinCounter() const { return coins_.get(); }
    Menu* getMenu() const { return menu_.get(); }
    SpriteWithColor* getTitle() const { return title_.get(); }
    // The item buttons of a shelf on view (their tags are the item ids).
    std::vector<Node*> itemButtonsOf(TableViewCell* cell) const;

    // ---- The list: one shelf a cell
    Size cellSizeForTable(MultiRowTableViewUtil* table) override;
    RefPtr<TableViewCell> tableCellAtIndex(MultiRowTableViewUtil* table, size_t index) override;
    size_t numberOfCellsInTableView(MultiRowTableViewUtil* table) override;
    void tableCellTouched(MultiRowTableViewUtil* table, TableViewCell* cell) override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(Touch*) override { return true; }

private:
    BoothView() = default;
    bool init(int type, ShopView* shop);
    void buildFrame(Size visible);
    void buildShelves(Size visible, float headerHeight, float arrowTop);
    // The items of shelf `index`, counted from the top, in their order on the shelf.
    std::vector<int> itemsOfShelf(size_t index) const;
    RefPtr<Node> createItemButton(const st_FoodData& food, bool locked);
    RefPtr<Node> createPriceTag(const st_FoodData& food, bool locked);
    RefPtr<Node> createPotionTag(const st_FoodData& food);
    void playPurchase(int id, Vec2 at);
    void reportPurchases();
    void recordPurchase(const st_FoodData& food);
    Vec2 flightTarget() const;

    int type_ = 0;
    ShopView* shop_ = nullptr; // the owner; the booth is its child
    std::vector<int> items_;
    bool twoPerRow_ = true;
    OwedGoldCountdown debit_{kDebitSeconds};
    bool bought_ = false;
    bool leaving_ = false;
    std::vector<str_MetricFood> purchases_;
    RefPtr<SpriteWithColor> title_;
    RefPtr<MoneyLayer> coins_;
    RefPtr<Menu> menu_;
    RefPtr<MultiRowTableViewUtil> list_;
    float rowWidth_ = 0;
};

} // namespace glimbo
