// The drum kit's play layer: the mirrored stage and the ten pads, played freely. There is no score,
// no end of a run and no payout; the player leaves through the pause screen.
#pragma once

#include "game/minigames/BaseMiniGame.h"
#include "game/sound/DrumsItem.h"

#include <vector>

namespace glimbo {

class G22_GameLayer : public BaseMiniGame {
public:
    static RefPtr<G22_GameLayer> create();

    void initGameData() override;
    // A free instrument: nothing starts, stops or resets.
    void onPause() override {}
    void onResume() override {}
    void onStartGame() override {}
    void onRestartGame() override {}
    void onExitGame() override {}
    void setContinueGame() override {}
    // Every touch that no pad took ends here and does nothing.
    bool onTouchBegan(Touch*) override { return true; }

    const std::vector<RefPtr<DrumsItem>>& getPads() const { return pads_; }
    Node* getKit() const { return kit_.get(); }

private:
    G22_GameLayer() = default;
    void addBackground();

    RefPtr<Node> kit_;
    std::vector<RefPtr<DrumsItem>> pads_;
};

} // namespace glimbo
