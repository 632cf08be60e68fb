// The bathroom's running water, turned on while the player holds the tub's tap or the shower: every
// frame the bathroom rinses and cleans (BathRoom::addWater), the pet showers, the tap handle stands
// turned and the water sound loops. A pet too sick to wash only shows what it needs.
//
// During the tutorial's rinsing step the water holds the whole screen for its one second, so the step
// cannot be left half done.
#pragma once

#include "engine/scene/Node.h"

namespace glimbo {

class BathRoom;
class Layer;

class Water : public Node {
public:
    static constexpr float kTutorialSeconds = 1;
    static constexpr int kBlockerPriority = -99999;
    static constexpr float kHandleDegrees = 30;
    static constexpr float kHandleSeconds = 0.3f;

    static RefPtr<Water> create(BathRoom* room);

    void startWaterFall();
    void endWaterFall();
    void bathRoomAddWater(float dt);
    void setBathRoom(BathRoom* room) { room_ = room; }
    bool isRunning() const { return running_; }

private:
    Water() = default;
    void turnHandle(float degrees);

    BathRoom* room_ = nullptr;
    bool running_ = false;
    RefPtr<Layer> blocker_;
};

} // namespace glimbo
