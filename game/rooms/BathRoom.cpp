// The bathroom: foam, water, rinsing and the wash bonus.
#include "game/rooms/BathRoom.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ProfileInfo.h"
#include "game/pet/Kuvo.h"
#include "game/rooms/BathTub.h"
#include "game/rooms/RoomNavigator.h"
#include "game/rooms/RoomView.h"
#include "game/rooms/Soap.h"
#include "game/rooms/Water.h"

#include <algorithm>

namespace glimbo {

namespace {

constexpr const char* kFrameKey = "bathOnFrame";
constexpr int kBonusAnalytics = 109;
constexpr int kBonusAnalyticsValue = 50;
constexpr size_t kEffectsCapacity = 80;
constexpr int kDropsPerFrame = 3;
constexpr int kSplashOneFrameIn = 12;

// With no house navigator the room counts as the player's own.
bool visiting() {
    RoomNavigator* house = RoomNavigator::getInst();
    return house && house->isVisiting();
}

// The bath tub the player uses now.
int tubInUse() {
    return ItemRoomVO::getIns()->getItemUsingByType(ConfigConstance::getIns()->getConstant("BA_TUB"));
}

bool petAsleep() {
    return ProfileInfo::getInstance()->energy().getIsActive();
}

// A node's bounding box in world space.
Rect worldBox(const Node* node) {
    // getBoundingBox() answers in the parent's space, so it is the parent's transform that carries
    // it to the world. A node without a parent has nothing to convert.
    const Node* parent = node->getParent();
    return parent ? parent->getNodeToWorldTransform().applyToRect(node->getBoundingBox())
                  : node->getBoundingBox();
}

// Both scales are absolute, so a beat ends at exactly 1 and can repeat without drifting. A hold of
// 0 leaves the pause out.
RefPtr<ActionInterval> pulse(float grow, float hold, float shrink) {
    auto up = ScaleTo::create(grow, 1.1f);
    auto down = ScaleTo::create(shrink, 1);
    if (hold > 0) return Sequence::create(up, DelayTime::create(hold), down);
    return Sequence::create(up, down);
}

void runPulse(Node* node, RefPtr<ActionInterval> beat) {
    if (!node) return;
    // The old pulse goes first, or two would drive the same scale. It may have been stopped
    // halfway, at up to 1.1, so the scale is put back to 1 before the new one starts.
    node->stopActionByTag(BathRoom::kPulseTag);
    node->setScale(1);
    auto forever = RepeatForever::create(beat);
    forever->setTag(BathRoom::kPulseTag);
    node->runAction(forever);
}

void stopPulse(Node* node) {
    if (!node) return;
    node->stopActionByTag(BathRoom::kPulseTag);
    node->setScale(1);
}

} // namespace

// One set of hooks serves the whole game. It is made at the first call and outlives any single
// room.
BathRoom::Links& BathRoom::links() {
    static Links hooks;
    return hooks;
}

BathRoom::BathRoom()
    : BaseRoom(RoomView::kBathRoom, Color4B{222, 240, 250, 255}, {60, 61, 62, 63, 64, 65, 66, 67, 68}) {}

BathRoom::~BathRoom() {
    // The water is reference counted and may outlive the room, so its pointer back to the room is
    // cleared here.
    if (water_) water_->setBathRoom(nullptr);
}

// The order matters: the sheet's frames must be loaded before effect() asks for one by name, and
// water_ must exist before createItemNode() hands it to a tap. Not swallowing touches lets the
// soap and the taps still receive what this layer sees.
void BathRoom::initRoom() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kEffectsSheet);
    effects_ = SpriteBatchNode::create(kEffectsPicture, kEffectsCapacity);
    addChild(effects_, kEffectsZOrder);
    water_ = Water::create(this);
    addChild(water_);
    updateStartPoition();
    setTouchPriority(RoomNavigator::kTouchPriority - 1);
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

RefPtr<Node> BathRoom::createItemNode(int id, int type) {
    switch (type) {
    case Soap::kType:
        return Soap::create(id);
    case BathTub::kType:
    case Shower::kType: {
        // Both branches are converted to the shared base because a conditional needs one type. A
        // failed create gives null, which skips setWater(); place() then leaves the item out.
        RefPtr<WaterTap> tap = type == BathTub::kType ? RefPtr<WaterTap>(BathTub::create(id))
                                                      : RefPtr<WaterTap>(Shower::create(id));
        if (tap) tap->setWater(water_.get());
        return tap;
    }
    default:
        return BaseRoom::createItemNode(id, type);
    }
}

