// Kuvo, the pet on screen: one instance for the whole run, moved from room to room, lent to
// mini-games and re-skinned when the player switches pets.
//
// It owns the pet's skeleton (inside a container node that moves, scales and flies), its shadow, two
// empty effect layers just above and below the container for the rooms, and its think bubbles. Left
// alone, it picks what to do from the five needs and chance (logicAnimIdle): every animation it
// plays ends in a callback that comes back to that decision, except the ones that hold until
// something outside happens ("sleep", "feedme", "throw", idling for ever).
//
// The player plays with it by touching it (KuvoGestures.cpp): taps, strokes, a grab that lifts it,
// drops, a seat on the hall's sofa, a fling around the hall (FlyInTheRoom) and a throw out of its
// window, a tickle while it sleeps.
//
// The pet reaches the rest of the game through KuvoLinks (the think bubble's picture, the voice, the
// room bonuses, the daily quests, the tutorial's guide and gift, and the parts not built yet: a
// friend's furniture), wired by GameApp. Unwired, the pet keeps to itself: no bubble drawn (it still
// plays "think"), silent, a refund credited at once, no stars. The tutorial's state comes from
// TutorialManager.
#pragma once

#include "engine/base/Hook.h"
#include "engine/base/Math.h"
#include "engine/base/Singleton.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "game/data/PetVO.h"
#include "game/data/UserVO.h"
#include "game/sound/QLAudioEngine.h"

#include <functional>
#include <string>
#include <vector>

namespace glimbo {

class FlyInTheRoom;
class MySkeleton;
class Sprite;

// What the pet is doing. 27 and 30 are never used; 31 to 33 are the greeting.
enum Anim_PET_STATE : int32_t {
    ANIM_TAP = 0,
    ANIM_TAPTAP = 1,
    ANIM_DRAG_DOWN = 2,
    ANIM_DRAG_UP = 3,
    ANIM_OUT = 4,
    ANIM_ANGRY = 5,
    ANIM_ON_AIR = 6,
    ANIM_DRINK = 7,
    ANIM_CLOSE_MOUTH = 8,
    ANIM_DENY = 9,
    ANIM_FALL = 10,
    ANIM_OPEN_MOUTH = 11,
    ANIM_FEVER = 12,
    ANIM_HUNGRY = 13,
    ANIM_IDLE_0 = 14,
    ANIM_IDLE_25 = 15,
    ANIM_IDLE_50 = 16,
    ANIM_IDLE_75 = 17,
    ANIM_LAUGH = 18,
    ANIM_SHAMPOO = 19,
    ANIM_SHOWER = 20,
    ANIM_SLEEP = 21,
    ANIM_SLEEPY = 22,
    ANIM_YAWN = 23,
    ANIM_TICKLE = 24,
    ANIM_THROW = 25,
    ANIM_HIT = 26,
    ANIM_SIT = 28,
    ANIM_SITTING = 29,
    ANIM_LOGIN = 31,
    ANIM_LOGIN_WAIT = 32,
    ANIM_LOGIN_TAP = 33,
    ANIM_THINK = 34,
};

// The "status" slot: transparent, or the fever texture.
enum BodyState { BODY_NORMAL = 0, BODY_FEVER = 1 };

enum class PetKind { Nibby, Goat, Rabbit, Panda, Other };

// The thought bubble as the pet drives it; the bubble's drawing lives with the bubble.
class ThinkBubble : public Node {
public:
    // Shows the need's picture; the bubble cracks by itself before `duration` ends.
    virtual void showThink(const std::string& picture, float duration) = 0;
    virtual void crack() = 0;
    virtual bool isCracked() const = 0;
};

// The goat's refund of coins spent on decoration: the coins that fly out, one value each.
struct st_Refund {
    int amount = 0;
    std::vector<int> coins;
};

// What the pet asks of the rest of the game, answered as GameApp wires it.
struct KuvoLinks {
    // A bubble of the pet's size; null draws none (the pet still plays "think").
    Hook<RefPtr<ThinkBubble>(Size petSize)> createThinkBubble{[](Size) { return RefPtr<ThinkBubble>(); }};
    // The pet's voice: one line at a time, after `delay` seconds (loops 0 once, -1 for ever); unwired
    // the pet is silent.
    Hook<void(const std::string& path, float delay, int loops)> playVoice{
        [](const std::string&, float, int) {}};
    Hook<void()> stopVoice{[] {}};    // the line playing now
    Hook<void()> stopAllVoice{[] {}}; // and every one still waiting
    // Coins that pop out in the room, `count` of `value` each, at a world point and z-order; without a
    // house on stage they are credited at once.
    Hook<void(int count, int value, Vec2 at, int zOrder)> showGoldBonus{
        [](int count, int value, Vec2, int) { UserVO::updateGold(count * value); }};
    // An experience star thrown off the pet with a launch vector; without a house on stage, none.
    Hook<void(Vec2 launch)> showExpBonus{[](Vec2) {}};
    // The item a visited friend uses for a furniture type (0: none).
    Hook<int(int type)> friendItemByType{notBuiltYet("the furniture of a visited friend's house", 0)};
    // An action for the daily quests ("hit", "throw"), as DailyQuestManagerFinal::onDoQuest takes it.
    Hook<void(const std::string& kind, int value, int amount)> reportQuest{
        notBuiltYet("the daily quests the pet's games count for")};
    // The tutorial's tip and pointing hand over the pet, hidden while the player touches it.
    Hook<void(bool visible)> showTutorialHint{notBuiltYet("the tutorial's tip and hand over the pet")};
    // The tutorial's gift, brought out once the player has touched the pet as the tutorial asked.
    Hook<void()> giveTutorialGift{notBuiltYet("the tutorial's gift after touching the pet")};
};

// The bookkeeping of the touch on the pet, shared by the idle logic and the gestures.
struct KuvoTouchState {
    bool touching = false;
    bool exitedDuringTouch = false;
    bool touchedWhileFalling = false; // the touch began during a fall or the triple-tap reaction
    bool dragDownDone = false;        // this touch stroked the pet
    bool draggingUp = false;          // this touch holds the pet up
    bool dragDownPlaying = false;
    bool dragDownPending = false; // another stroke waits behind the one playing
    int tapCount = 0;             // taps during the tap reaction
    float sampleTimer = 0;        // since the last finger sample
    float touchTime = 0;          // since the touch began
    Vec2 lastSample, prevSample;  // the newest finger sample and the one about 0.3 s before it
    bool sampleDue = false;       // the next move takes a sample
    bool tapReported = false;     // the quests heard of this touch already
    int happyAtTouch = 0;         // the happy level when the touch began
    int sitCount = 0, sitTarget = 1;
};

class Kuvo : public Layer {
public:
    using Callback = std::function<void()>;

