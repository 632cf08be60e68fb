// A coin of a room's coin burst; see GoldItem.h.
#include "game/rooms/GoldItem.h"

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/data/UserVO.h"
#include "game/rooms/FlyInBox.h"
#include "game/rooms/GoldBonusManager.h"
#include "game/sound/SoundManager.h"

namespace glimbo {

namespace {
// Takes a coin from its random throw to the payment of its value. The constructor picks the depth
// and scale, initFlight derives the floor and speed from them, and startAnim sets the coin moving.
// Landing starts a rest timer; the timer or a tap leads to collect, which flies the coin to the
// counter and ends in pay.
constexpr int kRestTag = 7301;
constexpr float kFlightScale = 0.56f;
} // namespace

RefPtr<GoldItem> GoldItem::create(int value) {
    RefPtr<GoldItem> coin(new GoldItem(value));
    coin->initFlight(); // once the coin is held: the flight's schedule holds and lets go of it
    GoldBonusManager::getIns()->addObj(coin);
    return coin;
}

GoldItem::GoldItem(int value) : value_(value) {
    picture_ = Sprite::create(kPicture);
    Size size = picture_->getContentSize();
    setContentSize(size);
    picture_->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(picture_);
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);

    // Depth on the floor: the farther back (higher up the screen), the smaller.
    Director* director = Director::getInstance();
    float originY = director->getVisibleOrigin().y;
    depth_ = static_cast<int>(Random::below(static_cast<long>(280 - originY)));
    // With a visible origin at 0, depth 0 gives scale 0.8 and depth 150 gives 0.65. The z-order
    // follows the scale, so nearer coins cover farther ones.
    float scale =
        1 - 0.3f * static_cast<float>(depth_) / static_cast<float>(static_cast<int>(300 - originY)) - 0.2f;
    setScale(scale);
    setLocalZOrder(static_cast<int>(scale * 100));
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
}

void GoldItem::initFlight() {
    Director* director = Director::getInstance();
    float originY = director->getVisibleOrigin().y;
    // The floor is set for the coin's centre, hence half its scaled height: a picture 100 high at
    // scale 0.8 and depth 0 rests at 40 above the visible bottom.
    float floorY = originY + getContentSize().height * 0.5f * getScale() + static_cast<float>(depth_);
    float vx = static_cast<float>(400 + Random::below(400));
    if (Random::next() % 2) vx = -vx;
    float vy = static_cast<float>(2250 + Random::below(300));
    // The callback holds a plain pointer because the coin owns the flight; a counted one would
    // keep both alive forever.
    flight_ = FlyInBox::create({vx, vy}, this, [this] { onLanded(); });
    // Holds the flight still while its box and physics are set, until startAnim.
    flight_->stopAction();
    flight_->setBox(Rect(0, floorY, director->getVisibleSize().width, 100000));
    // At an upward speed of 2250 this pull alone would stop the rise after 0.45 s, about 506 up.
    flight_->setGravity({0, -5000});
    flight_->setImpactWall({0.1f, 0.1f});
    flight_->setDamping(0.1f);
    flight_->setImpactFloorPercent({0.4f, 0.3f});
    flight_->setStopThreshold({50, 100});
}

GoldItem::~GoldItem() = default;

void GoldItem::startAnim() {
    flight_->startAction();
}

void GoldItem::onLanded() {
    auto rest =
        Sequence::create(DelayTime::create(kRestBeforeCollect), CallFunc::create(this, &GoldItem::collect));
    rest->setTag(kRestTag);
    runAction(rest);
}

bool GoldItem::onTouchBegan(Touch* touch) {
    if (collecting_) return false;
    return Rect(convertToWorldSpace(Vec2()), getContentSize()).containsPoint(touch->getLocation());
}

void GoldItem::onTouchEnded(Touch*) {
    stopAllActions();
    collect();
}

void GoldItem::collect() {
    // Both the rest timer and a tap lead here; the flag lets only the first one pay.
    if (collecting_) return;
    collecting_ = true;
    RefPtr<GoldItem> keep(this); // the manager may hold the last reference
    flight_->stopAction();
    GoldBonusManager::getIns()->remove(this);
    setTouchEnabled(false);
    stopActionByTag(kRestTag);
    // Off the stage there is no space to fly in and no running action to pay later, so the value
    // is paid now.
    if (!getParent()) {
        pay();
        return;
    }

    Vec2 start = getPosition();
    Vec2 target = getParent()->convertToNodeSpace(GoldBonusManager::counterPoint()());
    // The curve first pulls 250 upwards, then comes in level with the counter. From x 500 to a
    // target at x 74, the second control point lies at 74 + 426 * 0.3 = 201.8.
    BezierConfig curve{{start.x, start.y + 250}, {target.x + (start.x - target.x) * 0.3f, target.y}, target};
    // The steps take 0.3, 0.1 and 0.1 s, so the gold is added after about half a second, just
    // before the coin removes itself.
    runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.25f, kFlightScale), BezierTo::create(0.3f, curve)),
        EaseSineIn::create(ScaleTo::create(0.1f, 1)),
        EaseSineOut::create(Spawn::create(ScaleTo::create(0.1f, kFlightScale), FadeOut::create(0.1f))),
        CallFunc::create(this, &GoldItem::pay), RemoveSelf::create()));
}

void GoldItem::pay() {
    UserVO::updateGold(value_);
    SoundManager::getInstance()->petCoinCollect();
}

} // namespace glimbo
