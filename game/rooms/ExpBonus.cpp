// The experience stars of the rooms; see ExpBonus.h.
#include "game/rooms/ExpBonus.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/data/UserVO.h"
#include "game/rooms/FlyInBox.h"
#include "game/sound/SoundManager.h"

#include <algorithm>

namespace glimbo {

namespace {
// Carries a star from launch to payment. launchIn() places it in the room and starts its FlyInBox
// flight; landing, the launch deadline or a touch then leads to collect(), whose collecting_ flag
// lets just the first of them through. collect() ends the bouncing, moves the star to the bonus
// node and flies it to the status bar, where grant() tells the list and pays. ExpBonusList holds
// references of its own and can pay its stars early, cutting that path short.
constexpr int kRestTag = 7401;
} // namespace

RefPtr<ExpBonus> ExpBonus::create(Node* bonusNode) {
    RefPtr<ExpBonus> star(new ExpBonus(bonusNode));
    star->initFlight(); // once the star is held: the flight's schedule holds and lets go of it
    return star;
}

ExpBonus* ExpBonus::launchIn(Node* room, Node* bonusNode, Vec2 point, Vec2 velocity, ExpBonusList* list) {
    if (!room) {
        GLIMBO_WARN("ExpBonus: no room to launch a star in");
        return nullptr;
    }
    RefPtr<ExpBonus> star = create(bonusNode);
    star->setPosition(point);
    // The room now holds the star, so the plain pointer returned below stays valid only while the
    // room or the list keeps it.
    room->addChild(star, star->getLocalZOrder());
    star->showAction(velocity);
    star->runAction(Sequence::create(DelayTime::create(kLatestCollect),
                                     CallFunc::create(star.get(), &ExpBonus::collect)));
    if (list) list->add(star);
    return star;
}

ExpBonus::ExpBonus(Node* bonusNode) : bonusNode_(bonusNode) {
    picture_ = Sprite::create(kPicture);
    Size size = picture_->getContentSize();
    setContentSize(size);
    picture_->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(picture_);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);

    float originY = Director::getInstance()->getVisibleOrigin().y;
    depth_ = static_cast<int>(Random::below(static_cast<long>(280 - originY)));
    // Deeper stars look smaller: with originY 0, a depth of 150 gives 1 - 0.3 * 150 / 300 = 0.85.
    float scale = 1 - 0.3f * static_cast<float>(depth_) / static_cast<float>(static_cast<int>(300 - originY));
    setScale(scale);
    float floorY = originY + size.height * 0.5f * scale + static_cast<float>(depth_);
    // With originY 0 and a picture 100 high, depth 150 puts the floor at 192.5, under the limit of
    // 257.5, so z is 370200 - 150 = 370050. Depth 250 gives 287.5 against 262.5, so z is 369750,
    // behind the pet.
    bool inFront = floorY < 300 - size.height * 0.5f * scale + originY;
    setLocalZOrder((inFront ? kPetZOrder + 200 : kPetZOrder) - depth_);

    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
}

void ExpBonus::initFlight() {
    Director* director = Director::getInstance();
    float originY = director->getVisibleOrigin().y;
    // Must match the floor worked out in the constructor, and needs the scale and depth_ already
    // set there.
    float floorY = originY + getContentSize().height * 0.5f * getScale() + static_cast<float>(depth_);
    flight_ = FlyInBox::create({0, 0}, this, [this] { onLanded(); });
    // create() starts the simulation at once; it is halted until showAction() supplies the launch
    // speed.
    flight_->stopAction();
    flight_->setBox(Rect(0, floorY, director->getVisibleSize().width, 100000));
    flight_->setGravity({0, -10200});
    flight_->setImpactWall({0.1f, 0.1f});
    flight_->setDamping(0.05f);
}

void ExpBonus::showAction(Vec2 velocity) {
    // A flight restarted now would fight the move to the status bar.
    if (collecting_) return;
    flight_->setVelocity(velocity);
    GLIMBO_DEBUG("ExpBonus: launched at velocity %f %f", velocity.x, velocity.y);
    flight_->startAction();
}

void ExpBonus::onLanded() {
    // The launch deadline keeps running beside this one: a star that settles after 7 s is
    // collected at 10 s, not 12 s.
    auto rest =
        Sequence::create(DelayTime::create(kRestBeforeCollect), CallFunc::create(this, &ExpBonus::collect));
    rest->setTag(kRestTag);
    runAction(rest);
}

bool ExpBonus::onTouchBegan(Touch* touch) {
    if (collecting_ || !getParent()) return false;
    Size size = getContentSize();
    Vec2 world = getParent()->convertToWorldSpace(getPosition());
    // The size is unscaled, so a small, distant star can be tapped over the full picture size.
    Rect area(world.x - size.width * 0.5f, world.y - size.height * 0.5f, size.width, size.height);
    if (!area.containsPoint(touch->getLocation())) return false;
    collect();
    return true;
}

void ExpBonus::collect() {
    if (collecting_) return;
    collecting_ = true;
    // Dropping the actions and changing parents may release the last other hold on the star.
    RefPtr<ExpBonus> keep(this);
    flight_->stopAction();
    stopAllActions();
    setTouchEnabled(false);
    if (!getParent()) {
        grant();
        return;
    }
    // Without a bonus node the star flies inside its present parent. The target below is converted
    // only after this move, since it must be in the new parent's space.
    if (bonusNode_) moveKeepingWorldPosition(this, bonusNode_, getLocalZOrder());
    bonusNode_.reset();

    Director* director = Director::getInstance();
    Vec2 statusBar = director->getVisibleOrigin() + Vec2(100, director->getVisibleSize().height - 100);
    runAction(Sequence::create(
        EaseSineIn::create(MoveTo::create(kFlightSeconds, getParent()->convertToNodeSpace(statusBar))),
        CallFunc::create(this, &ExpBonus::grant), RemoveSelf::create()));
}

void ExpBonus::grant() {
    // The list's callback drops its reference to the star, which may be the last one.
    RefPtr<ExpBonus> keep(this);
    std::function<void(ExpBonus*)> onCollected = std::move(onCollected_); // it may clear ours while it runs
    onCollected_ = {};
    if (onCollected) onCollected(this);
    UserVO::addExp(1, false);
    SoundManager::getInstance()->petCoinCollect();
}

// ---- The list

ExpBonusList::~ExpBonusList() {
    // Stars can outlive the list in their room, and their callbacks point to it.
    for (const RefPtr<ExpBonus>& star : stars_)
        star->setOnCollected({});
}

void ExpBonusList::add(ExpBonus* star) {
    // A star listed twice would be paid twice by payAll().
    if (!star || std::find(stars_.begin(), stars_.end(), star) != stars_.end()) return;
    stars_.emplace_back(star);
    star->setOnCollected([this](ExpBonus* done) { remove(done); });
}

void ExpBonusList::remove(ExpBonus* star) {
    auto it = std::find(stars_.begin(), stars_.end(), star);
    if (it == stars_.end()) return;
    (*it)->setOnCollected({});
    stars_.erase(it);
}

int ExpBonusList::payAll() {
    std::vector<RefPtr<ExpBonus>> stars;
    // Emptied before any star is touched, so a call that comes back to the list finds nothing left
    // to pay.
    stars.swap(stars_);
    for (const RefPtr<ExpBonus>& star : stars) {
        // The star leaves before its own grant() can run; the single addExp() below pays for all,
        // 3 for three stars.
        star->setOnCollected({});
        star->removeFromParent();
    }
    int count = static_cast<int>(stars.size());
    if (count > 0) UserVO::addExp(count, false);
    return count;
}

} // namespace glimbo
