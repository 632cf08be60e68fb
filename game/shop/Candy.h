// The candy counter. It counts like the coin counter in shop mode but always shows full numbers,
// keeps its number centred, never shrinks, and refuses touches while the tutorial runs (a tap
// opens the coin-pack shop, where candy is sold too).
#pragma once

#include "game/data/BalanceDispatcher.h"
#include "game/shop/BaseMoneyView.h"

namespace glimbo {

class Candy : public BaseMoneyView, public CandyUpdateListener {
public:
    static constexpr const char* kCandyIcon = "static/all_gui/candy1.png";

    static RefPtr<Candy> create(int touchPriority);
    ~Candy() override;

    void onGoldUpdated(long delta) override { setNumber(delta); }
    void setVisitFriends(bool visiting) override { setVisiting(visiting); }
    float animationTimeFor(long delta) const override;

protected:
    void layout(bool changed) override;
    bool acceptsTouches() const override;
    void onTapped() override;

private:
    Candy() = default;
};

} // namespace glimbo
