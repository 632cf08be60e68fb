// Kuvo: the pet's life on screen. See Kuvo.h; the idle decision is logicAnimIdle.
//
// The idle decision sometimes lets the pet think about a need instead. Thinking can fail (no need
// low enough, a greeting in progress, no tutorial yet); the decision then plays its own animation,
// so a pet never stands frozen waiting for a callback that will not come.
#include "game/pet/Kuvo.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ItemRoomVO.h"
#include "game/data/ProfileInfo.h"
#include "game/data/UserVO.h"
#include "game/pet/FlyInTheRoom.h"
#include "game/pet/MySkeleton.h"
#include "game/progress/TutorialManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/PackedSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace glimbo {

std::vector<std::string> Kuvo::animationName;

namespace {
constexpr const char* kShadowPicture = "Pet_Skeleton/shadow.png";
constexpr float kThinkThreshold = 20;
constexpr int kRefundCoins = 15;
constexpr int kLuckyGoatId = 7; // this goat gives back a quarter instead of a twentieth
constexpr double kLuckyGoatRefund = 0.25, kGoatRefund = 0.05;

// Needs as their gauges show them, rounded to whole points: "empty" reads 0, "fairly met" 20 or more.
constexpr float kEmpty = 0.5f;
constexpr float kFairlyMet = 19.5f;
constexpr float kBoredAtStart = 25.5f; // a pet this bored at start greets the player once cheered up
constexpr float kCheeredUp = 99.5f;
constexpr float kLaughsAbove = 75; // fun above this laughs at the end of a touch

// The happy levels of the fun need, by its whole points.
constexpr int kSadUpTo = 14, kGloomyUpTo = 39, kCalmUpTo = 64, kJoyfulFrom = 90;

// The body widened for food coming near: this much on each side, twice as much above.
constexpr float kFeedZoneMargin = 75;

// A range test, so it relies on ANIM_LOGIN, ANIM_LOGIN_WAIT and ANIM_LOGIN_TAP staying next to
// each other in the enum (31 to 33).
bool isGreeting(Anim_PET_STATE state) {
    return state >= ANIM_LOGIN && state <= ANIM_LOGIN_TAP;
}

// The pattern must take exactly one int. Text past 127 characters is cut off, still terminated.
std::string formatted(const char* pattern, int value) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

ProfileInfo* needs() {
    return ProfileInfo::getInstance();
}

// Chances as the game's rules are written: "1 in n" is the random number modulo n being 0.
bool oneIn(long n) {
    return Random::below(n) == 0;
}
bool coinFlip() {
    return (Random::next() & 1) != 0;
}
} // namespace

KuvoLinks& Kuvo::links() {
    // Built on the first call with the default hooks, so wiring may run before any pet exists and
    // outlives a purge of the pet.
    static KuvoLinks hooks;
    return hooks;
}

Kuvo* Kuvo::getInst() {
    return Singleton<Kuvo>::get([](Kuvo& pet) { pet.init(); });
}

bool Kuvo::hasInstance() {
    return Singleton<Kuvo>::find() != nullptr;
}

void Kuvo::purgeInstance() {
    Singleton<Kuvo>::purge();
}

void Kuvo::onPurge() {
    removeFromParent(true);
}

Kuvo::~Kuvo() {
    if (flight_) flight_->stopAction(); // its events call the pet
}

Kuvo::Kuvo() {
    setContentSize(Size());
    if (animationName.empty())
        animationName = {"Attack Nibby", "Push Nibby down", "Caress Nibby", "Drag Nibby up",
                         "Throw Nibby out the window"};
}

