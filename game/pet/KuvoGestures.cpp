// The pet's touch gestures: how one touch on Nibby becomes a tap, a stroke, a grab and what follows it
// (a drop, a seat on the sofa, a fling around the hall, a throw out of the window), or a tickle in its
// sleep; and what each gesture plays, pays, says and throws off. Most of it works in the hall only;
// strokes work in every room and the tickle in the bedroom.
//
// Spaces: the finger is in world (design) pixels; the hall's window and sofa rectangles are in the
// room's space, where the furniture stands; the container moves in the pet's own space, whose floor
// is y = 0.
#include "game/pet/Kuvo.h"

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/data/ProfileInfo.h"
#include "game/data/UserVO.h"
#include "game/pet/FlyInTheRoom.h"
#include "game/pet/MySkeleton.h"
#include "game/progress/TutorialManager.h"
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace glimbo {

namespace {
constexpr int kWobble = 20;                // a move this small is no gesture
constexpr float kLiftDistance = 100;       // an upward move longer than this can lift the pet
constexpr float kStillDistance = 30;       // a lift this close to the start is a tap (or a tickle)
constexpr float kThrowDistance = 220;      // from the last finger sample to the lift
constexpr float kSampleSeconds = 0.3f;     // between finger samples
constexpr float kSecondStrokeAfter = 0.5f; // a stroke held this long queues another
constexpr float kHeldSideMargin = 150;     // the held pet keeps this far from the screen's sides
constexpr float kShadowFadeHeight = 300;   // the shadow shrinks as the pet rises this high
constexpr float kShadowY = 5;
constexpr int kInFrontZOrder = 370000; // held or flying: in front of everything in the hall
constexpr int kSittingZOrder = 170000;
constexpr float kSofaScale = 0.9f;
constexpr float kHighDropShare = 0.75f; // of the screen's height: a drop from higher falls all the way
constexpr float kLowDropShare = 0.85f;  // of the visible height, for the speed of a lower drop
const Vec2 kFlingFactor{6.5f, 6};       // from the finger's last swing to the flight's speed
constexpr float kInTheSkySeconds = 2;
constexpr float kTooHungryOrTired = 0.5f; // hunger or energy below this earns no experience
constexpr float kGladStrokeFrom = 50;     // fun from which a stroke is the glad one
constexpr float kPurrsBelow = 75;         // fun below which a stroke makes the pet purr
constexpr const char* kOutEffect = "Client/fx_pet_out.png";
constexpr int kOutEffectZOrder = 123;

ProfileInfo* needs() {
    return ProfileInfo::getInstance();
}

TutorialManager* tutorial() {
    return TutorialManager::getIns();
}

// The tutorial steps that ask the player to stroke the pet, then to touch it.
bool tutorialWantsThePet() {
    int step = tutorial()->getcurrentTutID();
    return step == TutorialManager::kStepStrokeDown || step == TutorialManager::kStepTouchPet;
}

// -1 or 1 with even chances: which way a star or a launch goes.
float anySide() {
    return (Random::next() & 1) != 0 ? 1.0f : -1.0f;
}

float randomBelow(long range) {
    return static_cast<float>(Random::below(range));
}

Rect visibleRect() {
    Director* director = Director::getInstance();
    return {director->getVisibleOrigin(), director->getVisibleSize()};
}

std::string strokeVoice() {
    char path[64];
    std::snprintf(path, sizeof path, st_SoundPath::PET_DRAG_DOWN_123, 1 + static_cast<int>(Random::below(4)));
    return path;
}
} // namespace

void Kuvo::createFlight() {
    FlightEvents events;
    events.wallHit = [this](bool rightWall) { animThrowImpact(rightWall); };
    events.star = [this](Vec2 launch) { showExpStar(launch); };
    events.moved = [this] { followWithShadow(); };
    events.landed = [this](bool stunned) { landed(stunned); };
    flight_ = FlyInTheRoom::create(container_, std::move(events));
}

// ---- Reading the finger

int Kuvo::getTouchOrientations(Vec2 start, Vec2 current) const {
    int dx = static_cast<int>(start.x - current.x), dy = static_cast<int>(start.y - current.y);
    if (std::abs(dx) <= kWobble && std::abs(dy) <= kWobble) return TOUCH_NONE;
    float petY = getParent() ? getParent()->convertToWorldSpace(getPosition()).y : getPositionY();
    if (current.y - start.y > kLiftDistance && current.y >= petY + getBodyRect().size.height * 0.5f)
        return TOUCH_UP;
    return TOUCH_DOWN;
}

bool Kuvo::isThrow(Vec2 end) const {
    return !(touch_.lastSample == touch_.prevSample) && touch_.lastSample.distance(end) >= kThrowDistance;
}

void Kuvo::updateTimeTouch(float dt) {
    touch_.sampleTimer += dt;
    touch_.touchTime += dt;
    if (touch_.sampleTimer > kSampleSeconds) {
        touch_.prevSample = touch_.lastSample;
        touch_.sampleTimer = 0;
        touch_.sampleDue = true;
    }
}

bool Kuvo::fingerInRoomRect(Vec2 finger, const Rect& rect) const {
    return getParent() && rect.containsPoint(getParent()->convertToNodeSpace(finger));
}

Vec2 Kuvo::roomPointInPetSpace(Vec2 point) const {
    return getParent() ? convertToNodeSpace(getParent()->convertToWorldSpace(point)) : point;
}

Vec2 Kuvo::getSofaSeat() const {
    return roomPointInPetSpace(sofaPos_);
}

bool Kuvo::isOnSofa() const {
    return container_->getPosition().distance(getSofaSeat()) < 0.5f;
}

bool Kuvo::sickAndThinking() const {
    return petSick() && animState_ == ANIM_THINK;
}

// ---- The touch

bool Kuvo::onTouchBegan(Touch* touch) {
    if (tutorial()->getcurrentTutID() == TutorialManager::kStepGreetPet) {
        tutorial()->setStepComplete(TutorialManager::kStepGreetPet);
        stopAllVoice();
    }
    if (animState_ == ANIM_THINK && crackThink()) return false;
    Vec2 finger = touch->getLocation();
    if (!getBodyRect().containsPoint(finger) || touch_.touching) return false;
    if (petSick()) return logicAnimThink(); // it only shows what it needs, or idles
    if (animState_ == ANIM_LOGIN || animState_ == ANIM_OUT) return false;
    if (animState_ == ANIM_LOGIN_TAP) {
        launch();
        return false;
    }
    if (animState_ == ANIM_TAPTAP || animState_ == ANIM_FALL) {
        touch_.touchedWhileFalling = true;
    } else {
        container_->stopAllActions();
        shadow_->stopAllActions();
    }

    touch_.lastSample = finger;
    touch_.draggingUp = false;
    touch_.dragDownDone = false;
    setFlipPet(false);
    schedule(&Kuvo::updateTimeTouch);
    touch_.touching = true;
    touch_.sampleTimer = 0;
    touch_.touchTime = 0;
    if (skeleton_) skeleton_->setTimeScale(1);
    touch_.tapReported = false;
    touch_.sitTarget = 1;
    touch_.sitCount = 0;
    touch_.happyAtTouch = getHappyByCurrentStatus();

    if (tutorialWantsThePet()) links().showTutorialHint(false);
    return true;
}

void Kuvo::onTouchMoved(Touch* touch) {
    if (touch_.exitedDuringTouch || sickAndThinking()) return;
    Vec2 finger = touch->getLocation();
    if (touch_.sampleDue) {
        touch_.lastSample = finger;
        touch_.sampleDue = false;
    }
    if (touch_.draggingUp) {
        holdUp(finger);
        return;
    }
    switch (getTouchOrientations(touch->getStartLocation(), finger)) {
    case TOUCH_UP:
        grab(finger);
        break;
    case TOUCH_DOWN:
        stroke();
        break;
    default:
        break;
    }
}

void Kuvo::onTouchEnded(Touch* touch) {
    endTouch(touch, true);
}

void Kuvo::onTouchCancelled(Touch* touch) {
    endTouch(touch, false);
}

void Kuvo::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    if (touch_.touching) touch_.exitedDuringTouch = true;
}

