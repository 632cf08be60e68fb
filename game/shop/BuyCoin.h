// The coin-pack shop: four packs of coins for real money, a scene of its own over whatever screen
// sent the player here (the counters, the shops, the shop menu).
//
// A row's buy button asks the player to confirm, naming the pack and its price; only "Ok" sends the
// purchase to the host. Until the host answers, the rows, the close button and the back key are
// dead, so a second tap can never buy twice. A store that has not answered within a minute is given
// up on: the shop comes back to life and says so; should the answer still come, the bridge credits
// it then (once) and the counter here counts it in.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TableView.h"
#include "game/app/LayerBackStack.h"

#include <string>
#include <vector>

namespace glimbo {

class MoneyLayer;

class BuyCoin : public Layer,
                public TableViewDataSource,
                public TableViewDelegate,
                public LayerBackStackDelegate {
public:
    static constexpr int kTouchPriority = -1250;
    static constexpr int kCounterPriority = -905;
    static constexpr int kCloseTag = 10;
    static constexpr float kRowHeight = 155;
    static constexpr float kAnswerTimeout = 60; // seconds
    static constexpr const char* kTitle = "static/all_gui/GetCoin/Title.png";
    static constexpr const char* kCoinPicture = "static/all_gui/icon_coin.png";
    static constexpr const char* kBuyButton = "static/all_gui/btn_2.png";
    static constexpr const char* kBuyButtonPressed = "static/all_gui/btn_2_select.png";
    static constexpr const char* kFont = "fonts/font_fotuna.fnt";

    struct Row {
        int packId;
        const char* picture;
    };
    // The packs on the shelf, top row first.
    static const std::vector<Row>& rows();
    // The price as the player reads it: two decimals and a dollar sign ("4.99$").
    static std::string priceText(float payment);

    // Stops the pet's voice and answers a new scene holding a new shop.
    static RefPtr<Scene> scene();
    // Pushes the shop, unless one is already on screen.
    static void open();
    static RefPtr<BuyCoin> create();
    ~BuyCoin() override;

    // Every button of the shop, by tag: kCloseTag closes, a pack id buys that pack.
    void onClickItem(int tag);
    // "Ok" on the question: the purchase goes to the host, and the shop waits for its answer.
    void onSubmit();
    // The bridge's answer, once the player has read its message: the pack bought, or -1.
    void paymentCallBack(Node* bridge, void* userData);
    void onBackButtonPressed() override;

    bool isWaitingForStore() const { return waiting_; }
    int getSelectedPack() const { return selectedPack_; }
    TableView* getTable() const { return table_.get(); }
    Menu* getCloseMenu() const { return closeMenu_.get(); }
    MoneyLayer* getCounter() const { return counter_.get(); }

    // ---- The table
    Size cellSizeForTable(TableView*) override;
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, size_t idx) override;
    size_t numberOfCellsInTableView(TableView*) override { return rows().size(); }
    void tableCellTouched(TableView* table, TableViewCell* cell) override;
    void tableCellHighlight(TableView* table, TableViewCell* cell) override;
    void tableCellUnhighlight(TableView* table, TableViewCell* cell) override;

    bool onTouchBegan(Touch*) override { return true; }
    void onExit() override;

private:
    BuyCoin() = default;
    bool init();
    void onConfirmed(Node* button);
    void setWaiting(bool waiting);
    void giveUpWaiting();
    void close();

    RefPtr<TableView> table_;
    RefPtr<Menu> closeMenu_;
    RefPtr<MoneyLayer> counter_;
    Rect rowWindow_;
    int selectedPack_ = -1;
    bool waiting_ = false;
    bool closing_ = false;
};

} // namespace glimbo