// ---- Entering and leaving -------------------------------------------------------------------------

void BathRoom::onEnter() {
    BaseRoom::onEnter();
    schedule([this](float dt) { onFrame(dt); }, kFrameKey);
    actionSoapSuggest();
    if (!visiting() && ProfileInfo::getInstance()->dirt().getStatusValue() <= kArmBonusAtDirt)
        bonusArmed_ = true;
}

void BathRoom::onExit() {
    water_->endWaterFall();
    unschedule(kFrameKey);
    // clean() writes the player's own dirt value onto the pet's skin, so it is skipped in a
    // friend's house.
    if (!visiting()) clean();
    BaseRoom::onExit();
}

void BathRoom::clean() {
    foam_.clear();
    drops_.clear();
    floating_.clear();
    nextFoam_ = 0;
    soaped_ = false;
    effects_->removeAllChildren();
    float dirt = ProfileInfo::getInstance()->dirt().getStatusValue();
    // Below 50 the patches are painted from the need: a value of 30 gives 0.7 on both slots. From
    // 50 up they stay as the foam left them.
    if (dirt < 50 && Kuvo::hasInstance()) {
        for (const char* slot : {"banL", "banR"})
            Kuvo::getInst()->setDirty(slot, (100 - dirt) * 0.01f);
    }
}

void BathRoom::removeAllBubble() {
    // Floating bubbles are left to finish their flight. soaped_ is not touched here either;
    // onFrame() clears it once it finds the foam empty.
    for (auto* list : {&foam_, &drops_}) {
        for (auto& sprite : *list)
            sprite->removeFromParent();
        list->clear();
    }
    nextFoam_ = 0;
}

bool BathRoom::onTouchBegan(Touch* touch) {
    Kuvo* pet = Kuvo::getInst();
    // The pet is shared between rooms, so its parent is checked before its box is compared with
    // the touch.
    if (pet && pet->getParent() == this && worldBox(pet).containsPoint(touch->getLocation()))
        removeAllBubble();
    return false;
}

// ---- Hints ----------------------------------------------------------------------------------------

void BathRoom::actionSoapSuggest() {
    if (visiting() || petAsleep()) return;
    runPulse(getItem(Soap::kType), pulse(0.5f, 0.15f, 0.4f));
}

void BathRoom::actionShowerSuggest() {
    // Either piece may be absent from the room; runPulse() ignores a null node.
    for (int type : {Shower::kType, kTapHandleType})
        runPulse(getItem(type), pulse(0.4f, 0, 0.4f));
}

void BathRoom::stopShowerSuggest() {
    for (int type : {Shower::kType, kTapHandleType})
        stopPulse(getItem(type));
}

// ---- Foam -----------------------------------------------------------------------------------------

RefPtr<Sprite> BathRoom::effect(const char* frame, Vec2 at, int zOrder) {
    auto sprite = Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(at);
    effects_->addChild(sprite, zOrder);
    return sprite;
}

void BathRoom::addBubble(Vec2 point) {
    point += Vec2(static_cast<float>(Random::below(40) - 20), static_cast<float>(Random::below(40) - 20));
    RefPtr<Sprite> bubble;
    if (foam_.size() < kMaxFoam) {
        bubble = effect(kFoamFrame, point, kFoamZOrder);
        bubble->setScale(0.2f);
        // A new puff grows from 0.2 to a random size between 0.66 and about 1.32.
        bubble->runAction(ScaleTo::create(0.5f, static_cast<float>(Random::below(100)) / 150 + 0.66f));
        foam_.push_back(bubble);
        ProfileBase& dirt = ProfileInfo::getInstance()->dirt();
        if (dirt.getStatusValue() == 0) dirt.updateValue(0.01f);
    } else {
        // With 40 puffs out, the one at nextFoam_ is moved instead of making another, and the
        // index wraps from 39 to 0. Its actions are stopped first, or an unfinished growth would
        // pull against the new one.
        bubble = foam_[nextFoam_ % foam_.size()];
        nextFoam_ = (nextFoam_ + 1) % kMaxFoam;
        bubble->stopAllActions();
        bubble->setScale(0.2f);
        // A reused puff is sized by the visible height: 0.66 at 1280 and 0.99 at 1920.
        float scale = Director::getInstance()->getVisibleSize().height / 1280 * 0.66f;
        bubble->runAction(ScaleTo::create(0.5f, scale));
        bubble->setPosition(point);
    }
    if (Kuvo* pet = Kuvo::getInst()) {
        // The box is taken while the puff is still at scale 0.2, so the wipe depends on where the
        // puff starts, not on its grown size. At 0.035 a puff, a patch at 0.7 needs about 20 hits
        // to come clean.
        Rect puff = worldBox(bubble.get());
        for (const char* slot : {"banL", "banR"}) {
            if (puff.intersectsRect(pet->getContentRect(slot)))
                pet->setDirty(slot, pet->getDirty(slot) - 0.035f);
        }
    }
    soaped_ = true;
}