void Kuvo::grab(Vec2 finger) {
    if (!isRoom("R_HALL") || tutorial()->getcurrentTutID() == TutorialManager::kStepStrokeDown) return;
    // From the sofa the pet is lifted only by a finger above its head.
    if (isOnSofa() && convertToNodeSpace(finger).y <= container_->getContentSize().height + getSofaSeat().y)
        return;
    touch_.draggingUp = true;
    container_->setScale(1);
    if (animState_ == ANIM_LOGIN_WAIT)
        animDragUp2();
    else
        animDragUp();
    stopVoice();
}

void Kuvo::holdUp(Vec2 finger) {
    flight_->stopAction();
    if (touch_.touchedWhileFalling) {
        container_->stopAllActions();
        shadow_->stopAllActions();
        touch_.touchedWhileFalling = false;
    }
    // The pet hangs from the finger by its top, and never goes below the floor or off the screen's sides.
    Size box = container_->getContentSize();
    float y = std::max(convertToNodeSpace(finger).y - box.height, 0.0f);
    Rect screen = visibleRect();
    float screenX = std::clamp(finger.x, screen.minX() + kHeldSideMargin, screen.maxX() - kHeldSideMargin);
    float x = convertToNodeSpace({screenX, finger.y}).x - box.width * 0.5f;
    container_->setPosition(x, y);
    followWithShadow();
    shadow_->setVisible(true);
}