// The order matters: the config gives the sizes, the container's width places the skeleton, and
// the skeleton must exist before the stored dirt can be painted on its slots. resetShadow needs
// both the shadow and the final content size.
bool Kuvo::init() {
    config_ = PetVO::getIns()->getCurPetDataConfig();
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(config_.size);

    container_ = Node::create();
    container_->setContentSize(config_.size);
    container_->setAnchorPoint({0, 0});
    container_->setPosition(0, 0);
    // Draw order inside the pet, back to front: shadow at 0, back layer at 2, container at 3,
    // front layer at 4.
    addChild(container_, kContainerZ);
    frontLayer_ = Node::create();
    frontLayer_->setContentSize(config_.size);
    addChild(frontLayer_, kContainerZ + 1);
    backLayer_ = Node::create();
    backLayer_->setContentSize(config_.size);
    addChild(backLayer_, kContainerZ - 1);

    createSkeleton(10);
    KeyValueStore& store = *KeyValueStore::getInstance();
    setDirty("banL", store.getFloatForKey("dirtyL", 0));
    setDirty("banR", store.getFloatForKey("dirtyR", 0));

    shadow_ = PackedSheet::sprite(PackedSheet::kAroundPet, kShadowPicture);
    shadow_->setAnchorPoint({0.5f, 0.5f});
    addChild(shadow_, 0);
    resetShadow();
    addedOnce_ = false;
    rewardCoins_ = 0;
    kuvoScale_ = {1, 1};

    ItemRoomVO* items = ItemRoomVO::getIns();
    updatePosItem(items->getItemUsingByType(constant("H_WINDOW")),
                  items->getItemUsingByType(constant("H_SOFA")));

    createFlight();

    // Remembered here because fun will have risen by the time it matters: callBackInterActive
    // greets the player once fun reaches 99.5, if the pet started at 25.5 or less.
    boredAtStart_ = needs()->fun().getStatusValue() <= kBoredAtStart;
    if (TutorialManager::getIns()->isComplete()) UserVO::updateTimeLogin();

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// The bones come from the type and the textures from the id, so pets of one type share a json
// file: type 2003 would read pet3.json. When loading fails skeleton_ stays null, which is why the
// methods below test it before use.
void Kuvo::createSkeleton(float y) {
    char json[64], atlas[64];
    std::snprintf(json, sizeof json, "Pet_Skeleton/pet%d.json", config_.type % 2000);
    std::snprintf(atlas, sizeof atlas, "Pet_Skeleton/pet%d.txt", config_.id);
    skeleton_ = MySkeleton::createWithFile(json, atlas, 1.0f);
    if (!skeleton_) {
        GLIMBO_ERROR("the pet has no skeleton (%s, %s)", json, atlas);
        return;
    }
    skeleton_->setAnchorPoint({0, 0});
    skeleton_->setPosition(container_->getContentSize().width * 0.5f, y);
    container_->addChild(skeleton_, kContainerZ);
    bodyState_ = -1; // the new skeleton's slots are as drawn: set them
    setBodyState(BODY_NORMAL);
    setFlipPet(false);
}

// Everything left from the last screen is undone before the pet joins the new parent, and the
// opening animation is chosen last, once the pet is in place. With a null parent the pet ends up
// reset and detached, with no animation started.
void Kuvo::addToParent(Node* parent, bool cheerful) {
    touch_.exitedDuringTouch = false;
    touch_.touching = false;
    stopVoice();
    resetKuvo();
    resetShadow();
    if (outEffect_) {
        outEffect_->removeFromParent(true);
        outEffect_.reset();
    }
    removeFromParent(true);
    // Must be done by hand: the delayed removals that crackBubbles starts are actions on the pet,
    // and detaching with clean-up stops them.
    removeAllBubbles();
    touch_.dragDownPlaying = false;
    if (!parent) {
        GLIMBO_WARN("the pet was given no place to go");
        return;
    }
    parent->addChild(this);
    // The clean-up above stopped the skeleton's frame update.
    if (addedOnce_ && skeleton_) {
        skeleton_->setActiveSchedule(false);
        skeleton_->setActiveSchedule(true);
    }
    addedOnce_ = true;

    // The tutorial's greeting wins over the goat's refund, and both win over idling. Coins held
    // for a pet that is not a goat stay in rewardCoins_ and are not paid here.
    TutorialManager* tutorial = TutorialManager::getIns();
    if (tutorial->getcurrentTutID() == TutorialManager::kStepGreetPet && !tutorial->isComplete())
        animLogin1();
    else if (rewardCoins_ != 0 && getKind() == PetKind::Goat)
        animReviceMoney();
    else
        logicAnimIdle(cheerful);
    setTouchEnabled(true);
}

// Puts scale, rotation and place back on both the pet and its container, since gestures and
// flights may have moved either. It needs flight_, made in init, and leaves the shadow as it is,
// so addToParent follows it with resetShadow.
void Kuvo::resetKuvo() {
    container_->stopAllActions();
    frontLayer_->removeAllChildren();
    backLayer_->removeAllChildren();
    setRotation(0);
    container_->setRotation(0);
    container_->setScale(1);
    container_->setPosition(0, 0);
    setAnchorPoint({0.5f, 0.5f});
    setKuvoScale(1);
    flight_->stopAction();
    if (skeleton_) {
        skeleton_->setRotation(0);
        // animLoginTap makes this slot opaque for a lick; a lick cut short never reaches
        // animLoginWait, which would hide it again.
        skeleton_->setOpacityBySlotName("nuocdai", 0);
        skeleton_->setTimeScale(1);
    }
}

void Kuvo::setPosAtRoom(int room) {
    if (room < 0 || room >= static_cast<int>(config_.positions.size())) {
        GLIMBO_WARN("the pet has no place in room %d", room);
        return;
    }
    // The config's places are offsets from x = 480: an entry of (20, 150) puts the pet at (500,
    // 150). A room outside the list leaves the pet where it was.
    setPosition(Vec2(480, 0) + config_.positions[static_cast<size_t>(room)]);
}

// The scale lives on the pet node, and the container goes back to 1 because the two multiply: a
// container left at 0.5 would show a pet of scale 1 at half its size.
void Kuvo::setKuvoScale(float scale) {
    kuvoScale_ = {scale, scale};
    container_->setScale(1);
    setScale(scale);
}

void Kuvo::setKuvoScaleX(float scale) {
    kuvoScale_.x = scale;
    container_->setScaleX(1);
    setScaleX(scale);
}

void Kuvo::setKuvoScaleY(float scale) {
    kuvoScale_.y = scale;
    container_->setScaleY(1);
    setScaleY(scale);
}

// Rebuilds the pet around the new config. The old skeleton goes first, and both sizes are set
// before createSkeleton and resetShadow, which centre on them. Any refund still owed is dropped,
// and boredAtStart_ is set whatever the fun, so the new pet can greet once it is cheered up.
void Kuvo::switchPet(bool visiting) {
    boredAtStart_ = true;
    rewardCoins_ = 0;
    config_ = PetVO::getIns()->getCurPetDataConfig();
    if (skeleton_) skeleton_->removeFromParent(true);
    skeleton_.reset();
    setContentSize(config_.size);
    container_->setContentSize(config_.size);
    createSkeleton(0);
    crackBubbles();
    resetShadow();

    float cleanliness = needs()->dirt().getStatusValue();
    // Dirt shows only below 50 and starts at about half strength: 50 gives 0, 49 gives 0.51, 30
    // gives 0.7 and 0 gives 1.
    float strength = cleanliness < 50 ? (100 - cleanliness) * 0.01f : 0.f;
    setDirty("banL", strength);
    setDirty("banR", strength);
    logicAnimIdle();

    int window = constant("H_WINDOW"), sofa = constant("H_SOFA");
    if (visiting) {
        updatePosItem(links().friendItemByType(window), links().friendItemByType(sofa));
    } else {
        ItemRoomVO* items = ItemRoomVO::getIns();
        updatePosItem(items->getItemUsingByType(window), items->getItemUsingByType(sofa));
    }
}

void Kuvo::updatePosItem(int windowId, int sofaId) {
    ItemRoomVO* items = ItemRoomVO::getIns();
    st_LivingRoomItem window = items->getItemLivingRoomConfig(windowId);
    st_LivingRoomItem sofa = items->getItemLivingRoomConfig(sofaId);
    windowRect_ = window.rect;
    windowPos_ = window.position;
    sofaRect_ = sofa.rect;
    sofaPos_ = sofa.position;
}

// ---- Queries

Rect Kuvo::getContentRect(const std::string& slot) const {
    return skeleton_ ? skeleton_->getRectBySlotName(slot) : Rect();
}

Rect Kuvo::feedZoneOf(const Rect& body) {
    // The bottom edge stays put while both margins of height go on top. A body at (100, 50) of 200
    // by 200 gives a zone at (25, 50) of 350 by 350.
    return {body.minX() - kFeedZoneMargin, body.minY(), body.size.width + 2 * kFeedZoneMargin,
            body.size.height + 2 * kFeedZoneMargin};
}

bool Kuvo::petSick() const {
    // Stricter than the idle decision, which rounds: health of 0.3 plays the fever there but does
    // not count as sick here.
    return needs()->health().getStatusValue() <= 0;
}

// Rounds to whole points before comparing, so the level agrees with the gauge: 14.4 is 14 and
// gives 0, 14.5 is 15 and gives 25, 89.4 gives 75 and 89.5 gives 100. The values 0, 25 and 75 also
// end up in the animation names animIdle builds.
int Kuvo::happyLevelOf(float fun) {
    int points = static_cast<int>(fun + 0.5f);
    if (points <= kSadUpTo) return 0;
    if (points <= kGloomyUpTo) return 25;
    if (points <= kCalmUpTo) return 50;
    if (points >= kJoyfulFrom) return 100;
    return 75;
}

int Kuvo::getHappyByCurrentStatus() const {
    return happyLevelOf(needs()->fun().getStatusValue());
}

Size Kuvo::getOriginSize() const {
    return {getContentSize().width * getScaleX(), getContentSize().height * getScaleY()};
}

PetKind Kuvo::getKind() const {
    if (config_.type == constant("P_NIBBY")) return PetKind::Nibby;
    if (config_.type == constant("P_GOAT")) return PetKind::Goat;
    if (config_.type == constant("P_RABIT")) return PetKind::Rabbit;
    if (config_.type == constant("P_PANDA")) return PetKind::Panda;
    return PetKind::Other;
}

PetKind Kuvo::greetingKind() const {
    PetKind kind = getKind();
    return kind == PetKind::Other ? PetKind::Nibby : kind;
}

int Kuvo::constant(const char* name) const {
    return ConfigConstance::getIns()->getConstant(name);
}

bool Kuvo::isRoom(const char* roomKey) const {
    return ProfileInfo::links().currentRoom() == constant(roomKey);
}

// ---- Appearance

void Kuvo::setBodyState(int state) {
    // A repeated state costs nothing. Without a skeleton the field is left alone too, so it does
    // not claim a look that was never applied.
    if (!skeleton_ || state == bodyState_) return;
    bodyState_ = state;
    if (state == BODY_FEVER) {
        skeleton_->setAttachment("status", "textureom");
        skeleton_->setOpacityBySlotName("status", 1);
    } else {
        skeleton_->setOpacityBySlotName("status", 0);
    }
}

// Mirrors the skeleton and swaps three slots to their second drawing, "banL" to "banL2" for
// instance. Slots the skeleton lacks are skipped. The flag is kept even without a skeleton.
void Kuvo::setFlipPet(bool flip) {
    flipped_ = flip;
    if (!skeleton_) return;
    skeleton_->setScaleX(flip ? -1.f : 1.f);
    for (const char* slot : {"body", "banL", "banR"}) {
        if (!skeleton_->findSlot(slot)) continue;
        skeleton_->setAttachment(slot, flip ? std::string(slot) + "2" : std::string(slot));
    }
}

// The slot's opacity is the only record of the dirt, and getDirty reads it back from there. A new
// skeleton therefore has to be given its dirt again, as init and switchPet do.
void Kuvo::setDirty(const std::string& slot, float strength) {
    if (skeleton_) skeleton_->setOpacityBySlotName(slot, std::clamp(strength, 0.f, 1.f));
}

float Kuvo::getDirty(const std::string& slot) const {
    const Slot* found = skeleton_ ? skeleton_->findSlot(slot) : nullptr;
    if (!found) {
        GLIMBO_WARN("Khong tim thay slot %s", slot.c_str());
        return 0;
    }
    return found->color.a;
}

int Kuvo::getDirtyPercent() const {
    // The mean of both sides, cut to a whole number: 0.5 and 0.25 give 37.
    return static_cast<int>((getDirty("banL") + getDirty("banR")) * 0.5f * 100);
}

// Centres on the pet's current width, so it has to follow a change of content size. The actions
// stop first, or a slide still running would carry the shadow off again.
void Kuvo::resetShadow() {
    shadow_->stopAllActions();
    shadow_->setScale(1);
    shadow_->setPosition(getContentSize().width * 0.5f, 5);
    shadow_->setVisible(true);
}

void Kuvo::visibleAllShadow() {
    // Hides the shadow, despite the method's name; resetShadow brings it back.
    shadow_->setVisible(false);
}

// ---- Animations

void Kuvo::queue(const std::string& name, int loops, Callback done) {
    // Without a skeleton `done` is dropped and never runs, so a caller must not count on it for
    // clean-up.
    if (skeleton_) skeleton_->addAnimationToList(name, loops, this, std::move(done));
}

// Starts a fresh list, replacing what was queued. Callers may go on calling queue() afterwards to
// chain more behind it, as animEat0 does. The state changes even when there is no skeleton to show
// it.
void Kuvo::play(Anim_PET_STATE state, const std::string& name, int loops, Callback done) {
    animState_ = state;
    if (!skeleton_) return;
    skeleton_->clearList();
    queue(name, loops, std::move(done));
    skeleton_->startAnim();
}

float Kuvo::duration(const std::string& name) {
    return skeleton_ ? skeleton_->getTimeDuring(name) : 0.f;
}

void Kuvo::setAnim(const std::string& name, int loops, Callback done) {
    if (!skeleton_) return;
    skeleton_->setAnimation(name, loops, this, std::move(done));
}

// For levels 0, 25 and 75, `loops` is not a repeat count: 1 plays the plain animation, and any
// other value plays the "v2" variant once and then the plain one once. animIdle(75, 3) thus plays
// "idle75v2", then "idle75", then calls `done`. Other levels, 100 among them, use "idle50" and do
// repeat it.
void Kuvo::animIdle(int level, int loops, Callback done) {
    Anim_PET_STATE state;
    switch (level) {
    case 0:
        state = ANIM_IDLE_0;
        // Half of the time the pet also voices one of the six sad lines, numbered 1 to 6.
        if (coinFlip()) playVoice(formatted(st_SoundPath::PET_SAD, 1 + static_cast<int>(Random::below(6))));
        break;
    case 25:
        state = ANIM_IDLE_25;
        break;
    case 75:
        state = ANIM_IDLE_75;
        break;
    default:
        play(ANIM_IDLE_50, "idle50", loops, std::move(done));
        return;
    }
    std::string once = formatted("idle%d", level);
    if (loops == 1) {
        play(state, once, 1, std::move(done));
        return;
    }
    play(state, formatted("idle%dv2", level), 1, {});
    queue(once, 1, std::move(done));
}

void Kuvo::animHungry(int loops, Callback done) {
    play(ANIM_HUNGRY, "hungry", loops, std::move(done));
}

void Kuvo::animFever(int loops, Callback done) {
    // The fever texture outlasts the animation: it stays until something sets BODY_NORMAL, as the
    // next idle decision does.
    setBodyState(BODY_FEVER);
    play(ANIM_FEVER, "fever", loops, std::move(done));
}

void Kuvo::animSleepy(int loops, Callback done) {
    setFlipPet(false);
    play(ANIM_SLEEPY, "sleepy", loops, std::move(done));
}

void Kuvo::animYawn(int loops, Callback done) {
    play(ANIM_YAWN, "yawn", loops, std::move(done));
    playVoice(st_SoundPath::SLEEPY);
}

void Kuvo::animShampoo(int loops, Callback done) {
    setBodyState(BODY_NORMAL);
    play(ANIM_SHAMPOO, "shampoo", loops, std::move(done));
}

void Kuvo::animShower(int loops, Callback done) {
    setBodyState(BODY_NORMAL);
    play(ANIM_SHOWER, "shower", loops, std::move(done));
}

void Kuvo::animCloseMouth(int loops, Callback done) {
    play(ANIM_CLOSE_MOUTH, "close", loops, std::move(done));
}

void Kuvo::animDeny(int loops, Callback done) {
    // Stops the pet's own timed steps, including the half-second wait before the goat's coins in
    // animReviceMoney.
    stopAllActions();
    play(ANIM_DENY, "deny", loops, std::move(done));
    playVoice(st_SoundPath::DENY);
}

// Shares the state ANIM_DRINK with drinking, so getAnimState cannot tell the two apart. Rabbits
// and pandas skip the first sound and get just the second, delayed by their config's time.
void Kuvo::animChew(int loops, Callback done) {
    play(ANIM_DRINK, "chew", loops, std::move(done));
    PetKind kind = getKind();
    if (kind != PetKind::Rabbit && kind != PetKind::Panda) playVoice(st_SoundPath::EAT);
    playVoice(st_SoundPath::EAT_1, config_.soundEat);
}

void Kuvo::animDragDown50(int loops, Callback done) {
    play(ANIM_DRAG_DOWN, "tap0", loops, std::move(done));
}

void Kuvo::animDragDown75(int loops, Callback done) {
    play(ANIM_DRAG_DOWN, "tap", loops, std::move(done));
}

void Kuvo::animDrink() {
    setBodyState(BODY_NORMAL);
    play(ANIM_DRINK, "drink", 1, idle());
    playVoice(st_SoundPath::DRINK);
    playVoice(st_SoundPath::DRINK_1, config_.soundDrink);
}

// Opens the mouth once, then holds "feedme" with no callback. The pet stays like this until
// another call gives it a new animation.
void Kuvo::animEat0() {
    crackBubbles();
    setBodyState(BODY_NORMAL);
    play(ANIM_OPEN_MOUTH, "open", 1, {});
    queue("feedme", -1);
    playVoice(st_SoundPath::PRE_EAT);
}

// Builds the whole chain before starting it: a panda adds its "power" moves in front, then all
// kinds close the mouth, get angry and go hungry. Just the last link carries the callback, and the
// state stays ANIM_ANGRY to the end of the chain.
void Kuvo::animMiss3Time() {
    animState_ = ANIM_ANGRY;
    if (!skeleton_) return;
    skeleton_->clearList();
    if (getKind() == PetKind::Panda) {
        queue("power0", 1);
        queue("power", 3);
    }
    queue("close", 1);
    queue("angry", 1);
    queue("hungry", 1, idle());
    skeleton_->startAnim();
}

void Kuvo::animSleep() {
    setFlipPet(false);
    play(ANIM_SLEEP, "sleep", -1, {});
}

void Kuvo::animStartSleep() {
    play(ANIM_SLEEP, "gotosleep", 1, {});
    queue("sleep", -1);
}

void Kuvo::animTickle() {
    // Back through the idle decision, which puts a pet that is still asleep in the bedroom back to
    // "sleep".
    play(ANIM_TICKLE, "sleeptap", 1, idle());
}

void Kuvo::animReviceMoney() {
    setAnim("lixi", 1, idle());
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create(this, &Kuvo::showFXReviceMoney)));
}

