// The item shop's front: a full-screen menu of food categories, each a little booth with its sign,
// opened as a scene of its own from the kitchen's add-food button, the level-up screen and the shop
// list. Tapping a category opens its BoothView over the menu; a booth's arrows walk through every
// category, potions included, and wrap around.
//
// A category with items that are new since the player last looked carries a badge with their
// number; opening the category clears it. The advertising banner shows while the menu is on screen
// without a booth over it.
#pragma once

#include "engine/base/Hook.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "game/app/LayerBackStack.h"
#include "game/ui/MultiRowTableViewUtil.h"

#include <array>
#include <string>
#include <vector>

namespace glimbo {

class BoothView;
class MoneyLayer;

// A category button: the category (a food type such as 1000) and its sign.
struct st_BoothType {
    int type = 0;
    std::string icon;
    std::string caption;
};

// What the shop asks of screens built elsewhere.
struct ShopLinks {
    // Not enough coins for an item: the coin-pack shop, pushed over the shop.
    Hook<void()> openCoinShop{notBuiltYet("the coin-pack shop")};
};

class ShopView : public Layer,
                 public TableViewDataSourceUtil,
                 public TableViewDelegateUtil,
                 public LayerBackStackDelegate {
public:
    static constexpr int kSceneTag = 123113612;
    static constexpr int kBoothTag = 10;
    static constexpr int kTouchPriority = -1098;
    static constexpr int kCounterPriority = -1099;
    static constexpr int kTablePriority = -1100;
    static constexpr int kNoBooth = -1;
    static constexpr int kBadgeTag = 1;
    static constexpr float kRowHeight = 300;
    static constexpr float kBelowHeader = 30;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kBackKeyPause = 0.21f;
    static constexpr float kPressedScale = 1.1f;
    static constexpr int kBannerPlace = 0;
    static constexpr const char* kHeader = "all_gui/shop/shop_header.png";
    static constexpr const char* kTitle = "all_gui/shop/title_shop.png";
    static constexpr const char* kBadge = "all_gui/notification.png";
    static constexpr const char* kFont = "fonts/font.fnt";

    static ShopLinks& links();

    // A new scene holding the shop (tagged kSceneTag, so a screen can find the view in it).
    static RefPtr<Scene> scene();
    static ShopView* findIn(Scene* scene);
    // The ways in. From the kitchen: the shop slides in from the left over the running scene.
    static void open();
    // From the level-up screen: the shop is pushed with the booth of `type` open.
    static void openAtBooth(int type);

    ~ShopView() override;

    // The two columns of category buttons, each from the top.
    static std::vector<st_BoothType> leftColumn();
    static std::vector<st_BoothType> rightColumn();
    // The caption of a category, "" for a type that is none.
    static std::string captionOf(int type);
    // The booths the arrows walk through, in order: the five foods, then the potions.
    static int firstBooth();
    static int lastBooth();

    // Opens the booth of `type`, wrapping a type past either end to the other: in place when no
    // booth is shown, else sliding in from the side the walk goes to.
    void goToShop(int type);
    // The close button closes the shop; a category button (tagged with its type) opens its booth.
    void onButton(Node* sender);
    void close();
    // The badges follow the categories' new-item counters.
    void reloadNewItem();
    void onBackButtonPressed() override;

    int getCurrentBooth() const { return currentBooth_; }
    void setCurrentBooth(int type) { currentBooth_ = type; }
    // The booth shown (not one sliding out), or null.
    BoothView* getBooth() const { return booth_.get(); }
    MultiRowTableViewUtil* getTable() const { return table_.get(); }
    MoneyLayer* getCoinCounter() const { return coins_.get(); }
    MenuItem* getCloseButton() const { return close_.get(); }
    // The category of a cell of the table, or 0 for an empty one, and its button on view.
    int typeOfCell(size_t index) const;
    Node* buttonOf(TableViewCell* cell) const;

    // ---- The table: two columns, one category a cell
    Size cellSizeForTable(MultiRowTableViewUtil* table) override;
    RefPtr<TableViewCell> tableCellAtIndex(MultiRowTableViewUtil* table, size_t index) override;
    size_t numberOfCellsInTableView(MultiRowTableViewUtil* table) override;
    void tableCellTouched(MultiRowTableViewUtil* table, TableViewCell* cell) override;
    void tableCellHighlight(MultiRowTableViewUtil* table, TableViewCell* cell) override;
    void tableCellUnhighlight(MultiRowTableViewUtil* table, TableViewCell* cell) override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(Touch*) override { return true; }

private:
    ShopView() = default;
    bool init();
    size_t rowCount() const;
    // The category of a cell; null for an empty one.
    const st_BoothType* entryOfCell(size_t index) const;
    // What the booth does when it closes: the banner and the badges come back.
    friend class BoothView;
    void onBoothClosed(BoothView* booth);

    std::array<std::vector<st_BoothType>, 2> columns_; // left, right
    RefPtr<MultiRowTableViewUtil> table_;
    RefPtr<BoothView> booth_;
    RefPtr<MoneyLayer> coins_;
    RefPtr<MenuItem> close_;
    RefPtr<Menu> menu_;
    int currentBooth_ = kNoBooth;
    bool closing_ = false;
};

} // namespace glimbo