void Kuvo::stroke() {
    if (isOnSofa() || touch_.touchedWhileFalling || animState_ == ANIM_LOGIN_WAIT ||
        animState_ == ANIM_THROW || animState_ == ANIM_HIT || needs()->isAsleep() ||
        tutorial()->getcurrentTutID() == TutorialManager::kStepTouchPet)
        return;
    touch_.dragDownDone = true;
    if (animState_ <= ANIM_TAPTAP) {
        touch_.dragDownPending = true; // after the tap reaction
    } else if (!touch_.dragDownPlaying) {
        logicAnimDragDown();
    } else if (!touch_.dragDownPending && touch_.touchTime >= kSecondStrokeAfter) {
        touch_.dragDownPending = true;
    }
}

void Kuvo::endTouch(Touch* touch, bool lifted) {
    tutorialTouchEnded();
    if (animState_ == ANIM_ON_AIR) stopAllVoice();
    if (sickAndThinking()) return;
    stopAllActions();
    touch_.touching = false;
    unschedule(&Kuvo::updateTimeTouch);
    if (touch_.exitedDuringTouch) {
        touch_.exitedDuringTouch = false;
        return;
    }
    Vec2 finger = touch->getLocation();
    bool still = lifted && finger.distance(touch->getStartLocation()) <= kStillDistance;
    if (isRoom("R_BEDROOM") && needs()->isAsleep()) {
        if (still) animTickle();
        return;
    }
    if (isRoom("R_HALL") && animState_ != ANIM_THROW && animState_ != ANIM_HIT &&
        !touch_.touchedWhileFalling) {
        bool thrown = lifted && isThrow(finger);
        if (thrown && fingerInRoomRect(finger, windowRect_)) {
            animOut();
            return;
        }
        if (thrown && animState_ == ANIM_DRAG_UP) {
            fling(finger);
            return;
        }
        if (still && tutorial()->isComplete() && !touch_.dragDownDone && !isOnSofa()) {
            touch_.tapCount = animState_ == ANIM_TAP ? touch_.tapCount + 1 : 0;
            logicAnimTap();
        }
        touch_.dragDownDone = false;
        if (touch_.draggingUp) drop(finger);
    }
    touch_.tapReported = false;
}

void Kuvo::tutorialTouchEnded() {
    if (tutorial()->setStepComplete(TutorialManager::kStepTouchPet)) links().giveTutorialGift();
    bool strokedNow = touch_.dragDownDone && tutorial()->setStepComplete(TutorialManager::kStepStrokeDown);
    if (tutorialWantsThePet() && !strokedNow) links().showTutorialHint(true);
}

void Kuvo::drop(Vec2 finger) {
    touch_.draggingUp = false;
    Vec2 floor(container_->getPositionX(), 0);
    if (tutorial()->isComplete() && fingerInRoomRect(finger, sofaRect_)) {
        container_->setPosition(getSofaSeat());
        container_->setScale(kSofaScale);
        animSit();
        return;
    }
    if (finger.y >= Director::getInstance()->getWinSize().height * kHighDropShare) {
        animFall();
        auto afterFall = [this] { return DelayTime::create(duration("fall")); };
        container_->runAction(Sequence::create(afterFall(), MoveTo::create(downDuration_, floor)));
        shadow_->runAction(Sequence::create(afterFall(), ScaleTo::create(downDuration_, 1)));
        return;
    }
    // Lower down the pet lands sooner, and plays its landing faster.
    float low = 1 - finger.y / (Director::getInstance()->getVisibleSize().height * kLowDropShare);
    if (skeleton_) skeleton_->setTimeScale(low + 1);
    animFall2();
    float seconds = duration("down") * (1 - low);
    container_->runAction(MoveTo::create(seconds, floor));
    shadow_->runAction(ScaleTo::create(seconds, 1));
}