// 200 coins spent give pet 7 a refund of 50: 50 / 15 is 3 with 5 left over, so five coins of 4 and
// ten of 3. Another goat gets 10, as ten coins of 1. The fraction is cut off, so 19 coins at a
// twentieth refund nothing.
st_Refund Kuvo::refundOf(int rewardCoins, int petId) {
    st_Refund refund;
    refund.amount = static_cast<int>(rewardCoins * (petId == kLuckyGoatId ? kLuckyGoatRefund : kGoatRefund));
    if (refund.amount <= 0) return refund;
    // Fifteen coins share the amount, the first ones a coin more; fewer when it is under fifteen.
    int count = std::min(kRefundCoins, refund.amount);
    for (int i = 0; i < count; ++i)
        refund.coins.push_back(refund.amount / count + (i < refund.amount % count ? 1 : 0));
    return refund;
}

// A visit leaves the coins owed for later. Otherwise they are cleared before anything is paid, so
// a second call pays nothing; an amount too small to refund is cleared as well.
void Kuvo::showFXReviceMoney() {
    if (needs()->isVisiting()) return;
    st_Refund refund = refundOf(rewardCoins_, config_.id);
    rewardCoins_ = 0;
    if (refund.amount <= 0) return;
    // Beside the pet in its room's own space, whatever the room's scale on screen.
    Vec2 at = getPosition() + Vec2(150, 50);
    if (getParent()) at = getParent()->convertToWorldSpace(at);
    // Coins of one value at a time: the bonus shows a group of equal coins.
    size_t first = 0;
    // Equal coins stand next to each other because refundOf puts the larger ones first, so there
    // are two groups at most. A refund of 50 makes two calls: 5 coins of 4, then 10 of 3.
    while (first < refund.coins.size()) {
        size_t last = first;
        while (last < refund.coins.size() && refund.coins[last] == refund.coins[first])
            ++last;
        int count = static_cast<int>(last - first), value = refund.coins[first];
        links().showGoldBonus(count, value, at, getLocalZOrder() - 1);
        first = last;
    }
    UserVO::links().analyticAction(kCmdAnalyticCoins, "TAKE_BACK", refund.amount, -1);
}

