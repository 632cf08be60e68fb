// The thrown pet's flight; see FlyInTheRoom.h.
#include "game/pet/FlyInTheRoom.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/KeyValueStore.h"
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace glimbo {

namespace {
// Each step of 1/60 s adds 70 px/s downwards.
const Vec2 kGravity{0, -4200};
// The share of the speed lost per second, so 0.25 % a step.
constexpr float kDrag = 0.15f;
constexpr float kWallKeeps = 0.9f;  // of the speed, on both axes
constexpr float kFloorKeeps = 0.6f; // of the vertical speed
// Taken off the speed at each floor contact, and the speeds under which the pet rests.
const Vec2 kFloorFriction{150, 200};
// A frame longer than this (the game coming back from a pause) flies no further than this.
constexpr float kLongestFrame = 0.25f;

// |v| less `loss`, never past zero, keeping the sign.
float slowed(float v, float loss) {
    return std::copysign(std::max(std::fabs(v) - loss, 0.0f), v);
}

// -1 or 1 with even chances.
float anySide() {
    return (Random::next() & 1) != 0 ? 1.0f : -1.0f;
}
} // namespace

RefPtr<FlyInTheRoom> FlyInTheRoom::create(Node* node, FlightEvents events) {
    if (!node) {
        GLIMBO_WARN("FlyInTheRoom: no node to fly");
        return nullptr;
    }
    return RefPtr<FlyInTheRoom>(new FlyInTheRoom(node, std::move(events)));
}

FlyInTheRoom::FlyInTheRoom(Node* node, FlightEvents events) : node_(node), events_(std::move(events)) {}

// Every count and flag is cleared before scheduling, so nothing carries over from an earlier
// flight, not even its unflown time.
void FlyInTheRoom::startAction(Vec2 velocity) {
    impacts_ = 0;
    maxHeight_ = 0;
    starGiven_ = false;
    velocity_ = velocity;
    pending_ = 0;
    sliding_ = false;
    flying_ = true;
    Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false, [this](float dt) { update(dt); });
}

void FlyInTheRoom::stopAction() {
    if (!flying_) return;
    flying_ = false;
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

// Time short of a whole step waits for the next frame: 0.04 s flies two steps and keeps about
// 0.007 s. The loop rechecks flying_ because a step can land the pet, or an event can stop the
// flight.
void FlyInTheRoom::update(float dt) {
    RefPtr<FlyInTheRoom> keep(this); // an event may let go of the flight
    pending_ += std::min(dt, kLongestFrame);
    while (flying_ && pending_ >= kStepSeconds) {
        pending_ -= kStepSeconds;
        step();
    }
}

void FlyInTheRoom::step() {
    if (!flying_) return;
    const float dt = kStepSeconds;
    // Speed changes before position, so the move already uses this step's gravity and drag.
    velocity_ += kGravity * dt;
    velocity_ -= velocity_ * kDrag * dt;
    node_->setPosition(node_->getPosition() + velocity_ * dt);
    maxHeight_ = std::max(maxHeight_, node_->getPositionY());

    bounceOffWalls();
    // The floor bounce runs only when the pet is at or below 0. On the step that comes to rest the
    // random star is skipped, since landing gives it if it is still owed.
    bool resting = node_->getPositionY() <= 0 && bounceOnFloor();
    if (!resting && !starGiven_ && Random::below(kLandingStarChance) == 0) giveLandingStar();
    if (events_.moved) events_.moved();
    if (resting) land();
}

// Only 60 % of the node's width counts, split by its anchor. A node 200 wide anchored at its
// middle counts as 120, so it hits the left wall once its x is more than 40 past the screen's
// edge.
void FlyInTheRoom::bounceOffWalls() {
    Node* parent = node_->getParent();
    if (!parent) return;
    Director* director = Director::getInstance();
    float left = director->getVisibleOrigin().x, right = left + director->getVisibleSize().width;
    float width = node_->getContentSize().width * kWallWidthShare, anchorX = node_->getAnchorPoint().x;
    float x = parent->convertToWorldSpace(node_->getPosition()).x;
    if (x - width * anchorX < left - kLeftWallMargin)
        hitWall(false, left - kLeftWallMargin + width * anchorX);
    else if (x + width * (1 - anchorX) > right)
        hitWall(true, right - width * (1 - anchorX));
}

// Converts through world space because the wall is a world x while the node is placed in its
// parent's space. The sign of the speed is set rather than flipped, so the pet always leaves
// heading into the room.
void FlyInTheRoom::hitWall(bool rightWall, float wallWorldX) {
    Node* parent = node_->getParent();
    Vec2 world = parent->convertToWorldSpace(node_->getPosition());
    node_->setPositionX(parent->convertToNodeSpace({wallWorldX, world.y}).x);
    velocity_.x = rightWall ? -std::fabs(velocity_.x) : std::fabs(velocity_.x);
    velocity_ *= kWallKeeps;
    ++impacts_;
    if (events_.wallHit) events_.wallHit(rightWall);
    // The star flies back into the room, away from the wall.
    float away = rightWall ? -1.0f : 1.0f;
    if (events_.star) events_.star({away * static_cast<float>(1100 + Random::below(400)), 400});
}

// Arriving at 1000 px/s downwards, it rebounds at 600 less 200, so 400; at 300 the rebound is 0
// and it slides. While sliding, gravity's 70 a step is absorbed the same way, and each contact
// takes 150 off the sideways speed. Rest needs both speeds under their thresholds after these
// losses.
bool FlyInTheRoom::bounceOnFloor() {
    velocity_ = {slowed(velocity_.x, kFloorFriction.x), slowed(-velocity_.y * kFloorKeeps, kFloorFriction.y)};
    // Tests the flag left by the previous contact, so it has to come before the update below.
    if (!sliding_) SoundManager::getInstance()->playSound(st_SoundPath::IMPACT, 0); // one thud per landing
    sliding_ = velocity_.y == 0;
    node_->setPositionY(0);
    return std::fabs(velocity_.x) < kFloorFriction.x && std::fabs(velocity_.y) < kFloorFriction.y;
}

// Stopping comes first, so a new flight started from the landed event is not cancelled here.
// Records are stored before that event runs, because a restart would clear the counts.
void FlyInTheRoom::land() {
    stopAction();
    saveHighScore();
    if (!starGiven_) giveLandingStar();
    if (events_.landed) events_.landed(isStunned());
}

// The flag is set before the event, keeping this star to one per flight; wall stars are separate
// and don't affect it.
void FlyInTheRoom::giveLandingStar() {
    starGiven_ = true;
    float side = anySide();
    if (events_.star) events_.star({side * static_cast<float>(150 + Random::below(300)), 400});
}

// Only a strictly greater value is written, and a missing record counts as 0, so a flight without
// impacts stores no impact record.
void FlyInTheRoom::saveHighScore() const {
    KeyValueStore& store = *KeyValueStore::getInstance();
    if (impacts_ > store.getIntegerForKey(kImpactRecordKey, 0))
        store.setIntegerForKey(kImpactRecordKey, impacts_);
    if (maxHeight_ > store.getFloatForKey(kHeightRecordKey, 0))
        store.setFloatForKey(kHeightRecordKey, maxHeight_);
}

} // namespace glimbo