void BathRoom::addBubbleFly(Vec2 point) {
    RefPtr<Sprite> bubble = effect(kFloatingFrame, {point.x, point.y - 20}, kFloatingZOrder);
    bubble->setScale(0.5f + static_cast<float>(Random::below(15)) / 10);
    float a = static_cast<float>(180 + Random::below(60));
    float b = static_cast<float>(Random::below(60));
    float c = static_cast<float>(180 + Random::below(80));
    // Flipping all three offsets together mirrors the whole curve, so half of the bubbles swing
    // left and half right.
    if (Random::below(2) == 0) a = -a, b = -b, c = -c;
    float t = 2 + static_cast<float>(Random::below(3)) + static_cast<float>(Random::below(10)) / 10;
    BezierConfig curve{{a, 250}, {b, 510}, {c, 810}};
    // The action captures a plain pointer, since a counted one would make the bubble's own action
    // keep it alive. The bubble stays in floating_ until removeEffect() runs at the end of the
    // path.
    Sprite* raw = bubble.get();
    bubble->runAction(Sequence::create(BezierBy::create(t, curve),
                                       CallFunc::create([this, raw] { removeEffect(floating_, raw); })));
    // The fade starts at 70% of the flight and lasts less than the remaining 30%, so the bubble is
    // invisible before it is removed. For t = 3 it starts at 2.1 s and takes at most 0.89 s.
    float fade = static_cast<float>(Random::below(static_cast<long>(30 * t))) / 100;
    bubble->runAction(Sequence::create(DelayTime::create(0.7f * t), FadeOut::create(fade)));
    floating_.push_back(bubble);
}

void BathRoom::removeEffect(std::vector<RefPtr<Sprite>>& list, Sprite* sprite) {
    // The list may hold the last counted reference, so this one keeps the sprite alive until
    // removeFromParent() is done.
    RefPtr<Sprite> keep(sprite);
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    sprite->removeFromParent();
}

// ---- Water ----------------------------------------------------------------------------------------

void BathRoom::updateStartPoition() {
    // The tub is stored with its line, so addWater() can tell when the line belongs to another
    // tub.
    waterLineTub_ = tubInUse();
    st_BathLine line = ItemRoomVO::getIns()->getDataBathRoom();
    waterFrom_ = line.from;
    waterTo_ = line.to;
}

void BathRoom::addWater() {
    // The tub in use decides where the water comes from; a new tub brings its own line.
    if (tubInUse() != waterLineTub_) updateStartPoition();

    ProfileBase& dirt = ProfileInfo::getInstance()->dirt();
    float before = dirt.getStatusValue();
    Kuvo* pet = Kuvo::getInst();
    if (pet && !petAsleep()) {
        // Water cleans only as far as the skin is clean: the foam must take the dirt off first.
        int skin = pet->getDirtyPercent();
        // With skin at 60 the value rises while it is below 40, then waits for more foam. At 0 the
        // limit is gone. Above 89 the middle test still lets water work up to 10, where the last
        // one alone would stop a skin of 95 at 5.
        if (skin == 0 || (skin > 89 && before <= 10) || before < static_cast<float>(100 - skin))
            dirt.updateValue(kRinseRise, true);
    }
    lowestDirt_ = std::min(lowestDirt_, before);
    // The report needs this very frame to cross 100, so it fires once per crossing, and an earlier
    // frame to have started at 49 or less. Resetting the low mark to 100 means the pet must get
    // dirty again before the next report.
    if (before < 100 && dirt.getStatusValue() >= 100 && lowestDirt_ <= kQuestFromDirt) {
        links().reportQuest("bath", -1, 1);
        lowestDirt_ = 100;
    }

    for (int i = 0; i < kDropsPerFrame; ++i)
        addDrop(static_cast<float>(Random::unit()));
    if (Random::below(kSplashOneFrameIn) == 0) addSplash();
}