void Kuvo::fling(Vec2 finger) {
    setLocalZOrder(kInFrontZOrder);
    touch_.draggingUp = false;
    animThrow();
    Vec2 swing = finger - touch_.lastSample;
    flight_->startAction({swing.x * kFlingFactor.x, swing.y * kFlingFactor.y});
    shadow_->setVisible(true);
    onAnimRequestDone(ANIM_THROW);
}

void Kuvo::followWithShadow() {
    Vec2 at = container_->getPosition();
    float lift = at.y / kShadowFadeHeight;
    if (lift >= 1)
        lift = 0.9f;
    else if (lift < 0)
        lift = 0;
    shadow_->setScale(1 - lift);
    shadow_->setPositionX(at.x + container_->getContentSize().width * 0.5f);
}

// ---- Rewards and reports

void Kuvo::updateValueByInteractive(int amount, PlayKind kind) {
    ProfileInfo* model = needs();
    model->fun().updateValue(static_cast<float>(amount), true);
    model->energy().updateValue(-amount * config_.energyFactors[kind]);
    model->hunger().updateValue(-amount * config_.hungerFactors[kind]);
}

void Kuvo::playWith(PetInteraction range, PlayKind kind, bool experience) {
    const std::array<int, 4>& r = config_.ranges[range];
    int amount = r[0] + static_cast<int>(Random::below(r[1]));
    updateValueByInteractive(amount, kind);
    ProfileInfo* model = needs();
    if (!experience || model->hunger().getStatusValue() < kTooHungryOrTired ||
        model->energy().getStatusValue() < kTooHungryOrTired)
        return;
    UserVO::addExp(r[2] == -1 ? amount : r[2] + static_cast<int>(Random::below(r[3])), false);
}

void Kuvo::showExpStar(Vec2 launch) {
    links().showExpBonus(launch);
}

void Kuvo::onAnimRequestDone(Anim_PET_STATE state) {
    if (needs()->isVisiting()) return;
    if (state == ANIM_TAP || state == ANIM_TAPTAP)
        links().reportQuest("hit", -1, 1);
    else if (state == ANIM_OUT || state == ANIM_THROW)
        links().reportQuest("throw", -1, 1);
}

void Kuvo::reportOncePerTouch(Anim_PET_STATE state) {
    if (touch_.tapReported) return;
    touch_.tapReported = true;
    onAnimRequestDone(state);
}

// ---- Taps

void Kuvo::logicAnimTap() {
    if (animState_ == ANIM_LOGIN_WAIT) {
        PetKind kind = getKind();
        if (kind == PetKind::Rabbit || kind == PetKind::Panda)
            animLoginTap();
        else
            launch();
        return;
    }
    // A tap starts the reaction; two more during it make the triple-tap reaction.
    if (animState_ > ANIM_TAPTAP) animTap(1, [this] { callBackTap(); });
    if (animState_ != ANIM_TAPTAP && touch_.tapCount == 2) {
        touch_.tapCount = 0;
        animTapTap(1, [this] { callBackTap(); });
    }
}

void Kuvo::animTap(int loops, Callback done) {
    play(ANIM_TAP, "touch", loops, std::move(done));
    playReward(kRangeOther);
    float side = anySide();
    showExpStar({side * (150 + randomBelow(300)), 1400 + randomBelow(400)});
    playVoice(st_SoundPath::TAP);
    reportOncePerTouch(ANIM_TAP);
}

