// The two taps of the bathroom: the bath tub (type 60), whose upper part runs the water while the
// finger stays on it, and the shower (type 62), which runs it wherever it is held. Each holds the
// bathroom's running water; letting go, or losing the touch to the system, turns it off.
#pragma once

#include "game/rooms/BaseItemActive.h"

namespace glimbo {

class Water;

// What the two taps share: the water they run while held.
class WaterTap : public BaseItemActive {
public:
    void setWater(Water* water) { water_ = water; }
    Water* getWater() const { return water_; }

protected:
    // Starts the water when there is some to run.
    bool runWater();
    void onTouchFinished(Touch* touch, bool tapped) override;

private:
    Water* water_ = nullptr; // the bathroom's, which outlives its items
};

class BathTub : public WaterTap {
public:
    static constexpr int kType = 60;
    // The tub runs water for a touch no lower than this far under its middle.
    static constexpr float kReachBelowMiddle = 200;

    static RefPtr<BathTub> create(int id) { return make<BathTub>(id, false); }

protected:
    friend class BaseRoomItem;
    BathTub() = default;
    bool onClicked(Touch* touch) override;
};

class Shower : public WaterTap {
public:
    static constexpr int kType = 62;

    static RefPtr<Shower> create(int id);

protected:
    friend class BaseRoomItem;
    Shower() = default;
    bool onClicked(Touch*) override { return runWater(); }
};

} // namespace glimbo