// ---- The idle decision

void Kuvo::logicAnimIdle() {
    setTouchEnabled(true);
    logicAnimIdle(cheerfulIdle_);
}

// The first rule that fits wins: no health, then tired, then hungry, then the level of fun. A
// cheerful pet skips the health and hunger rules but can still be tired. The flag is stored for
// the callbacks from idle(), which repeat the decision with it; the early return for a sleeping
// pet leaves the stored flag unchanged.
void Kuvo::logicAnimIdle(bool cheerful) {
    ProfileInfo* model = needs();
    bool asleep = model->energy().getIsActive();
    // A sleeping pet is left alone while the player looks at the other rooms.
    if (asleep && !isRoom("R_BEDROOM")) return;

    touch_.touchedWhileFalling = false;
    touch_.dragDownPlaying = false;
    cheerfulIdle_ = cheerful;
    if (skeleton_) skeleton_->setTimeScale(1);
    setBodyState(BODY_NORMAL);
    setFlipPet(false);

    if (asleep) {
        animSleep();
        return;
    }
    float fun = model->fun().getStatusValue(), hunger = model->hunger().getStatusValue();
    float dirt = model->dirt().getStatusValue(), energy = model->energy().getStatusValue();
    float health = model->health().getStatusValue();

    // Each rule may let the pet think instead; if no bubble comes of it, the rule's own animation plays.
    auto thinkOr = [this](const std::function<void()>& fallback) {
        // Busy counts as handled: think() has then already started an animation, and the fallback
        // would cut it off.
        if (think() == Thought::Nothing) fallback();
    };
    if (!cheerful && health <= kEmpty) {
        auto fever = [this] { animFever(1, idle()); };
        if (oneIn(3))
            thinkOr(fever);
        else
            fever();
        return;
    }
    // Tiredness shows only when the other three needs are fairly met. With energy at 0 and hunger
    // at 10 the pet is neither tired nor hungry by these rules, and its fun decides.
    if (fun >= kFairlyMet && hunger >= kFairlyMet && dirt >= kFairlyMet && energy <= kEmpty) {
        auto tired = [this] {
            if (oneIn(6))
                animYawn(1, idle());
            else
                animSleepy(1, idle());
        };
        if (oneIn(3))
            thinkOr(tired);
        else
            tired();
        return;
    }
    if (!cheerful && hunger <= kEmpty) {
        auto hungry = [this] { animHungry(1, idle()); };
        if (oneIn(3))
            thinkOr(hungry);
        else
            hungry();
        return;
    }
    int level = happyLevelOf(fun);
    if (level != 100 && !cheerful) {
        // Here a failed thought falls through to the idle animation below, the same fallback
        // thinkOr gives the rules above.
        if (oneIn(3) && think() != Thought::Nothing) return;
        animIdle(level, 1, idle());
        return;
    }
    // Reached by a cheerful pet or one at level 100, which has no idle animation of its own and
    // borrows the one for 75.
    if (coinFlip())
        animDragDown50(3, idle()); // a happy bounce
    else
        animIdle(75, 3, idle());
}