void Kuvo::animTapTap(int loops, Callback done) {
    PetKind kind = getKind();
    if (kind == PetKind::Panda) {
        play(ANIM_TAPTAP, "touchv2", 1, {});
        queue("power0", 1);
        queue("power", 3, std::move(done));
    } else {
        play(ANIM_TAPTAP, "touchv2", loops, std::move(done));
    }
    shadow_->setVisible(true);
    if (kind == PetKind::Nibby) {
        float scale = getScale();
        shadow_->runAction(Sequence::create(
            Spawn::create(MoveBy::create(0.2f, {0, 30}), ScaleBy::create(0.2f, scale - 0.2f)),
            DelayTime::create(4.5f),
            Spawn::create(MoveBy::create(0.2f, {0, -30}), ScaleBy::create(0.2f, scale + 0.2f))));
    }
    playReward(kRangeOther);
    float side = anySide();
    showExpStar({side * (150 + randomBelow(300)), 2000 + randomBelow(1000)});
    playVoice(st_SoundPath::TAP_TAP);
    if (kind != PetKind::Rabbit && kind != PetKind::Panda)
        playVoice(st_SoundPath::PET_STUN_2, config_.soundTapTap);
    reportOncePerTouch(ANIM_TAPTAP);
}

void Kuvo::callBackTap() {
    shadow_->setVisible(true);
    if (touch_.dragDownPending) {
        touch_.dragDownPending = false;
        logicAnimDragDown();
        return;
    }
    touch_.touchedWhileFalling = false;
    callBackInterActive();
}

// ---- Strokes

void Kuvo::logicAnimDragDown() {
    if (animState_ == ANIM_DRINK) stopAllVoice(); // the munching stops
    float fun = needs()->fun().getStatusValue();
    play(ANIM_DRAG_DOWN, fun < kGladStrokeFrom ? "tap0" : "tap", 1, [this] { callBackDrag(); });
    if (fun < kPurrsBelow) playVoice(strokeVoice());
    touch_.dragDownPlaying = true;
}

void Kuvo::callBackDrag() {
    stopVoice();
    playWith(kRangeDrag, PLAY_STROKING, true);
    touch_.dragDownPlaying = false;
    if (touch_.dragDownPending) {
        touch_.dragDownPending = false;
        logicAnimDragDown();
        return;
    }
    callBackInterActive();
}

// ---- Held, flung and landing

void Kuvo::animDragUp() {
    stopAllVoice();
    if (shadow_->getPositionY() != kShadowY) shadow_->setPositionY(kShadowY);
    play(ANIM_DRAG_UP, "grab", 1, [this] { animDragUpThenAngry(); });
    setLocalZOrder(kInFrontZOrder);
}

void Kuvo::animDragUp2() {
    resetShadow();
    play(ANIM_DRAG_UP, "grabv2", 1, [this] { animDragUpThenAngry(); });
    setLocalZOrder(kInFrontZOrder);
}

void Kuvo::animDragUpThenAngry() {
    play(ANIM_ON_AIR, "onair", 1, [this] { animDragUpThenAngry(); });
    playVoice(st_SoundPath::PET_ANGRY, config_.soundAngry);
}

void Kuvo::animThrow() {
    setFlipPet(false);
    play(ANIM_THROW, "throw", -1, {});
}

void Kuvo::animThrowImpact(bool mirrored) {
    playVoice(st_SoundPath::IMPACT);
    play(ANIM_HIT, "hit", 1, [this] { animThrow(); });
    setFlipPet(mirrored);
    playReward(kRangeFly);
}

void Kuvo::animAfterThrow(const std::string& name) {
    setAnim(name, 1, idle());
    playReward(kRangeFly);
}

void Kuvo::landed(bool stunned) {
    if (!stunned) {
        animAfterThrow("land");
        return;
    }
    animAfterThrow("stun");
    playVoice(st_SoundPath::TAP_TAP);
    PetKind kind = getKind();
    if (kind == PetKind::Goat)
        playVoice(st_SoundPath::PET_STUN_2, config_.soundFly);
    else if (kind == PetKind::Nibby)
        playVoice(st_SoundPath::PET_STUN_2, config_.soundFly - 0.5f);
}

void Kuvo::launch() {
    stopAllVoice();
    animThrow();
    if (skeleton_) {
        skeleton_->setScale(1.8f);
        skeleton_->runAction(ScaleTo::create(0.5f, 1));
    }
    resetShadow();
    float side = anySide();
    flight_->startAction({side * (300 + randomBelow(1500) / 100), 1800 + randomBelow(3000) / 100});
}

// ---- Out of the window and back from the sky

