// Touching the pet: one finger on the real pet in a running scene (which stands in for the room: its
// space is the room's), as the touch dispatcher delivers it, and what the pet plays, pays and says.
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Sprite.h"
#include "game/pet/FlyInTheRoom.h"
#include "game/sound/SoundManager.h"
#include "tests/game/pet/KuvoFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace glimbo::test {
namespace {

// One finger, as the player's: it touches, moves and lifts, or the system takes it away.
class Finger {
public:
    // The touch begins as soon as the object is made, and there is no destructor that ends it. A
    // test has to lift or cancel the finger itself if the pet is to be let go.
    explicit Finger(Vec2 at) : touch_(makeRef<Touch>(1, at)) { dispatcher()->touchBegan(touch_); }
    void moveTo(Vec2 at) {
        touch_->moveTo(at);
        dispatcher()->touchMoved(touch_);
    }
    // Lifts where it is, or at `at` after a last move that is not reported (as a screen reports it).
    void lift() { dispatcher()->touchEnded(touch_); }
    void liftAt(Vec2 at) {
        touch_->moveTo(at);
        lift();
    }
    void cancel() { dispatcher()->touchCancelled(touch_); }

private:
    static TouchDispatcher* dispatcher() { return Director::getInstance()->getTouchDispatcher(); }
    RefPtr<Touch> touch_;
};

struct Quest {
    std::string kind;
    int value, amount;
    bool operator==(const Quest&) const = default;
};

class KuvoGestures : public KuvoFixture {
protected:
    // The base set-up comes first because it makes the pet and the needs model that the lines
    // below change. Fun starts at 60, which leaves room to measure a gain.
    void SetUp() override {
        KuvoFixture::SetUp();
        KuvoLinks& links = Kuvo::links();
        hooks_ += links.reportQuest.install([this](const std::string& kind, int value, int amount) {
            quests_.push_back({kind, value, amount});
        });
        hooks_ += links.showExpBonus.install([this](Vec2 launch) { stars_.push_back(launch); });
        setNeeds(60, 100, 100, 100);
        setRoom("R_HALL");
        frames(1);
        // middle() and liftLine() are both worked out from this rectangle, so a flat one would
        // make the touches of the tests below miss the pet or lift it at the wrong height.
        ASSERT_GT(pet()->getBodyRect().size.height, 50) << "the pet's body is where a finger can touch it";
    }

    // The middle of the pet's body, wherever it is now.
    static Vec2 middle() {
        Rect body = pet()->getBodyRect();
        return {body.midX(), body.midY()};
    }
    // The height a finger must reach for an upward move to lift the pet.
    static float liftLine() { return pet()->getPositionY() + pet()->getBodyRect().size.height * 0.5f; }

    void tapPet() {
        // The touch begins and ends within one frame and without a move, so it is neither a stroke
        // nor a grab. Only one frame passes per call, which keeps repeated calls close enough to
        // count as quick taps.
        Finger finger(middle());
        finger.lift();
        frames(1);
    }
    // A finger that has lifted the pet (in one move straight up, so no stroke starts first).
    Finger grabPet() {
        Finger finger(middle());
        // The expectation below guards the tests that build on a grab: if the pet were not lifted,
        // their later checks would fail for a reason that is hard to see.
        finger.moveTo({middle().x, liftLine() + 20});
        EXPECT_TRUE(pet()->touchState().draggingUp);
        return finger;
    }
    // Holds the pet up at `at` long enough that the lift is no throw.
    static void holdStill(Finger& finger, Vec2 at) {
        finger.moveTo(at);
        // A lift is judged by its distance from the last sample of the finger. After 0.35 s the
        // next sample is due and the second move takes it at the same point, so the distance at
        // the lift is 0, well below the 220 that makes a throw.
        seconds(0.35f);
        finger.moveTo(at); // the sample taken now is where the finger stays
        seconds(0.35f);
    }
    static float fun() { return model()->fun().getStatusValue(); }
    static Vec2 container() { return pet()->getContainer()->getPosition(); }
    int hits() const {
        // The whole record is compared, so throws and hits with another value or amount are not
        // counted.
        return static_cast<int>(std::count(quests_.begin(), quests_.end(), Quest{"hit", -1, 1}));
    }

