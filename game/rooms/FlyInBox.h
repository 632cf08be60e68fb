// The bounce simulator shared by the room's coins and stars: gravity, air damping, walls on the left
// and right of a box and a floor under it, with a loss of speed at every hit. It ends when a bounce on
// the floor leaves the node slower than the stop thresholds, then calls the finish callback.
//
// The simulation runs as a per-frame callback scheduled on the moved node itself, so it stops and is
// freed with that node: it never steps a node that is gone. The hits are tested in world space on the
// world position of the node's local origin (its bottom-left corner) against the node's unscaled
// content size, which is what the coins' and stars' floors are tuned to. A node below the floor is not
// lifted back: it bounces its way out, each frame below the floor costing more speed.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <functional>

namespace glimbo {

class Node;

class FlyInBox : public Ref {
public:
    // The simulation starts at once; the node must outlive nothing: the box only lives while it does.
    static RefPtr<FlyInBox> create(Vec2 velocity, Node* node, std::function<void()> onFinish = {});

    void setBox(const Rect& box) { box_ = box; }
    void setGravity(Vec2 gravity) { gravity_ = gravity; }
    void setDamping(float damping) { damping_ = damping; }
    // The share of speed lost at a wall, per axis.
    void setImpactWall(Vec2 loss) { wallLoss_ = loss; }
    // The share of speed lost on the floor, per axis.
    void setImpactFloorPercent(Vec2 loss) { floorLoss_ = loss; }
    void setStopThreshold(Vec2 threshold) { stopThreshold_ = threshold; }
    void setVelocity(Vec2 velocity) { velocity_ = velocity; }
    void setOnFinish(std::function<void()> onFinish) { onFinish_ = std::move(onFinish); }

    Vec2 getVelocity() const { return velocity_; }
    const Rect& getBox() const { return box_; }
    bool isRunning() const { return running_; }

    void startAction();
    void stopAction();
    // One frame of the simulation (the scheduled callback; public for the tests of the physics).
    void step(float dt);

private:
    FlyInBox(Vec2 velocity, Node* node, std::function<void()> onFinish);
    void bounceOnFloor();

    Vec2 velocity_;
    Node* node_; // the node holds the box's schedule, so it is alive whenever step runs
    std::function<void()> onFinish_;
    Rect box_;
    Vec2 gravity_{0, -4200};
    float damping_ = 0.15f;
    Vec2 wallLoss_{0.1f, 0.1f};
    Vec2 floorLoss_{0.15f, 0.15f};
    Vec2 stopThreshold_{50, 100};
    bool running_ = false;
};

// Moves a node under another parent where it looks the same on screen: its world position is kept,
// its actions and schedules go on. Nothing happens when either is missing.
void moveKeepingWorldPosition(Node* node, Node* newParent, int zOrder);

} // namespace glimbo