    static constexpr int kTouchPriority = -400;
    static constexpr int kContainerZ = 3;
    // The five interactions the daily quests describe.
    static std::vector<std::string> animationName;

    static Kuvo* getInst();
    static bool hasInstance();
    // Drops the pet (tests start each case from a fresh one).
    static void purgeInstance();
    static KuvoLinks& links();

    bool init();
    // Moves the pet into a room or a game screen and starts it there.
    void addToParent(Node* parent, bool cheerful = false);
    // Back to a plain pet before it is lent to another screen.
    void resetKuvo();
    void setPosAtRoom(int room);
    virtual void setKuvoScale(float scale);
    virtual void setKuvoScaleX(float scale);
    virtual void setKuvoScaleY(float scale);
    // After a pet purchase or transformation, or to show a friend's pet (visiting).
    void switchPet(bool visiting);
    // Where the hall's window and sofa items let the pet out and sit.
    void updatePosItem(int windowId, int sofaId);

    // ---- Where the pet is, in world space
    Rect getBodyRect() const { return getContentRect("body"); }
    Rect getMouthRect() const { return getContentRect("mom"); }
    Rect getContentRect(const std::string& slot) const;
    // The body widened for food coming near.
    Rect getFeedZone() const { return feedZoneOf(getBodyRect()); }
    static Rect feedZoneOf(const Rect& body);
    bool petSick() const;
    // The fun need as 0, 25, 50, 75 or 100.
    int getHappyByCurrentStatus() const;
    static int happyLevelOf(float fun);
    Size getOriginSize() const;

    // ---- Appearance
    void setBodyState(int state);
    int getBodyState() const { return bodyState_; }
    void setFlipPet(bool flip);
    bool isFlipped() const { return flipped_; }
    // Dirt strength 0..1 on "banL" or "banR".
    void setDirty(const std::string& slot, float strength);
    float getDirty(const std::string& slot) const;
    int getDirtyPercent() const;
    void resetShadow();
    void visibleAllShadow();