void Kuvo::animOut() {
    play(ANIM_OUT, "out", 1, [this] { animComeOn(); });
    float seconds = duration("out");
    Vec2 window = roomPointInPetSpace(windowPos_);
    container_->runAction(Spawn::create(ScaleTo::create(seconds, 0), MoveTo::create(seconds, window)));
    shadow_->setVisible(false);
    setTouchEnabled(false);

    // A puff where the pet vanishes: it spins, swells and is gone.
    if (RefPtr<Sprite> puff = Sprite::create(kOutEffect)) {
        puff->setPosition(window);
        puff->setVisible(false);
        addChild(puff, kOutEffectZOrder);
        puff->runAction(Sequence::create(DelayTime::create(seconds), Show::create(), ScaleTo::create(0.3f, 2),
                                         ScaleTo::create(0.7f, 0), RemoveSelf::create()));
        puff->runAction(RepeatForever::create(RotateBy::create(1, 360)));
        setOutEffect(puff);
    }
    reportOncePerTouch(ANIM_OUT);
    playVoice(st_SoundPath::PET_THROW);
}

void Kuvo::animComeOn() {
    runAction(
        Sequence::create(DelayTime::create(kInTheSkySeconds), CallFunc::create([this] { animWalk(); })));
}

void Kuvo::animWalk() {
    setTouchEnabled(true);
    container_->stopAllActions();
    container_->setScale(1);
    container_->setPosition(0, Director::getInstance()->getVisibleSize().height);
    container_->setVisible(true);
    play(ANIM_FALL, "fall", 1, {});
    queue("down", 1);
    queue("highfall", 1, idle());
    float seconds = duration("fall") + duration("down");
    playVoice(st_SoundPath::IMPACT, seconds);
    playVoice(st_SoundPath::TAP_TAP, 2.2f);
    PetKind kind = getKind();
    if (kind != PetKind::Rabbit && kind != PetKind::Panda)
        playVoice(st_SoundPath::PET_STUN_2, config_.soundThrow);

    // The shadow grows under the pet as it comes down.
    shadow_->stopAllActions();
    shadow_->setPosition(getContentSize().width * 0.5f, kShadowY);
    shadow_->setScale(0);
    shadow_->setVisible(true);
    shadow_->runAction(
        Sequence::create(DelayTime::create(0.5f), EaseOut::create(ScaleTo::create(0.5f, 1), 0.35f)));
    container_->runAction(EaseOut::create(MoveTo::create(seconds, {0, 0}), 0.35f));
    fullReward(kRangeThrow);
}

// ---- Dropped

void Kuvo::animFall() {
    play(ANIM_FALL, "fall", 1, {});
    queue("down", 1);
    queue("land", 1, idle());
    downDuration_ = duration("down");
    fullReward(kRangeOther);
    playVoice(st_SoundPath::IMPACT, duration("fall") + downDuration_);
}

void Kuvo::animFall2() {
    play(ANIM_FALL, "down", 1, {});
    queue("land", 1, idle());
    fullReward(kRangeOther);
    playVoice(st_SoundPath::IMPACT, duration("down"));
}

// ---- On the sofa

void Kuvo::animSit() {
    if (skeleton_) skeleton_->setTimeScale(1);
    play(ANIM_SIT, "sitv0", 1, [this] { animSitting(); });
    float scale = container_->getScale();
    shadow_->stopAllActions();
    shadow_->setVisible(true);
    shadow_->setScale(scale);
    shadow_->setPosition(container_->getPosition() +
                         Vec2(container_->getContentSize().width * 0.5f * scale, 20));
    setLocalZOrder(kSittingZOrder);
    playVoice(st_SoundPath::IMPACT);
}

void Kuvo::animSitting() {
    if (animState_ == ANIM_SIT && getKind() == PetKind::Nibby) playVoice(st_SoundPath::PET_PLAYGAME, 0, -1);
    play(ANIM_SITTING, "sit", static_cast<int>(Random::between(2, 4)), {});
    queue("sitv2", 1, [this] { animSitting(); });
    // The rewards come after one, two, three... further rounds on the sofa.
    ++touch_.sitCount;
    if (needs()->energy().getStatusValue() > 0 && touch_.sitCount == touch_.sitTarget) {
        ++touch_.sitTarget;
        touch_.sitCount = 0;
        playWith(kRangeSit, PLAY_SITTING, true);
    }
    touch_.touchedWhileFalling = false;
}

} // namespace glimbo
