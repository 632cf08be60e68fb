// One coin of a room's coin burst: it jumps out, bounces on an imaginary floor at a random depth
// (nearer coins larger and drawn in front), rests, and is collected 3 s after it settles or at once
// when tapped; collecting flies it to the coin counter, pays its value and plays the coin sound.
//
// A coin lists itself with GoldBonusManager when it is made and leaves the list when its collection
// starts, so a room change pays exactly the coins that are not already on their way. Its rest timer
// is an action on the coin itself and dies with it.
#pragma once

#include "engine/scene/Layer.h"

namespace glimbo {

class FlyInBox;
class Sprite;

class GoldItem : public Layer {
public:
    static constexpr const char* kPicture = "all_gui/icon_coin_1.png";
    static constexpr int kTouchPriority = -550;
    static constexpr float kRestBeforeCollect = 3;
    // Where the coins fly to, in the coin counter's own space.
    static constexpr Vec2 kCounterPoint{34, 35};

    static RefPtr<GoldItem> create(int value);
    ~GoldItem() override;

    // Starts the bounce.
    void startAnim();
    void collect();

    int getVal() const { return value_; }
    bool isCollecting() const { return collecting_; }
    FlyInBox* getFlyInBox() const { return flight_.get(); }
    // The floor line's depth above the bottom of the visible screen.
    int getDepth() const { return depth_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;

private:
    explicit GoldItem(int value);
    void initFlight();
    void onLanded();
    void pay();

    int value_;
    int depth_ = 0;
    bool collecting_ = false;
    RefPtr<Sprite> picture_;
    RefPtr<FlyInBox> flight_;
};

} // namespace glimbo