// The order decides, not the lowest value: hunger at 18 and fun at 2 still shows food.
std::string Kuvo::thinkPictureFor(float hunger, float dirt, float fun, float energy) {
    if (hunger <= kThinkThreshold) return "Pet_Skeleton/think_food.png";
    if (dirt <= kThinkThreshold) return "Pet_Skeleton/think_dirty.png";
    if (fun <= kThinkThreshold) return "Pet_Skeleton/think_fun.png";
    if (energy <= kThinkThreshold) return "Pet_Skeleton/think_sleep.png";
    return "";
}

bool Kuvo::mayThink() const {
    ProfileInfo* model = needs();
    return model->health().getStatusValue() > 0 && !model->isVisiting() &&
           TutorialManager::getIns()->isComplete();
}

Kuvo::Thought Kuvo::think() {
    if (!mayThink()) return Thought::Nothing;
    ProfileInfo* model = needs();
    // Sweeps out bubbles that have faded. One that cracked by itself has no removal scheduled,
    // because crackBubbles skips cracked bubbles, so without this the list would keep growing.
    std::erase_if(thinkNodes_, [](const RefPtr<ThinkBubble>& bubble) {
        if (bubble->isVisible()) return false;
        bubble->removeFromParent(true);
        return true;
    });
    int step = TutorialManager::getIns()->getcurrentTutID();
    if (step == TutorialManager::kStepStrokeDown || step == TutorialManager::kStepTouchPet) {
        animIdle(50, -1); // the tutorial wants the pet still while it explains
        return Thought::Busy;
    }
    if (isGreeting(animState_)) return Thought::Nothing;
    if (crackThink()) return Thought::Busy;

    std::string picture = thinkPictureFor(model->hunger().getStatusValue(), model->dirt().getStatusValue(),
                                          model->fun().getStatusValue(), model->energy().getStatusValue());
    if (picture.empty()) return Thought::Nothing;
    // The bubble gets the length of the animation, so it is done by the time "think" ends and the
    // pet goes back to idling.
    float seconds = duration("think");
    play(ANIM_THINK, "think", 1, idle());
    lastThinkPicture_ = picture;
    if (RefPtr<ThinkBubble> bubble = links().createThinkBubble(getContentSize())) {
        container_->addChild(bubble);
        thinkNodes_.push_back(bubble);
        bubble->showThink(picture, seconds);
    }
    return Thought::Shown;
}

