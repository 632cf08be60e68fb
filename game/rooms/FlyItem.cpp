// A fly of the dark bedroom; see FlyItem.h.
#include "game/rooms/FlyItem.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/data/ProfileInfo.h"
#include "game/data/UserVO.h"
#include "game/pet/MySkeleton.h"
#include "game/rooms/FlyManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/CommonTip.h"

#include <cmath>

namespace glimbo {

namespace {
// Each FlyItem is a room-sized layer that brings in one fly at a time. addFly() places it beyond
// an edge, startPath() loops it across the room and back, and a touch that hits leads to swat(),
// which pays a reward and books the next addFly(). The fly's tag is the shared state: it tells the
// side or heading, which leave() uses to pick an exit, or marks the fly as swatted. Path and fall
// run as actions on the fly, while the comeback and the removal run on the layer, so stopping one
// set leaves the other going.
constexpr float kPathSeconds = 2.5f;
constexpr float kFallSeconds = 1.5f;
constexpr float kLieSeconds = 2.5f;

// The range loses its fraction first, so a range of 2.5 counts as 2.
int below(float range) {
    return static_cast<int>(Random::below(static_cast<long>(range)));
}

// Turns the fly to face its way: mirrored while it flies right.
RefPtr<CallFuncN> face(int direction) {
    return CallFuncN::create([direction](Node* fly) {
        fly->setScaleX(direction == FlyItem::kFlyingRight ? -1.0f : 1.0f);
        // Kept in step with the mirroring, so leave() sends the fly out the way it is heading.
        fly->setTag(direction);
    });
}
} // namespace

RefPtr<FlyItem> FlyItem::create() {
    RefPtr<FlyItem> layer(new FlyItem());
    // The layer is registered even if its skeleton fails to load; leave() copes with a layer that
    // has no fly.
    FlyManager::getIns()->addFly(layer);
    layer->addFly();
    return layer;
}

FlyItem::FlyItem() {
    setContentSize(Size(kRoomWidth, kRoomHeight));
    setTouchPriority(kTouchPriority);
}

void FlyItem::addFly() {
    fly_ = MySkeleton::createWithFile(kSkeleton);
    if (!fly_) {
        GLIMBO_WARN("FlyItem: no fly skeleton %s", kSkeleton);
        return;
    }
    fly_->setAnchorPoint({0, 0});
    addChild(fly_, kFlyZ);
    fly_->setAnimation("idle", -1);

    bool fromLeft = Random::next() % 2 == 0;
    if (fromLeft) {
        fly_->setPosition(-200, static_cast<float>(100 + below(kRoomHeight - 400)));
        // Until the path starts, the tag names the side where the fly waits, so a leave() during
        // the wait sends it to that near side.
        fly_->setTag(kFlyingLeft);
    } else {
        fly_->setPosition(kRoomWidth + 200, static_cast<float>(200 + below(kRoomHeight * 0.5f)));
        fly_->setTag(kFlyingRight);
        fly_->setScaleX(-1);
    }
    // Between 0.5 s and just under 1.5 s, so flies added together do not set off in step.
    float wait = 0.5f + static_cast<float>(below(300)) / 300;
    fly_->runAction(Sequence::create(DelayTime::create(wait),
                                     CallFunc::create([this, fromLeft] { startPath(fromLeft); })));
    setTouchEnabled(true);
}

void FlyItem::startPath(bool fromLeft) {
    const float w = kRoomWidth, h = kRoomHeight;
    BezierConfig curve;
    int outward = fromLeft ? kFlyingRight : kFlyingLeft;
    if (fromLeft) {
        curve.controlPoint1 = {0, h / 2};
        curve.controlPoint2 = {static_cast<float>(350 + below(500)),
                               200 - h / 2 + static_cast<float>(below(400))};
        // The curve is relative to the start: from x = -200 the fly ends between w + 150 and just
        // under w + 650, past the right edge.
        curve.endPosition = {w + 350 + static_cast<float>(below(500)), Random::next() % 2 ? 1.0f : -1.0f};
    } else {
        curve.controlPoint1 = {static_cast<float>(-200 - below(200)), static_cast<float>(100 + below(100))};
        curve.controlPoint2 = {static_cast<float>(-200 - below(300)), static_cast<float>(-below(300))};
        // From w + 200 this ends at x = -100, past the left edge.
        curve.endPosition = {-(w + 300), 100};
    }
    RefPtr<BezierBy> there = BezierBy::create(kPathSeconds, curve);
    // The way back retraces the same curve, so each 5 s round ends where it began and the endless
    // repeat does not drift.
    RefPtr<BezierBy> back(there->reverse());
    int homeward = outward == kFlyingRight ? kFlyingLeft : kFlyingRight;
    fly_->runAction(RepeatForever::create(Sequence::create(face(outward), there, face(homeward), back)));
}

bool FlyItem::onTouchBegan(Touch* touch) {
    // After a swat, fly_ stays on the fallen fly until addFly() replaces it, so the tag must be
    // checked as well as the pointer.
    if (!fly_ || fly_->getTag() == kSwatted) return false;
    // The hit test still follows, so the same touch can swat this fly.
    if (ProfileInfo::getInstance()->energy().getStatusValue() > kRestedEnergy) FlyManager::getIns()->clear();
    Vec2 at = convertTouchToNodeSpace(touch);
    Vec2 fly = fly_->getPosition();
    // The hit area is a square of side kHitSize centred on the fly's position, whatever the
    // skeleton's own size.
    if (std::fabs(at.x - fly.x) > kHitSize / 2 || std::fabs(at.y - fly.y) > kHitSize / 2) return false;
    swat();
    return true;
}

void FlyItem::swat() {
    RefPtr<FlyItem> keep(this);
    SoundManager::getInstance()->slap();
    // Ends the path or the wait before it, either of which would pull against the fall.
    fly_->stopAllActions();
    fly_->setAnimation("falling", 1);
    // The swatted tag keeps further touches off this layer. Unregistering here instead would let this
    // very touch through to the flies below (a handler that leaves while claiming does not swallow).
    fly_->setTag(kSwatted);
    // From 270 up to 449 degrees, so the fly turns at least three quarters round as it drops.
    float turn = static_cast<float>(270 + below(180));
    Vec2 ground(fly_->getPositionX(), static_cast<float>(50 + below(30)));
    fly_->runAction(Sequence::create(
        Spawn::create(RotateBy::create(kFallSeconds, turn), MoveTo::create(kFallSeconds, ground)),
        DelayTime::create(kLieSeconds), RemoveSelf::create()));

    reward(fly_->getPosition() - Vec2(130, 0));
    // Either 1.5 s or 2.5 s. The swatted fly needs 4 s to fall, lie and go, so its successor
    // arrives while it is still there.
    float comeBack = 1.5f + static_cast<float>(below(2));
    // A layer on its way out gets no new fly. The timer sits on the layer so that leave() can
    // cancel it.
    if (!leaving_)
        runAction(Sequence::create(DelayTime::create(comeBack), CallFunc::create(this, &FlyItem::addFly)));
    FlyManager::links().reportQuest("mosquito", -1, 1);
}

void FlyItem::reward(Vec2 at) {
    Vec2 onScreen = convertToWorldSpace(at);
    bool coins = Random::next() % 2 == 1;
    // From 1 to 6, used as gold or as energy.
    int amount = 1 + below(6);
    if (coins) {
        UserVO::updateGold(amount);
        CommonTip::createBonusGoldTip(amount, onScreen);
        UserVO::links().analyticAction(kCmdAnalyticCoins, "KILL_FLY", amount, -1);
    } else {
        ProfileInfo::getInstance()->energy().updateValue(static_cast<float>(amount), true);
        CommonTip::createBonusEnergyTip(amount, onScreen);
    }
}

void FlyItem::leave() {
    // A second call would stop the removal timer set below and start the wait again.
    if (leaving_) return;
    leaving_ = true;
    stopAllActions(); // no new fly comes in
    // A swatted fly is left to finish its fall.
    if (fly_ && fly_->getTag() != kSwatted) {
        fly_->stopAllActions();
        // A draw of 99 gives half the room's height; the range runs from 1/200 of it to the full
        // height.
        float y = kRoomHeight * static_cast<float>(1 + below(200)) / 200;
        float x = fly_->getTag() == kFlyingLeft ? -100 : kRoomWidth + 100;
        fly_->runAction(MoveTo::create(FlyManager::kLeaveSeconds, {x, y}));
    }
    runAction(Sequence::create(DelayTime::create(FlyManager::kRemoveAfter), CallFunc::create([this] {
                                   // The two calls below drop the manager's and the parent's hold
                                   // on the layer, and this callback belongs to an action of that
                                   // layer.
                                   RefPtr<FlyItem> keep(this);
                                   FlyManager::getIns()->remove(this);
                                   removeFromParent();
                               })));
}

} // namespace glimbo
