// The two taps of the bathroom: the bath tub (type 60), whose upper part runs the water while the
// finger stays on it, and the shower (type 62), which runs it wherever it is held. Each holds the
// bathroom's running water; letting go, or losing the touch to the system, turns it off.
#pragma once

#include "game/rooms/BathItem.h"

namespace glimbo {

class Water;

// What the two taps share: the water they run while held.
class WaterTap : public BathItem {
public:
    void setWater(Water* water) { water_ = water; }
    Water* getWater() const { return water_; }

    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    // Starts the water when there is some to run.
    bool runWater();

private:
    Water* water_ = nullptr; // the bathroom's, which outlives its items
};

class BathTub : public WaterTap {
public:
    static constexpr int kType = 60;
    // The lowest part of the tub, this far under its middle, is its foot: no water there.
    static constexpr float kReachBelowMiddle = 200;

    static RefPtr<BathTub> create(int id);

protected:
    bool onClicked(Touch* touch) override;
};

class Shower : public WaterTap {
public:
    static constexpr int kType = 62;

    static RefPtr<Shower> create(int id);

protected:
    bool onClicked(Touch*) override { return runWater(); }
};

} // namespace glimbo