bool Kuvo::logicAnimThink() {
    Thought thought = think();
    // Nothing to think about: idle instead, unless a greeting is waiting for the player. A pet that
    // may not think at all goes back to idling even from a greeting.
    if (thought == Thought::Nothing && (!isGreeting(animState_) || !mayThink())) logicAnimIdle();
    // False for Busy too, although the pet has then been given something to do.
    return thought == Thought::Shown;
}

bool Kuvo::crackBubbles() {
    bool cracked = false;
    for (const RefPtr<ThinkBubble>& bubble : thinkNodes_) {
        // A cracked bubble neither counts nor gets a second removal timer.
        if (bubble->isCracked()) continue;
        bubble->crack();
        cracked = true;
        // The action needs its own reference: `bubble` refers to an element of thinkNodes_, and
        // the list may change during the two seconds. The copy also keeps the node alive until
        // then.
        RefPtr<ThinkBubble> held = bubble;
        runAction(Sequence::create(DelayTime::create(2), CallFunc::create([this, held] {
                                       held->removeFromParent(true);
                                       std::erase(thinkNodes_, held);
                                   })));
    }
    return cracked;
}

// The idle decision started here may call think() and so come back to this method. That ends after
// one round, since the bubbles are already cracked and crackBubbles then returns false.
bool Kuvo::crackThink() {
    if (!crackBubbles()) return false;
    if (petSick())
        animFever(1, idle());
    else
        logicAnimIdle();
    return true;
}

