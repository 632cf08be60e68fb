// The coin counter every screen with a coin balance places. It starts from the balance when it is
// built and then moves only by the changes the profile announces, so a purchase shows as a count
// down and a reward as a count up. Tapping it opens the coin-pack shop once the tutorial is done.
#pragma once

#include "engine/scene/Layer.h"
#include "game/data/BalanceDispatcher.h"
#include "game/shop/BaseMoneyView.h"

namespace glimbo {

class MoneyLayer : public Layer, public GoldUpdateListener {
public:
    static constexpr const char* kCoinIcon = "static/all_gui/coin1.png";

    // Full numbers, for the shops.
    static RefPtr<MoneyLayer> createAtShop(int touchPriority);
    // Short numbers that shrink to fit, for the house and the mini-game list.
    static RefPtr<MoneyLayer> createAtGame(int touchPriority);
    ~MoneyLayer() override;

    void onGoldUpdated(long delta) override;
    void setVisitFriends(bool visiting) override;
    // The counter's tap: the coin-pack shop, after the tutorial.
    void onTouchCallBack();

    BaseMoneyView* getView() const { return view_.get(); }

private:
    MoneyLayer() = default;
    static RefPtr<MoneyLayer> create(int touchPriority, bool shopMode);
    void fitToView();

    RefPtr<BaseMoneyView> view_;
};

} // namespace glimbo