    std::vector<Quest> quests_;
    std::vector<Vec2> stars_;
};

struct Move {
    Vec2 by;
    bool aboveLiftLine;
    int orientation;
};

class KuvoTouchOrientation : public KuvoGestures, public ::testing::WithParamInterface<Move> {};

// Whether a move up lifts the pet depends on where it ends as well as on its length, so the start
// is shifted to put the end one unit above or below the lift line.
TEST_P(KuvoTouchOrientation, AWobbleIsNothingAndOnlyALongMoveUpPastTheBodyLifts) {
    Vec2 start = middle();
    Vec2 end = start + GetParam().by;
    // Moves up end on either side of the line the finger must pass to lift the pet.
    if (GetParam().by.y > 0)
        start.y = (GetParam().aboveLiftLine ? liftLine() + 1 : liftLine() - 1) - GetParam().by.y;
    // The end is worked out again from the shifted start. For a move of 101 that ends above the
    // line, the start is liftLine() - 100 and the end liftLine() + 1.
    end = start + GetParam().by;
    EXPECT_EQ(pet()->getTouchOrientations(start, end), GetParam().orientation);
}

// The rows sit on both sides of each limit: 20 is a wobble and 21 a stroke; 101 upwards lifts, but
// 100 does not, and neither does 101 when it ends below the line.
INSTANTIATE_TEST_SUITE_P(
    Moves, KuvoTouchOrientation,
    ::testing::Values(Move{{20, -20}, false, Kuvo::TOUCH_NONE}, Move{{-20, 20}, true, Kuvo::TOUCH_NONE},
                      Move{{21, 0}, false, Kuvo::TOUCH_DOWN}, // sideways strokes
                      Move{{0, -21}, false, Kuvo::TOUCH_DOWN}, Move{{0, 101}, true, Kuvo::TOUCH_UP},
                      Move{{0, 100}, true, Kuvo::TOUCH_DOWN}, Move{{0, 101}, false, Kuvo::TOUCH_DOWN}));

// The taps come a frame apart, so the reaction to the first is still playing when the others
// arrive. The second only goes on with it, the third raises it to the triple tap, and the fourth
// is ignored.
TEST_F(KuvoGestures, ThreeQuickTapsMakeTheTripleTapAndAFourthDoesNothing) {
    tapPet();
    EXPECT_EQ(pet()->getAnimState(), ANIM_TAP);
    EXPECT_EQ(queued(), std::vector<std::string>{"touch"});
    EXPECT_EQ(voices_.back(), st_SoundPath::TAP);
    tapPet();
    EXPECT_EQ(pet()->getAnimState(), ANIM_TAP) << "a second tap goes on with the reaction";
    tapPet();
    EXPECT_EQ(pet()->getAnimState(), ANIM_TAPTAP);
    EXPECT_EQ(queued()[0], "touchv2");
    EXPECT_EQ(voices_.back(), st_SoundPath::PET_STUN_2);
    // Stars and fun are noted after the third tap, so the checks below show what the fourth one
    // alone adds.
    size_t starsBefore = stars_.size();
    float funBefore = fun();
    tapPet();
    EXPECT_EQ(pet()->getAnimState(), ANIM_TAPTAP);
    EXPECT_EQ(stars_.size(), starsBefore) << "the fourth tap pays nothing";
    EXPECT_EQ(fun(), funBefore);
    EXPECT_EQ(hits(), 2) << "one hit for the tap, one for the triple tap";
    // Two stars must exist before they are indexed. The first came with the plain tap and the
    // second with the triple tap.
    ASSERT_EQ(stars_.size(), 2u);
    EXPECT_GE(stars_[0].y, 1400);
    EXPECT_GE(stars_[1].y, 2000) << "the triple tap throws its star higher";

    seconds(3);
    EXPECT_NE(pet()->getAnimState(), ANIM_TAPTAP) << "the reaction ends back in the idle logic";
}

TEST_F(KuvoGestures, TapsSpreadOutAreEachAPlainTap) {
    for (int i = 0; i < 3; ++i) {
        tapPet();
        EXPECT_EQ(pet()->getAnimState(), ANIM_TAP);
        // The wait lets the reaction end, so the next tap starts the count afresh. Three taps then
        // report three hits, where three quick ones report two.
        seconds(1.2f); // the reaction is over
    }
    EXPECT_EQ(hits(), 3);
}

TEST_F(KuvoGestures, TapsTellTheQuestsNothingWhileVisitingAFriend) {
    // The hook answers for the needs model from here on. The pet still reacts to the tap, and only
    // the report to the quests is held back.
    hooks_ += ProfileInfo::links().isVisiting.install([] { return true; });
    tapPet();
    EXPECT_EQ(pet()->getAnimState(), ANIM_TAP);
    EXPECT_TRUE(quests_.empty());
}

TEST_F(KuvoGestures, AStrokeWorksInTheKitchenAndATapDoesNot) {
    setRoom("R_KITCHEN");
    int expBefore = PetVO::getIns()->getExp();
    float funBefore = fun();
    {
        Finger finger(middle());
        finger.moveTo(middle() + Vec2(0, -40));
        EXPECT_EQ(pet()->getAnimState(), ANIM_DRAG_DOWN);
        EXPECT_EQ(queued(), std::vector<std::string>{"tap"}) << "fun 60: the happy stroke";
        ASSERT_FALSE(voices_.empty());
        // rfind with a start of 0 can match only at the beginning, so this tests for a prefix; the
        // rest of the file name may vary.
        EXPECT_EQ(voices_.back().rfind("sounds/happy_lv123_", 0), 0u) << "Nibby purrs";
        finger.lift();
    }
    seconds(1.5f);
    float gained = fun() - funBefore;
    // Fun drains while the stroke plays, so the lower bound is 1.5 and not the full 2 of the
    // smallest payment.
    EXPECT_GE(gained, 1.5f) << "the stroke pays 2 to 4 fun (less the second or so of boredom)";
    EXPECT_LE(gained, 4.0f);
    // Experience is a whole number, so the measured fun is rounded to the nearest one: a payment
    // of 3 that has drained to 2.8 gives 2.8 + 0.5 = 3.3, cut to 3.
    EXPECT_EQ(PetVO::getIns()->getExp() - expBefore, static_cast<int>(gained + 0.5f))
        << "a stroke's experience is its fun";

    Anim_PET_STATE before = pet()->getAnimState();
    tapPet();
    EXPECT_EQ(pet()->getAnimState(), before) << "no tap reaction outside the hall";
}

TEST_F(KuvoGestures, AHappyPetIsStrokedInSilenceAndAHungryOneEarnsNoExperience) {
    // Fun of 80 gives the silent stroke and hunger of 0 takes away the experience, so one stroke
    // tests both rules.
    setNeeds(80, 0, 100, 100);
    int expBefore = PetVO::getIns()->getExp();
    // Voices from the set-up are dropped, so the list being empty later says something about this
    // stroke alone.
    voices_.clear();
    {
        Finger finger(middle());
        finger.moveTo(middle() + Vec2(30, 0)); // sideways is a stroke too
        finger.lift();
    }
    EXPECT_EQ(pet()->getAnimState(), ANIM_DRAG_DOWN);
    EXPECT_TRUE(voices_.empty());
    seconds(1.5f);
    EXPECT_GT(fun(), 80);
    EXPECT_EQ(PetVO::getIns()->getExp(), expBefore);
}

TEST_F(KuvoGestures, ALongStrokeQueuesASecondOne) {
    Finger finger(middle());
    finger.moveTo(middle() + Vec2(0, -30));
    seconds(0.5f);
    // The second move comes 0.5 s into the first stroke, while "tap" still plays, so it is kept as
    // pending instead of starting over.
    finger.moveTo(middle() + Vec2(0, -60));
    EXPECT_TRUE(pet()->touchState().dragDownPending);
    finger.lift();
    // The first "tap" ends at 0.9 s and the queued one runs until about 1.8 s. This wait ends at
    // 1.5 s, inside the second stroke, and the next one at 2.5 s, after it.
    seconds(1.0f); // "tap" is 0.9 s
    EXPECT_EQ(pet()->getAnimState(), ANIM_DRAG_DOWN) << "the queued stroke plays";
    EXPECT_FALSE(pet()->touchState().dragDownPending);
    seconds(1.0f);
    EXPECT_NE(pet()->getAnimState(), ANIM_DRAG_DOWN);
}

TEST_F(KuvoGestures, AGrabLiftsThePetUnderTheFingerAndOnlyInTheHall) {
    {
        Finger finger = grabPet();
        EXPECT_EQ(pet()->getAnimState(), ANIM_DRAG_UP);
        EXPECT_EQ(queued(), std::vector<std::string>{"grab"});
        finger.moveTo({360, 800});
        Vec2 top =
            pet()->getContainer()->convertToWorldSpace({0, pet()->getContainer()->getContentSize().height});
        EXPECT_NEAR(top.y, 800, 1) << "the pet hangs from the finger by its top";
        // The finger goes almost to the left edge, but the pet does not follow it all the way: the
        // point 110 along its container stops at 150 on the screen.
        finger.moveTo({10, 800});
        EXPECT_NEAR(pet()->getContainer()->convertToWorldSpace({110, 0}).x, 150, 1)
            << "and keeps off the screen's side";
        EXPECT_LT(pet()->getShadow()->getScale(), 0.2f) << "the shadow shrinks as the pet rises";
        seconds(1.2f);
        EXPECT_EQ(pet()->getAnimState(), ANIM_ON_AIR) << "held in the air, it gets cross";
        EXPECT_EQ(voices_.back(), st_SoundPath::PET_ANGRY);
        // The pet is let go before the room changes, and the three seconds below give it time to
        // fall and settle, so the second grab starts from the floor.
        finger.cancel();
    }
    setRoom("R_BATHROOM");
    seconds(3);
    Finger finger(middle());
    finger.moveTo({middle().x, liftLine() + 20});
    EXPECT_FALSE(pet()->touchState().draggingUp);
    finger.lift();
}

struct Drop {
    float fingerY;
    std::vector<std::string> animations;
    bool faster;
};

class KuvoDrop : public KuvoGestures, public ::testing::WithParamInterface<Drop> {};

// The two heights are one unit apart around the limit. From 960 the queue starts with "fall" and
// plays at normal speed; from 959 that part is left out and the rest runs faster.
TEST_P(KuvoDrop, FromThreeQuartersUpItFallsAllTheWayAndFromLowerItLandsFaster) {
    Finger finger = grabPet();
    holdStill(finger, {200, GetParam().fingerY});
    finger.lift();
    EXPECT_EQ(pet()->getAnimState(), ANIM_FALL);
    EXPECT_EQ(queued(), GetParam().animations);
    // The margin of 0.01 keeps a rounding difference in the time scale from being taken for a
    // faster landing.
    EXPECT_EQ(pet()->getSkeleton()->getTimeScale() > 1.01f, GetParam().faster);
    EXPECT_GT(container().y, 0);
    seconds(2);
    EXPECT_EQ(container().y, 0) << "on the floor again";
    EXPECT_NE(pet()->getAnimState(), ANIM_FALL);
    // The faster landing must not leak into later animations, so the time scale has to be back at
    // 1 once the fall is over.
    EXPECT_EQ(pet()->getSkeleton()->getTimeScale(), 1);
}

INSTANTIATE_TEST_SUITE_P(Heights, KuvoDrop,
                         ::testing::Values(Drop{960, {"fall", "down", "land"}, false},
                                           Drop{959, {"down", "land"}, true}));

TEST_F(KuvoGestures, ADropGivesTheRewardOfPlay) {
    int expBefore = PetVO::getIns()->getExp();
    float funBefore = fun();
    Finger finger = grabPet();
    // The point lies off the sofa, since a drop on it would seat the pet instead of letting it
    // fall.
    holdStill(finger, {150, 700}); // beside the sofa
    finger.lift();
    EXPECT_EQ(pet()->getAnimState(), ANIM_FALL);
    // Fun was read before the grab and drains during the 0.7 s of holding, so the bound is a
    // little below 1.
    EXPECT_GE(fun() - funBefore, 0.9f);
    EXPECT_GT(PetVO::getIns()->getExp(), expBefore);
    EXPECT_TRUE(quests_.empty()) << "a drop is no hit and no throw";
}

struct Release {
    float fromLastSample;
    bool thrown;
};

class KuvoThrow : public KuvoGestures, public ::testing::WithParamInterface<Release> {};

// The lift is measured against the last sample, not against the place where the touch began. One
// unit decides: 219 is a drop, 220 a throw.
TEST_P(KuvoThrow, ALiftFarEnoughFromTheLastSampleFlingsThePet) {
    Finger finger = grabPet();
    // This wait makes a sample due, so the next reported move records its own position as the
    // start of the swing.
    seconds(0.35f);
    Vec2 sample(300, 500);
    finger.moveTo(sample); // the sample due is taken here
    // liftAt() changes the position without reporting a move, so the sample stays where it was and
    // the distance is exactly the parameter.
    finger.liftAt(sample + Vec2(GetParam().fromLastSample, 0));
    EXPECT_EQ(pet()->getFlight()->isFlying(), GetParam().thrown);
    EXPECT_EQ(pet()->getAnimState(), GetParam().thrown ? ANIM_THROW : ANIM_FALL);
    EXPECT_EQ(quests_.size(), GetParam().thrown ? 1u : 0u);
    if (GetParam().thrown) {
        EXPECT_EQ(quests_[0], (Quest{"throw", -1, 1}));
        // The speed is the swing times 6.5, so 220 gives 1430; the tolerance of 20 leaves room for
        // a small change after the launch.
        EXPECT_NEAR(pet()->getFlight()->getVelocity().x, 220 * 6.5f, 20) << "the swing sets the speed";
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, KuvoThrow, ::testing::Values(Release{219, false}, Release{220, true}));

TEST_F(KuvoGestures, AFlingAfterTheGrabAnimationHasEndedIsADrop) {
    Finger finger = grabPet();
    seconds(1.2f);
    ASSERT_EQ(pet()->getAnimState(), ANIM_ON_AIR);
    finger.moveTo({300, 500});
    // The finger ends about 566 from its last reported position, far beyond the 220 needed for a
    // throw. The pet still drops, because the grab animation has given way to ANIM_ON_AIR.
    finger.liftAt({700, 900});
    EXPECT_FALSE(pet()->getFlight()->isFlying());
    EXPECT_EQ(pet()->getAnimState(), ANIM_FALL);
}

TEST_F(KuvoGestures, AFlingBouncesOffTheWallsWithAStarAndAPlayRewardForEachImpact) {
    float funBefore = fun();
    {
        Finger finger = grabPet();
        // No sample has been taken yet, so the swing runs from the point of the touch: (500, 400)
        // is about 640 long, enough for a throw.
        finger.liftAt(middle() + Vec2(500, 400)); // before the first sample: the swing is from the touch
    }
    ASSERT_TRUE(pet()->getFlight()->isFlying());
    EXPECT_EQ(pet()->getLocalZOrder(), 370000) << "in front of the hall's furniture";
    bool hitSeen = false;
    // The loop is limited to 600 frames, ten seconds. It looks at the state after each frame
    // because the hit reaction is short and would be over by the time the flight rests.
    for (int i = 0; i < 600 && pet()->getFlight()->isFlying(); ++i) {
        frames(1);
        hitSeen = hitSeen || pet()->getAnimState() == ANIM_HIT;
    }
    FlyInTheRoom* flight = pet()->getFlight();
    ASSERT_FALSE(flight->isFlying());
    ASSERT_GE(flight->getImpactCount(), 1);
    EXPECT_TRUE(hitSeen);
    EXPECT_EQ(std::count(voices_.begin(), voices_.end(), st_SoundPath::IMPACT), flight->getImpactCount());
    EXPECT_GE(stars_.size(), static_cast<size_t>(flight->getImpactCount() + 1)) << "and one on landing";
    EXPECT_GE(fun() - funBefore, 3.0f * flight->getImpactCount());
    // The save starts empty, so the record can only be the count of this flight.
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey(FlyInTheRoom::kImpactRecordKey),
              flight->getImpactCount());
    // The ending is read before the three seconds pass, since the queue then moves on to the idle
    // animations.
    std::string ending = pet()->getSkeleton()->getAnimList().front().name;
    EXPECT_EQ(ending, flight->isStunned() ? "stun" : "land");
    seconds(3);
    EXPECT_NE(pet()->getAnimState(), ANIM_THROW);
    EXPECT_EQ(container().y, 0);
}

TEST_F(KuvoGestures, AThrowThroughTheWindowBringsThePetBackFromTheSky) {
    Rect window = pet()->getWindowRect();
    Vec2 pane(window.midX(), window.midY());
    int expBefore = PetVO::getIns()->getExp();
    {
        Finger finger = grabPet();
        // Where the finger lets go decides the outcome here: released over the middle of the
        // window, the pet leaves through it instead of bouncing off the walls.
        finger.liftAt(pane);
    }
    EXPECT_EQ(pet()->getAnimState(), ANIM_OUT);
    // Touch is off while the pet is away and must be back on when it returns, or the player could
    // not pick it up again.
    EXPECT_FALSE(pet()->isTouchEnabled());
    EXPECT_EQ(quests_, (std::vector<Quest>{{"throw", -1, 1}}));
    EXPECT_EQ(voices_.back(), st_SoundPath::PET_THROW);
    seconds(1);
    EXPECT_EQ(pet()->getContainer()->getScale(), 0) << "gone through the window";
    Vec2 gone = pet()->getContainer()->convertToWorldSpace({0, 0});
    EXPECT_NEAR(gone.x, pet()->getWindowPos().x, 1);
    EXPECT_NEAR(gone.y, pet()->getWindowPos().y, 1);

    // About 3.1 s after the throw the pet is high above the floor again and falling. The last wait
    // covers the fall and the landing.
    seconds(2.1f);
    EXPECT_EQ(pet()->getAnimState(), ANIM_FALL) << "falling back in from the top";
    EXPECT_GT(container().y, 600);
    EXPECT_TRUE(pet()->isTouchEnabled());
    EXPECT_GT(PetVO::getIns()->getExp(), expBefore) << "the throw's experience";
    seconds(4);
    EXPECT_EQ(container(), Vec2(0, 0)) << "back where it stood";
    EXPECT_EQ(pet()->getContainer()->getScale(), 1);
    EXPECT_NE(pet()->getAnimState(), ANIM_FALL);
}

TEST_F(KuvoGestures, ADropOnTheSofaSitsThePetThereUntilItIsLiftedFromAbove) {
    Rect sofa = pet()->getSofaRect();
    {
        Finger finger = grabPet();
        // Held still over the middle of the sofa, the pet is dropped and not thrown, and the drop
        // point lies within the sofa's rectangle.
        holdStill(finger, {sofa.midX(), sofa.midY()});
        finger.lift();
    }
    EXPECT_TRUE(pet()->isOnSofa());
    EXPECT_EQ(pet()->getContainer()->getScale(), 0.9f);
    EXPECT_EQ(pet()->getAnimState(), ANIM_SIT);
    EXPECT_EQ(voices_.back(), st_SoundPath::IMPACT);
    // Fun is read once the pet sits, so the gain checked below comes from the sitting and not from
    // the drop.
    float funSitting = fun();
    seconds(2);
    EXPECT_EQ(pet()->getAnimState(), ANIM_SITTING);
    EXPECT_EQ(voices_.back(), st_SoundPath::PET_PLAYGAME) << "Nibby hums while it sits";
    EXPECT_GT(fun(), funSitting) << "the first round on the sofa pays";

    tapPet();
    EXPECT_EQ(pet()->getAnimState(), ANIM_SITTING) << "no tap reaction on the sofa";
    Vec2 head = pet()->getContainer()->convertToWorldSpace({110, 240});
    Vec2 on = middle();
    // The move must be longer than 100 to count as one upwards at all. Without this check, the
    // test below could pass because the move was too short and not because it ended under the
    // head.
    ASSERT_GT(head.y - 20 - on.y, 100) << "a move up from its body to just below its head";
    {
        Finger finger(on);
        finger.moveTo({on.x, head.y - 20});
        EXPECT_FALSE(pet()->touchState().draggingUp) << "a finger below its head leaves it sitting";
        finger.lift();
    }
    Finger finger(on);
    // The same start with an end 40 above the head lifts the pet, and its scale goes back from 0.9
    // to 1.
    finger.moveTo({on.x, head.y + 40});
    EXPECT_TRUE(pet()->touchState().draggingUp);
    EXPECT_EQ(pet()->getContainer()->getScale(), 1);
    finger.cancel();
}

TEST_F(KuvoGestures, ATouchTheSystemTakesAwayDropsTheHeldPetAndIsNoThrow) {
    Finger finger = grabPet();
    // The move is long and no pause follows it, so it is the swing of a throw that the cancel then
    // cuts short.
    finger.moveTo({600, 900});
    // The pet has to hang well above the floor first, or finding it at 0 afterwards would prove
    // nothing.
    ASSERT_GT(container().y, 300);
    finger.cancel();
    EXPECT_FALSE(pet()->touchState().touching);
    EXPECT_FALSE(pet()->touchState().draggingUp);
    EXPECT_FALSE(pet()->getFlight()->isFlying()) << "a swing the system cut short throws nothing";
    EXPECT_EQ(pet()->getAnimState(), ANIM_FALL);
    seconds(2);
    EXPECT_EQ(container().y, 0) << "never left hanging in the air";
}

TEST_F(KuvoGestures, ATapOnTheSleepingPetInTheBedroomTicklesIt) {
    setRoom("R_BEDROOM");
    model()->setAsleep(true);
    // The idle logic is called by hand so that the pet takes up its sleeping animation now, which
    // the assertion below requires.
    pet()->logicAnimIdle();
    ASSERT_EQ(pet()->getAnimState(), ANIM_SLEEP);
    tapPet();
    EXPECT_EQ(pet()->getAnimState(), ANIM_TICKLE);
    seconds(3);
    EXPECT_EQ(pet()->getAnimState(), ANIM_SLEEP) << "and it sleeps on";
    Finger finger(middle());
    // A move of 40 is beyond the wobble limit of 20 and would be a stroke on a waking pet. Here it
    // does nothing, but it also keeps the lift that follows from counting as a tap.
    finger.moveTo(middle() + Vec2(0, -40));
    EXPECT_EQ(pet()->getAnimState(), ANIM_SLEEP) << "a sleeping pet is not stroked";
    finger.lift();
    EXPECT_EQ(pet()->getAnimState(), ANIM_SLEEP) << "a long touch is no tickle";
}

TEST_F(KuvoGestures, ATouchOnTheGreetingLaunchesThePet) {
    pet()->animLoginTap();
    ASSERT_EQ(pet()->getAnimState(), ANIM_LOGIN_TAP);
    // Making the finger is all it takes: the launch comes from the start of the touch, without a
    // move or a lift. As the touch is not kept, the finger is not lifted afterwards.
    Finger finger(middle());
    EXPECT_FALSE(pet()->touchState().touching) << "the touch launches the pet and is not kept";
    EXPECT_TRUE(pet()->getFlight()->isFlying());
    EXPECT_EQ(pet()->getAnimState(), ANIM_THROW);
    EXPECT_GT(pet()->getFlight()->getVelocity().y, 1700);
    seconds(4);
    EXPECT_FALSE(pet()->getFlight()->isFlying());
    EXPECT_NE(pet()->getAnimState(), ANIM_THROW);
}

TEST_F(KuvoGestures, ASickPetOnlyIdlesWhenTouched) {
    // Only health differs from the set-up, so the fever and the refused touch come from it alone.
    // The move of 40 would otherwise be a stroke.
    setNeeds(60, 100, 100, 100, 0);
    Finger finger(middle());
    finger.moveTo(middle() + Vec2(0, -40));
    finger.lift();
    EXPECT_FALSE(pet()->touchState().touching);
    EXPECT_EQ(pet()->getAnimState(), ANIM_FEVER);
    EXPECT_TRUE(stars_.empty());
}

} // namespace
} // namespace glimbo::test