void BathRoom::addDrop(float along) {
    // The same fraction is used on both lines, 0 for the To ends and 1 for the From ends, so the
    // drops fall side by side without crossing over. At 0.5 the floor point is (395, 400).
    Vec2 from = waterTo_ + (waterFrom_ - waterTo_) * along;
    from.y -= static_cast<float>(Random::below(50));
    Vec2 to = kFloorTo + (kFloorFrom - kFloorTo) * along;
    // Time follows distance, so drops fall at about the same speed from any tub: 400 px takes 1 s.
    // The random extra adds up to about 0.12 s.
    float seconds = (from.distance(to) + static_cast<float>(Random::below(50))) / kDropSpeed;
    RefPtr<Sprite> drop = effect(kDropFrame, from, 0);
    Sprite* raw = drop.get();
    // During the 0.1 s rest on the floor the drop is still in drops_ and can still rinse foam.
    drop->runAction(Sequence::create(MoveTo::create(seconds, to), DelayTime::create(0.1f),
                                     CallFunc::create([this, raw] { removeEffect(drops_, raw); })));
    drops_.push_back(drop);
}

void BathRoom::addSplash() {
    Vec2 near = kFloorTo + Vec2(static_cast<float>(Random::below(20) - 10), 0);
    // The bound is drawn again on every pass, which gives two to four drops.
    for (int i = 0; i < 2 + Random::below(3); ++i) {
        RefPtr<Sprite> drop = effect(kDropFrame, near, 0);
        drop->setScale(0.5f + static_cast<float>(Random::below(5)) / 10);
        float side = Random::below(2) == 0 ? -1.0f : 1.0f;
        float reach = side * static_cast<float>(20 + Random::below(40));
        BezierConfig curve{{reach * 0.3f, static_cast<float>(30 + Random::below(40))},
                           {reach * 0.8f, static_cast<float>(20 + Random::below(30))},
                           {reach, static_cast<float>(-Random::below(20))}};
        float seconds = 0.3f + static_cast<float>(Random::below(3)) / 10;
        // Splash drops are not put in drops_, so they rinse no foam and can simply remove
        // themselves.
        drop->runAction(Sequence::create(
            Spawn::create(BezierBy::create(seconds, curve), FadeOut::create(seconds)), RemoveSelf::create()));
    }
}

// ---- Rinsing and the bonus ------------------------------------------------------------------------

void BathRoom::onFrame(float) {
    if (foam_.empty()) {
        soaped_ = false;
        return;
    }
    // The index moves on only after a miss. After a hit the erase shifts the next drop into place
    // d, and stepping past it would skip that drop.
    for (size_t d = 0; d < drops_.size();) {
        Rect drop = drops_[d]->getBoundingBox();
        // Foam and drops share the effects batch as parent, so their boxes can be compared without
        // going to world space.
        auto hit = std::find_if(foam_.begin(), foam_.end(), [&drop](const RefPtr<Sprite>& puff) {
            return puff->getBoundingBox().intersectsRect(drop);
        });
        if (hit == foam_.end()) {
            ++d;
            continue;
        }
        // The reference is copied before the erase, which makes `hit` invalid and may drop the
        // last hold the list had on the puff.
        RefPtr<Sprite> puff = *hit;
        foam_.erase(hit);
        // The list just got shorter, so the reuse index is brought back inside it.
        nextFoam_ = foam_.empty() ? 0 : nextFoam_ % foam_.size();
        rinse(puff.get());
        drops_[d]->removeFromParent();
        drops_.erase(drops_.begin() + static_cast<long>(d));
        if (foam_.empty()) break;
    }
}

void BathRoom::rinse(Sprite* puff) {
    // The puff has already left foam_, so it can be neither hit nor reused while it slides and
    // fades in the batch for a second. Stopping its actions ends any growth still running.
    puff->stopAllActions();
    float slide = static_cast<float>(20 + Random::below(20));
    puff->runAction(Sequence::create(Spawn::create(MoveBy::create(1, {0, -slide}), FadeOut::create(1)),
                                     RemoveSelf::create()));
    addBubbleFly(puff->getPosition());
}

void BathRoom::bonusGold() {
    // Cleanliness is not tested here, so the caller decides when the wash is full. Clearing the
    // flag before paying makes a repeated call do nothing until onEnter() arms it again.
    if (visiting() || !bonusArmed_) return;
    bonusArmed_ = false;
    Kuvo* pet = Kuvo::getInst();
    if (RoomNavigator* house = RoomNavigator::getInst(); house && pet)
        house->showGoldBonus(kBonusCoins, kBonusCoinValue, pet->getPosition() + Vec2(0, -180),
                             pet->getLocalZOrder() - 1);
    PlatformInterface::getIns()->callOutAnalyticAction(kBonusAnalytics, "BONUS_BATH", kBonusAnalyticsValue);
}

} // namespace glimbo
