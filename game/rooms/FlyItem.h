// A fly buzzing around the sleeping pet in the dark bedroom: a layer the bedroom's size holding one
// fly that loops across the room on a curve, turning at each end. Swatting it (a tap within 75 px of
// it) knocks it down and pays 1 to 6 coins or energy, half and half; a new fly comes in 1.5 to 2.5 s
// later, so the number of flies stays the same until they are sent away (FlyManager::clear).
//
// The fly's tag tells its state: kFlyingLeft (drawn as painted), kFlyingRight (mirrored), kSwatted.
// Every fly layer lists itself with FlyManager when it is made.
#pragma once

#include "engine/scene/Layer.h"

#include <functional>
#include <string>

namespace glimbo {

class MySkeleton;

class FlyItem : public Layer {
public:
    static constexpr const char* kSkeleton = "Fly/Fly";
    static constexpr float kRoomWidth = 960;
    static constexpr float kRoomHeight = 1280;
    static constexpr int kTouchPriority = -1000;
    static constexpr int kFlyZ = 123;
    static constexpr int kFlyingLeft = 0;
    static constexpr int kFlyingRight = 1;
    static constexpr int kSwatted = 10;
    static constexpr float kHitSize = 150;
    // Energy above this sends the flies away at the next swat: the pet is rested.
    static constexpr float kRestedEnergy = 99.5f;

    static RefPtr<FlyItem> create();

    // A new fly on this layer, coming in from one side.
    void addFly();
    // The fly leaves the room; the layer is taken away 1.5 s later.
    void leave();
    bool isLeaving() const { return leaving_; }
    // The fly that is on its way (null before the first one).
    MySkeleton* getFly() const { return fly_.get(); }

    bool onTouchBegan(Touch* touch) override;

private:
    FlyItem();
    void startPath(bool fromLeft);
    void swat();
    void reward(Vec2 at);

    RefPtr<MySkeleton> fly_;
    bool leaving_ = false;
};

} // namespace glimbo
