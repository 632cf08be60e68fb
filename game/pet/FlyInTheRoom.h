// The flight of a thrown pet: flung around the hall (or launched from its greeting), Nibby flies under
// gravity and air drag, bounces off the left and right edges of the screen and off the floor, and comes
// to rest when a bounce on the floor leaves it slower than the stop thresholds. The flight moves the
// pet's container in the pet's own space, where the floor is y = 0; the walls are tested in world space.
//
// It runs on the director's global scheduler, not on the pet, so stopping the pet's actions does not
// stop it: stopAction does. It moves in fixed steps of 1/60 s whatever the frame rate, so a slow frame
// or a 30 Hz screen flies the same path and counts the same impacts. A wall contact puts the node back
// at the wall, so one contact is one impact however far a step went past it; friction on the floor
// slows a sliding pet to a stop and never turns it round, and a pet sliding along the floor thuds once,
// not at every step.
//
// What the pet does about it is the pet's business, told through FlightEvents. At rest the flight keeps
// its records in the key-value store: the most wall impacts under "numImpact", the greatest height
// under "bestFly".
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <functional>

namespace glimbo {

class Node;

struct FlightEvents {
    std::function<void(bool rightWall)> wallHit;
    // An experience star thrown off with this launch vector.
    std::function<void(Vec2 launch)> star;
    // After every step (the pet's shadow follows).
    std::function<void()> moved;
    // At rest; stunned after more than two impacts or a flight higher than 1000.
    std::function<void(bool stunned)> landed;
};

class FlyInTheRoom : public Ref {
public:
    static constexpr float kStepSeconds = 1.0f / 60;
    static constexpr const char* kImpactRecordKey = "numImpact";
    static constexpr const char* kHeightRecordKey = "bestFly";
    static constexpr int kStunImpacts = 2;        // more than this stuns
    static constexpr float kStunHeight = 1000;    // and so does a flight higher than this
    static constexpr float kLeftWallMargin = 100; // how far the node may go past the screen's left edge
    static constexpr float kWallWidthShare = 0.6f;
    static constexpr long kLandingStarChance = 300; // 1 in this, each step, to throw the star in flight

    // The flight of `node` (held); it waits for startAction.
    static RefPtr<FlyInTheRoom> create(Node* node, FlightEvents events);

    // Impacts and height start again from 0; the star is not given yet.
    void startAction(Vec2 velocity);
    void stopAction();
    bool isFlying() const { return flying_; }

    // The scheduled callback: as many fixed steps as the frame's time holds.
    void update(float dt);
    // One step of 1/60 s.
    void step();
    // Keeps the impacts and the height where they beat the stored records.
    void saveHighScore() const;

    Vec2 getVelocity() const { return velocity_; }
    int getImpactCount() const { return impacts_; }
    float getMaxHeight() const { return maxHeight_; }
    bool isStarGiven() const { return starGiven_; }
    bool isStunned() const { return impacts_ > kStunImpacts || maxHeight_ > kStunHeight; }

private:
    FlyInTheRoom(Node* node, FlightEvents events);
    void bounceOffWalls();
    void hitWall(bool rightWall, float wallWorldX);
    // True when the bounce leaves the node resting.
    bool bounceOnFloor();
    void land();
    void giveLandingStar();

    RefPtr<Node> node_;
    FlightEvents events_;
    Vec2 velocity_;
    float pending_ = 0; // frame time not flown yet
    int impacts_ = 0;
    float maxHeight_ = 0;
    bool starGiven_ = false;
    bool sliding_ = false; // along the floor, after a bounce that left no speed upwards
    bool flying_ = false;
};

} // namespace glimbo