// Takes the bubbles away at once, with no crack shown. A removal still pending from crackBubbles
// holds its own reference and finds nothing left to erase.
void Kuvo::removeAllBubbles() {
    for (const RefPtr<ThinkBubble>& bubble : thinkNodes_)
        bubble->removeFromParent(true);
    thinkNodes_.clear();
}

void Kuvo::callBackInterActive() {
    float fun = needs()->fun().getStatusValue();
    if (boredAtStart_ && fun >= kCheeredUp && isRoom("R_HALL")) {
        animLogin1(); // cheered up: it greets the player
        boredAtStart_ = false;
        return;
    }
    // A changed level lets the idle decision show the new mood. With the same level the pet reacts
    // one step happier than it was: touched at level 50 and still there, it plays the idle of 75.
    // Above 75 fun it laughs instead.
    if (getHappyByCurrentStatus() != touch_.happyAtTouch) {
        logicAnimIdle();
    } else if (fun > kLaughsAbove) {
        play(ANIM_LAUGH, "laugh", 1, idle());
    } else {
        animIdle(touch_.happyAtTouch + 25, 2, idle());
    }
}

// ---- Greetings

void Kuvo::animLogin0() {
    setAnim("hello", 1, idle());
}

// Rabbits and pandas either jump around or stand up and wait, by a coin flip. A goat comes forward
// and waits, while Nibby, and kinds not known here, go straight to the lick. The chain is queued
// by hand, so the state is set at the end.
void Kuvo::animLogin1() {
    touch_.touchedWhileFalling = false;
    if (!skeleton_) return;
    skeleton_->clearList();
    PetKind kind = greetingKind();
    if (kind == PetKind::Rabbit || kind == PetKind::Panda) {
        if (coinFlip()) {
            queue("come", 1, [this] { animLoginJumpAround(); });
        } else {
            queue("come", 1);
            queue("up", 1, [this] { animLoginWait(); });
        }
    } else {
        bool goat = kind == PetKind::Goat;
        queue("come", 1);
        queue("up", 1, [this, goat] { goat ? animLoginWait() : animLoginTap(); });
        // The pet comes to the front: its shadow slides towards the player and fades out of the way.
        float slide = goat ? 0.35f : 0.45f;
        shadow_->stopAllActions();
        shadow_->runAction(
            Sequence::create(DelayTime::create(0.9f),
                             EaseIn::create(Spawn::create(MoveBy::create(slide, {0, -200}),
                                                          ScaleTo::create(slide, shadow_->getScale() + 0.5f)),
                                            2),
                             Hide::create()));
        // Waits 1.5 s so that the slide is over first: it ends at 0.9 + 0.45 = 1.35 s at the
        // latest. Then the shadow returns under the pet at its normal size.
        runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([this] {
                                       container_->setPosition(0, container_->getPositionY());
                                       shadow_->setScale(1);
                                       shadow_->setPosition(getContentSize().width * 0.5f,
                                                            container_->getPositionY());
                                       shadow_->setVisible(true);
                                   })));
        if (goat) playVoice(st_SoundPath::PET_WELCOME, config_.soundWelcome);
    }
    skeleton_->startAnim();
    animState_ = ANIM_LOGIN;
    shadow_->setVisible(true);
}