    // ---- Animations. Each sets the state, plays through the skeleton's queue and calls `done`
    // when it ends.
    void animIdle(int level, int loops, Callback done = {});
    void animHungry(int loops, Callback done = {});
    void animFever(int loops, Callback done = {});
    void animSleepy(int loops, Callback done = {});
    void animYawn(int loops, Callback done = {});
    void animShampoo(int loops, Callback done = {});
    void animShower(int loops, Callback done = {});
    void animCloseMouth(int loops, Callback done = {});
    void animDeny(int loops, Callback done = {});
    void animChew(int loops, Callback done = {});
    void animDragDown50(int loops, Callback done = {});
    void animDragDown75(int loops, Callback done = {});
    void animDrink();
    // Mouth open, waiting for food.
    void animEat0();
    void animMiss3Time();
    void animSleep();
    void animStartSleep();
    void animTickle();
    // Any animation, the state left as it is (mini-games, friend screens).
    void setAnim(const std::string& name, int loops, Callback done = {});
    void animReviceMoney();
    void showFXReviceMoney();
    static st_Refund refundOf(int rewardCoins, int petId);

    // ---- The idle decision
    void logicAnimIdle(bool cheerful);
    // With the last decision's flag; touches are taken again.
    void logicAnimIdle();
    // Shows what the pet needs most in a bubble; true when it did.
    bool logicAnimThink();
    // Bursts the live bubbles and goes back to idling; true when there was one.
    bool crackThink();
    // The end of a tap or a stroke.
    void callBackInterActive();
    // The picture of the first need at most 20 (hunger, dirt, fun, energy); "" when none.
    static std::string thinkPictureFor(float hunger, float dirt, float fun, float energy);
    // A callback that comes back to the idle decision.
    Callback idle() {
        return [this] { logicAnimIdle(); };
    }

    // ---- Greetings
    void animLogin0();
    void animLogin1();
    void animLoginWait();
    void animLoginTap();
    void animLoginJumpAround();

    // ---- State shared with the rooms and the gestures
    Anim_PET_STATE getAnimState() const { return animState_; }
    void setAnimState(Anim_PET_STATE state) { animState_ = state; }
    PetKind getKind() const;
    MySkeleton* getSkeleton() const { return skeleton_.get(); }
    Node* getContainer() const { return container_.get(); }
    Sprite* getShadow() const { return shadow_.get(); }
    Node* getFrontLayer() const { return frontLayer_.get(); }
    Node* getBackLayer() const { return backLayer_.get(); }
    const st_PetDataConfig& getConfig() const { return config_; }
    Vec2 getKuvoScale() const { return kuvoScale_; }
    KuvoTouchState& touchState() { return touch_; }
    bool getCheerfulIdle() const { return cheerfulIdle_; }
    bool isBoredAtStart() const { return boredAtStart_; }
    int getRewardCoins() const { return rewardCoins_; }
    // The coins spent on decoration, refunded by a goat pet when it comes back.
    void setRewardCoins(int coins) { rewardCoins_ = coins; }
    const std::vector<RefPtr<ThinkBubble>>& getThinkNodes() const { return thinkNodes_; }
    const std::string& getLastThinkPicture() const { return lastThinkPicture_; }
    // The hall's window and sofa in the room's space: where a throw goes out and a drop sits the pet.
    Rect getWindowRect() const { return windowRect_; }
    Vec2 getWindowPos() const { return windowPos_; }
    Rect getSofaRect() const { return sofaRect_; }
    Vec2 getSofaPos() const { return sofaPos_; }
    // The window-throw effect, removed when the pet moves on.
    void setOutEffect(Node* effect) { outEffect_ = effect; }

    // The voice, through KuvoLinks.
    void playVoice(const std::string& path, float delay = 0, int loops = 0);
    void stopVoice();
    void stopAllVoice();

    // ---- Touch gestures (KuvoGestures.cpp)
    enum TouchOrientation { TOUCH_NONE = 0, TOUCH_UP = 1, TOUCH_DOWN = 2 };
    // None for a wobble of 20 px at most; up for more than 100 px upwards ending above the middle of the
    // body; down for every other move, sideways ones too.
    int getTouchOrientations(Vec2 start, Vec2 current) const;
    // The finger lifts at least 220 px from the last sample, taken after the one before it.
    bool isThrow(Vec2 end) const;
    // Each frame of a touch: the touch's time, and a finger sample due every 0.3 s.
    void updateTimeTouch(float dt);
    // The kinds of play the pet's "percent" factors price in hunger and energy.
    enum PlayKind { PLAY_SITTING = 0, PLAY_STROKING = 1, PLAY_OTHER = 2 };
    // Fun up by `amount` (shown), hunger and energy down by the pet's factors for that kind of play.
    void updateValueByInteractive(int amount, PlayKind kind = PLAY_OTHER);
    // Tells the daily quests of a hit (tap reactions) or a throw (out of the window, a fling).
    void onAnimRequestDone(Anim_PET_STATE state);

