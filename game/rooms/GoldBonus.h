// A burst of coins in a room: the holder of the coins of one reward (the bath's bonus, the goat's
// refund). Each coin starts bouncing at once; the holder leaves the screen when its last coin is gone.
#pragma once

#include "engine/scene/Layer.h"

namespace glimbo {

class GoldBonus : public Layer {
public:
    // `count` coins worth `value` each, all starting at the holder's origin.
    static RefPtr<GoldBonus> create(int count, int value, Vec2 point);

    void onEnter() override;

private:
    GoldBonus() = default;
    void removeWhenEmpty(float);
};

} // namespace glimbo