void Kuvo::animLoginWait() {
    setFlipPet(false);
    // The state must be read before play() below changes it. It is ANIM_LOGIN_TAP only after
    // animLoginTap, so the reward is paid for each such round but not for the first wait after
    // arriving.
    if (animState_ == ANIM_LOGIN_TAP) fullReward(kRangeLick);
    play(ANIM_LOGIN_WAIT, "wait", static_cast<int>(Random::between(3, 5)), [this] { animLoginTap(); });
    if (greetingKind() == PetKind::Nibby && skeleton_) skeleton_->setOpacityBySlotName("nuocdai", 0);
}

void Kuvo::animLoginTap() {
    // Set before the switch because two branches do not go through play(): the panda's holds its
    // pose, and the jump uses setAnim, which leaves the state alone. Waiting and tapping then
    // alternate through their callbacks until something else takes over.
    animState_ = ANIM_LOGIN_TAP;
    auto wait = [this] { animLoginWait(); };
    switch (greetingKind()) {
    case PetKind::Nibby:
        playVoice(st_SoundPath::PET_LICK);
        if (skeleton_) skeleton_->setOpacityBySlotName("nuocdai", 1);
        play(ANIM_LOGIN_TAP, "lick", 1, wait);
        break;
    case PetKind::Goat:
        play(ANIM_LOGIN_TAP, "up", 1, wait);
        break;
    case PetKind::Panda:
        break; // the last "wait" pose holds until a touch
    default:
        if (coinFlip())
            play(ANIM_LOGIN_TAP, "up", 1, wait);
        else
            animLoginJumpAround();
        break;
    }
}

void Kuvo::animLoginJumpAround() {
    bool mirrored = coinFlip();
    float direction = mirrored ? -1.f : 1.f;
    setFlipPet(mirrored);
    setAnim("jumparound", 1, [this] { animLoginWait(); });
    shadow_->stopAllActions();
    // The shadow follows the jump: out by 290 in one second, a pause, and back by the same
    // distance, about 3 s in all. The moves cancel out, so it ends where it began; a mirrored jump
    // goes left first.
    shadow_->runAction(Sequence::create(
        DelayTime::create(0.1f), EaseIn::create(MoveBy::create(1, {290 * direction, 0}), 2),
        DelayTime::create(0.9f), EaseOut::create(MoveBy::create(1, {-290 * direction, 0}), 2)));
}

// ---- Voice

void Kuvo::playVoice(const std::string& path, float delay, int loops) {
    links().playVoice(path, delay, loops);
}

void Kuvo::stopVoice() {
    links().stopVoice();
}

void Kuvo::stopAllVoice() {
    links().stopAllVoice();
}

} // namespace glimbo
