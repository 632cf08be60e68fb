// The bounce simulator of the room bonuses; see FlyInBox.h.
#include "game/rooms/FlyInBox.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace glimbo {

namespace {
// Moves a node by stepping its velocity once a frame, from startAction() until a slow enough floor
// bounce or stopAction(). Each step applies gravity and damping, moves the node, then tests walls
// and floor, so a hit changes the speed used in the next frame. The key names the step in the
// node's schedule, and stopAction() removes it by that name, so a node should carry one box at a
// time.
constexpr const char* kStepKey = "FlyInBox::step";

// -1, 0 or 1 scaled down for tiny magnitudes, so that a speed of 0 is never pushed past zero.
float towardsZeroSign(float v) {
    // 50 gives 1 and -50 gives -1, but 0.00005 gives only 0.5, and 0 stays 0.
    return v / std::max(std::fabs(v), 0.0001f);
}
} // namespace

RefPtr<FlyInBox> FlyInBox::create(Vec2 velocity, Node* node, std::function<void()> onFinish) {
    if (!node) {
        GLIMBO_WARN("FlyInBox: no node to move");
        return nullptr;
    }
    RefPtr<FlyInBox> box(new FlyInBox(velocity, node, std::move(onFinish)));
    box->startAction();
    return box;
}

FlyInBox::FlyInBox(Vec2 velocity, Node* node, std::function<void()> onFinish)
    : velocity_(velocity), node_(node), onFinish_(std::move(onFinish)) {}

void FlyInBox::startAction() {
    running_ = true;
    RefPtr<FlyInBox> self(this); // the node's schedule keeps the box alive while it runs
    node_->schedule([self](float dt) { self->step(dt); }, kStepKey);
}

void FlyInBox::stopAction() {
    // The flag also silences a direct call to step().
    running_ = false;
    node_->unschedule(kStepKey);
}

void FlyInBox::step(float dt) {
    if (!running_) return;
    // Speed changes before position: from rest, with gravity -4200, damping 0.15 and dt 0.01, y
    // speed becomes -42, then -41.937, and the node drops about 0.42.
    velocity_ += gravity_ * dt;
    velocity_ -= velocity_ * damping_ * dt;
    if (velocity_.y == 0) GLIMBO_DEBUG("FlyInBox: vertical speed is exactly zero");
    node_->setPosition(node_->getPosition() + velocity_ * dt);

    Vec2 p = node_->convertToWorldSpace(Vec2());
    Size size = node_->getContentSize();
    Vec2 anchor = node_->getAnchorPoint();
    if (p.x - size.width * anchor.x < box_.minX()) {
        // The sign is forced inward rather than flipped, so a node still outside in the next frame
        // is not sent back out.
        velocity_.x = std::fabs(velocity_.x);
        velocity_ = Vec2(velocity_.x * (1 - wallLoss_.x), velocity_.y * (1 - wallLoss_.y));
    }
    if (p.x + size.width * (1 - anchor.x) > box_.maxX()) {
        velocity_.x = -std::fabs(velocity_.x);
        velocity_ = Vec2(velocity_.x * (1 - wallLoss_.x), velocity_.y * (1 - wallLoss_.y));
    }
    if (p.y + size.height * (1 - anchor.y) <= box_.minY()) bounceOnFloor();
}

void FlyInBox::bounceOnFloor() {
    velocity_.y = -velocity_.y;
    velocity_ = Vec2(velocity_.x * (1 - floorLoss_.x), velocity_.y * (1 - floorLoss_.y));
    // With the default losses, a fall of 200 becomes 170, then 70; a sideways 35 becomes 29.75,
    // then -20.25. Both are under 100 and 50, so the flight ends.
    velocity_.x -= towardsZeroSign(velocity_.x) * stopThreshold_.x;
    velocity_.y -= towardsZeroSign(velocity_.y) * stopThreshold_.y;
    if (std::fabs(velocity_.x) < stopThreshold_.x && std::fabs(velocity_.y) < stopThreshold_.y) {
        // Stopped before the callback, so the callback may start the box again.
        stopAction();
        RefPtr<FlyInBox> keep(this); // the callback may remove the node, and the node's hold on us with it
        if (onFinish_) onFinish_();
    }
}

void moveKeepingWorldPosition(Node* node, Node* newParent, int zOrder) {
    if (!node || !newParent) return;
    RefPtr<Node> keep(node);
    Vec2 world =
        node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    // The world position had to be read while the old parent was there. Passing false keeps the
    // node's actions and schedules running.
    node->removeFromParent(false);
    node->setPosition(newParent->convertToNodeSpace(world));
    newParent->addChild(node, zOrder);
}

} // namespace glimbo
