// The tutorial's gift: 2000 coins under the gift box, brought out once the player has flung Nibby.
// Collecting pays them, completes the tutorial's gift step and Nibby greets the player.
#pragma once

#include "game/progress/GiftWindow.h"

namespace glimbo {

class TutorialGift : public GiftWindow {
public:
    static constexpr int kTag = 7564534; // on the running scene, so the tutorial's end can find it
    static constexpr int kZOrder = 14;
    static constexpr int kCoins = 2000;
    static constexpr int kAnalyticCollected = 109;
    static constexpr float kShowDelay = 5;
    static constexpr float kFanfareLead = 0.5f;

    static RefPtr<TutorialGift> create();
    // Adds a hidden window to the running scene that shows itself after kShowDelay seconds.
    static TutorialGift* bringOut();

private:
    TutorialGift() = default;
    bool init();
    void onCollected() override;
};

} // namespace glimbo