    void logicAnimTap();
    void animTap(int loops, Callback done = {});
    void animTapTap(int loops, Callback done = {});
    void callBackTap();
    // A stroke downwards; the strokes chain, one waiting at most.
    void logicAnimDragDown();
    void callBackDrag();
    // Lifted by the finger, then held in the air and getting cross about it.
    void animDragUp();
    void animDragUp2();
    void animDragUpThenAngry();
    // Flying after a throw, until it lands.
    void animThrow();
    void animThrowImpact(bool mirrored);
    void animAfterThrow(const std::string& name);
    // Out of the window, away in the sky, and falling back in from the top.
    void animOut();
    void animComeOn();
    void animWalk();
    // Dropped from high up, and from lower down.
    void animFall();
    void animFall2();
    void animSit();
    void animSitting();
    // A touch on the greeting: the pet leaps at the player and flies off.
    void launch();

    FlyInTheRoom* getFlight() const { return flight_.get(); }
    // Where the sofa seats the pet: the container's position in the pet's space.
    Vec2 getSofaSeat() const;
    bool isOnSofa() const;
    float getDownDuration() const { return downDuration_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    // A touch the system takes away ends as if the finger lifted where it was, so the pet is never
    // left hanging; it is not taken for a tap or a throw.
    void onTouchCancelled(Touch* touch) override;
    void onExitTransitionDidStart() override;

protected:
    Kuvo();
    ~Kuvo() override;

private:
    friend class Singleton<Kuvo>;
    void onPurge();

    // ---- Gestures (KuvoGestures.cpp)
    void createFlight();
    void endTouch(Touch* touch, bool lifted);
    void tutorialTouchEnded();
    void holdUp(Vec2 finger);
    void grab(Vec2 finger);
    void stroke();
    void drop(Vec2 finger);
    void fling(Vec2 finger);
    void landed(bool stunned);
    // The shadow under the container, smaller the higher it is.
    void followWithShadow();
    // The range's amount: fun up, hunger and energy down as `kind` prices it; with `experience`, the
    // range's experience too when the pet is fed and rested enough.
    void playWith(PetInteraction range, PlayKind kind, bool experience);
    void playReward(PetInteraction range) { playWith(range, PLAY_OTHER, false); }
    void fullReward(PetInteraction range) { playWith(range, PLAY_OTHER, true); }
    void showExpStar(Vec2 launch);
    // A tap reaction or a throw out of the window tells the quests once per touch.
    void reportOncePerTouch(Anim_PET_STATE state);
    Vec2 roomPointInPetSpace(Vec2 point) const;
    // Whether a finger (world) is over a rectangle of the room the pet stands in.
    bool fingerInRoomRect(Vec2 finger, const Rect& rect) const;
    bool sickAndThinking() const;

    // What an attempt to think left behind.
    enum class Thought { Shown, Busy, Nothing };
    Thought think();
    // A pet with no health left, a visit or an unfinished tutorial leaves no room for thoughts.
    bool mayThink() const;
    // Cracks every live bubble (removed 2 s later); true when there was one.
    bool crackBubbles();
    void removeAllBubbles();
    void createSkeleton(float y);
    // Plays one animation with a state.
    void play(Anim_PET_STATE state, const std::string& name, int loops, Callback done);
    void queue(const std::string& name, int loops, Callback done = {});
    float duration(const std::string& name);
    int constant(const char* name) const;
    bool isRoom(const char* roomKey) const;
    // Greetings treat a kind they do not know as Nibby.
    PetKind greetingKind() const;

    Anim_PET_STATE animState_ = ANIM_IDLE_50;
    RefPtr<MySkeleton> skeleton_;
    RefPtr<Node> container_;
    RefPtr<Sprite> shadow_;
    RefPtr<Node> frontLayer_;
    RefPtr<Node> backLayer_;
    RefPtr<Node> outEffect_;
    st_PetDataConfig config_;
    Vec2 kuvoScale_{1, 1};
    KuvoTouchState touch_;
    bool cheerfulIdle_ = false;
    int bodyState_ = BODY_NORMAL;
    bool flipped_ = false;
    Rect windowRect_, sofaRect_;
    Vec2 windowPos_, sofaPos_;
    std::vector<RefPtr<ThinkBubble>> thinkNodes_;
    std::string lastThinkPicture_;
    int rewardCoins_ = 0;
    bool boredAtStart_ = false;
    bool addedOnce_ = false;
    RefPtr<FlyInTheRoom> flight_;
    float downDuration_ = 0; // of "down", for the high drop
};

} // namespace glimbo
