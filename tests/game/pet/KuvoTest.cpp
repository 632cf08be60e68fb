// The pet on its own: what the idle decision picks from the needs and chance, the think bubble's
// choice and bursting, the dirt and fever overlays, the greetings of every kind, the goat's refund,
// the rectangles the rooms aim at, and a long run in which the pet must never stand still.
#include "tests/game/pet/KuvoFixture.h"

#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <utility>

namespace glimbo::test {
namespace {

using Outcome = std::pair<Anim_PET_STATE, std::string>; // the state and the first animation queued

// ---- The happy level

TEST(KuvoHappyLevel, RoundsFunToTheNearestPointBeforeBanding) {
    // The pairs sit on both sides of each band's edge after rounding. 14.4 rounds to 14 and stays
    // in band 0, while 14.5 rounds to 15 and enters band 25; the other edges lie at 40, 65 and 90.
    const std::pair<float, int> cases[] = {{0, 0},      {14.4f, 0},  {14.5f, 25}, {39.4f, 25},  {39.5f, 50},
                                           {64.4f, 50}, {64.5f, 75}, {89.4f, 75}, {89.5f, 100}, {100, 100}};
    for (auto [fun, level] : cases)
        EXPECT_EQ(Kuvo::happyLevelOf(fun), level) << "fun " << fun;
}

// ---- The idle decision

struct IdleCase {
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores
    // only and must differ from case to case.
    const char* name;
    // In the order in which setNeeds takes them. The dirt value counts cleanliness: a low number
    // is a dirty pet.
    float fun, hunger, dirt, energy, health;
    // Handed to logicAnimIdle. In the cases below, a cheerful pet skips both the sick and the
    // starving rule.
    bool cheerful;
    // Written to the energy model as its active flag before the decisions start.
    bool asleep;
    // Matters for a sleeping pet: it plays its sleep in the bedroom, and in the kitchen the
    // decision leaves it untouched.
    const char* room;
    std::set<Outcome> outcomes; // every one must come up, and nothing else
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IdleCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const IdleCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KuvoIdle : public KuvoFixture, public ::testing::WithParamInterface<IdleCase> {};

// Before each decision the pet is put in a state no decision sets, with an empty queue, so a
// decision that plays nothing shows as {ANIM_TAP, ""}.
TEST_P(KuvoIdle, PicksOnlyTheAnimationsItsRuleAllowsAndEachOfThem) {
    const IdleCase& c = GetParam();
    setNeeds(c.fun, c.hunger, c.dirt, c.energy, c.health);
    model()->energy().setIsActive(c.asleep);
    setRoom(c.room);
    std::set<Outcome> seen;
    // Enough rounds for a rare outcome to show up: one with a 5% chance is missed in all 300 with
    // a probability of about 2 in 10 million.
    for (int i = 0; i < 300; ++i) {
        pet()->setAnimState(ANIM_TAP);
        pet()->getSkeleton()->clearList();
        pet()->logicAnimIdle(c.cheerful);
        std::vector<std::string> names = queued();
        // Only the head of the queue is recorded, so animations chained behind it are not
        // compared. The set drops repeats.
        seen.insert({pet()->getAnimState(), names.empty() ? "" : names.front()});
    }
    // Comparing whole sets fails both ways: on an outcome that never came up and on one that the
    // case does not list.
    EXPECT_EQ(seen, c.outcomes);
}

const Outcome kThink{ANIM_THINK, "think"};
// The state and the animation do not share a name here: the happy bounce plays tap0 while the
// state is ANIM_DRAG_DOWN.
const Outcome kHappyBounce{ANIM_DRAG_DOWN, "tap0"};
const Outcome kHappyIdle{ANIM_IDLE_75, "idle75v2"};

// For a pet that is not cheerful, kThink belongs in the set when fun, hunger, cleanliness or
// energy is 20 or less. That is why energy 0.5 alone allows a thought, while health 0.5 with the
// rest at 50 gives the fever only. Several cases differ in one value to pin a limit, such as fun
// 89.4 against 89.5, or cleanliness 19.5 against 19.4.
INSTANTIATE_TEST_SUITE_P(Needs, KuvoIdle,
                         ::testing::Values(IdleCase{"FunAtFourteenAndAHalfIdlesAtTwentyFive",
                                                    14.5f,
                                                    50,
                                                    50,
                                                    50,
                                                    100,
                                                    false,
                                                    false,
                                                    "R_HALL",
                                                    {{ANIM_IDLE_25, "idle25"}, kThink}},
                                           IdleCase{"FunBelowTheBandIdlesSad",
                                                    5,
                                                    50,
                                                    50,
                                                    50,
                                                    100,
                                                    false,
                                                    false,
                                                    "R_HALL",
                                                    {{ANIM_IDLE_0, "idle0"}, kThink}},
                                           IdleCase{"FunAt89_4IdlesAtSeventyFiveOnce",
                                                    89.4f,
                                                    50,
                                                    50,
                                                    50,
                                                    100,
                                                    false,
                                                    false,
                                                    "R_HALL",
                                                    {{ANIM_IDLE_75, "idle75"}}},
                                           IdleCase{"FunAt89_5IsOverjoyed",
                                                    89.5f,
                                                    50,
                                                    50,
                                                    50,
                                                    100,
                                                    false,
                                                    false,
                                                    "R_HALL",
                                                    {kHappyBounce, kHappyIdle}},
                                           IdleCase{"SickPetFeversOrThinks",
                                                    50,
                                                    10,
                                                    50,
                                                    50,
                                                    0.5f,
                                                    false,
                                                    false,
                                                    "R_HALL",
                                                    {{ANIM_FEVER, "fever"}, kThink}},
                                           IdleCase{"SickPetWithNothingToThinkAboutStillFevers",
                                                    50,
                                                    50,
                                                    50,
                                                    50,
                                                    0.5f,
                                                    false,
                                                    false,
                                                    "R_HALL",
                                                    {{ANIM_FEVER, "fever"}}},
                                           IdleCase{"CheerfulSickPetSkipsTheSickRule",
                                                    50,
                                                    50,
                                                    50,
                                                    50,
                                                    0.5f,
                                                    true,
                                                    false,
                                                    "R_HALL",
                                                    {kHappyBounce, kHappyIdle}},
                                           IdleCase{"TiredPetIsSleepyOrYawnsOrThinks",
                                                    19.5f,
                                                    19.5f,
                                                    19.5f,
                                                    0.5f,
                                                    100,
                                                    false,
                                                    false,
                                                    "R_HALL",
                                                    {{ANIM_SLEEPY, "sleepy"}, {ANIM_YAWN, "yawn"}, kThink}},
                                           IdleCase{"TiredRuleNeedsCleanlinessOf19_5",
                                                    19.5f,
                                                    19.5f,
                                                    19.4f,
                                                    0.5f,
                                                    100,
                                                    false,
                                                    false,
                                                    "R_HALL",
                                                    {{ANIM_IDLE_25, "idle25"}, kThink}},
                                           IdleCase{"TiredPetWithNothingToThinkAboutStaysSleepy",
                                                    50,
                                                    50,
                                                    50,
                                                    0.5f,
                                                    100,
                                                    false,
                                                    false,
                                                    "R_HALL",
                                                    {{ANIM_SLEEPY, "sleepy"}, {ANIM_YAWN, "yawn"}, kThink}},
                                           IdleCase{"StarvingPetIsHungryOrThinks",
                                                    50,
                                                    0.5f,
                                                    50,
                                                    50,
                                                    100,
                                                    false,
                                                    false,
                                                    "R_HALL",
                                                    {{ANIM_HUNGRY, "hungry"}, kThink}},
                                           IdleCase{"CheerfulStarvingPetIsHappy",
                                                    50,
                                                    0.5f,
                                                    50,
                                                    50,
                                                    100,
                                                    true,
                                                    false,
                                                    "R_HALL",
                                                    {kHappyBounce, kHappyIdle}},
                                           IdleCase{"SleepingPetInTheBedroomSleeps",
                                                    50,
                                                    50,
                                                    50,
                                                    50,
                                                    100,
                                                    false,
                                                    true,
                                                    "R_BEDROOM",
                                                    {{ANIM_SLEEP, "sleep"}}},
                                           IdleCase{"SleepingPetInTheKitchenIsLeftAlone",
                                                    50,
                                                    50,
                                                    50,
                                                    50,
                                                    100,
                                                    false,
                                                    true,
                                                    "R_KITCHEN",
                                                    {{ANIM_TAP, ""}}}),
                         [](const ::testing::TestParamInfo<IdleCase>& info) {
                             // GoogleTest rejects a dot in a test name, which is why the cases
                             // write 89.4 as 89_4.
                             return std::string(info.param.name);
                         });

// The queue is read right after each decision, before any time passes, so its first and last
// entries are those the decision has just set up.
TEST_F(KuvoFixture, HappyBranchPlaysThreePassesAndEveryIdleEndsBackInTheDecision) {
    // Fun of 95 falls in the top band and the other needs are above the thinking limit, which
    // leaves only the bounce and the happy idle.
    setNeeds(95, 50, 50, 50);
    int bounces = 0;
    for (int i = 0; i < 50; ++i) {
        pet()->logicAnimIdle(false);
        const std::vector<st_SkeAnimList>& list = pet()->getSkeleton()->getAnimList();
        ASSERT_FALSE(list.empty());
        if (list.front().name == "tap0") {
            ++bounces;
            EXPECT_EQ(list.front().loops, 3);
        }
        // The callback on the last entry leads on to the next decision. Without it the queue would
        // run dry and the pet would stand still.
        EXPECT_TRUE(list.back().callback) << list.back().name << " ends without coming back";
    }
    // The loop count is checked only when a bounce comes up, so this makes sure that it was
    // checked at least once.
    EXPECT_GT(bounces, 0);
}

// Checks both the choice of line and how often one is spoken, using the voice paths gathered in
// voices_.
TEST_F(KuvoFixture, ASadIdleSometimesSaysOneOfTheSixSadLines) {
    setNeeds(5, 50, 50, 50);
    int sadIdles = 0;
    for (int i = 0; i < 200; ++i) {
        // Calls the idle directly instead of through the decision, so that no round is lost to a
        // thought.
        pet()->animIdle(0, 1, pet()->idle());
        ++sadIdles;
    }
    std::set<std::string> lines(voices_.begin(), voices_.end());
    for (const std::string& line : lines)
        EXPECT_TRUE(line.starts_with("sounds/sad_")) << line;
    // The set holds each line once, so a size of six means that every sad line was heard and none
    // besides.
    EXPECT_EQ(lines.size(), 6u);
    // With 200 idles, more than 50 and fewer than 150 must speak. The wide margin around one half
    // keeps chance from failing the test.
    EXPECT_GT(voices_.size(), sadIdles / 4u);
    EXPECT_LT(voices_.size(), sadIdles * 3u / 4u);
}

// ---- Thinking

TEST(KuvoThinkPicture, ShowsTheFirstLowNeedInTheOrderFoodDirtFunSleep) {
    struct Case {
        // Mind the order: hunger comes first and fun third here, while setNeeds takes fun, hunger,
        // cleanliness, energy.
        float hunger, dirt, fun, energy;
        const char* picture;
    };
    // The limit of 20 is inclusive: hunger 20 shows food, and 20.1 shows nothing. The order
    // decides, not how low a need is: with hunger 20 and the rest at 5, food still wins.
    const Case cases[] = {
        {10, 50, 10, 50, "Pet_Skeleton/think_food.png"},  {20, 5, 5, 5, "Pet_Skeleton/think_food.png"},
        {21, 20, 5, 0, "Pet_Skeleton/think_dirty.png"},   {50, 50, 20, 0, "Pet_Skeleton/think_fun.png"},
        {50, 50, 50, 20, "Pet_Skeleton/think_sleep.png"}, {20.1f, 21, 50, 50, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Kuvo::thinkPictureFor(c.hunger, c.dirt, c.fun, c.energy), c.picture)
            << c.hunger << " " << c.dirt << " " << c.fun << " " << c.energy;
}

// Puts recording bubbles in place of the real ones, so a test can read the picture, the duration
// and whether the bubble was cracked.
class KuvoThink : public KuvoFixture {
protected:
    void SetUp() override {
        KuvoFixture::SetUp();
        hooks_ += Kuvo::links().createThinkBubble.install([this](Size) {
            // The bubble is stored before it is handed over, so bubbles_ lists them in order of
            // creation.
            bubbles_.push_back(RecordingBubble::create());
            return RefPtr<ThinkBubble>(bubbles_.back());
        });
    }
    // These references keep a bubble alive after the pet has removed it, so its parent can still
    // be checked then.
    std::vector<RefPtr<RecordingBubble>> bubbles_;
};

// Hunger and fun are both at 10, so the picture also shows that food goes before fun.
TEST_F(KuvoThink, AHungryAndBoredPetThinksOfFoodForAsLongAsItsThinkAnimation) {
    setNeeds(10, 10, 50, 50);
    ASSERT_TRUE(pet()->logicAnimThink());
    ASSERT_EQ(bubbles_.size(), 1u);
    EXPECT_EQ(bubbles_[0]->picture, "Pet_Skeleton/think_food.png");
    // The comparison on the next line would also hold if both times were zero, so zero is ruled
    // out first.
    EXPECT_GT(bubbles_[0]->duration, 0);
    // The bubble must last exactly as long as the think animation, or one would outlive the other
    // on screen.
    EXPECT_FLOAT_EQ(bubbles_[0]->duration, pet()->getSkeleton()->getTimeDuring("think"));
    EXPECT_EQ(bubbles_[0]->getParent(), pet()->getContainer());
    EXPECT_EQ(pet()->getAnimState(), ANIM_THINK);
    EXPECT_EQ(pet()->getThinkNodes().size(), 1u);
}

TEST_F(KuvoThink, ThinkingIsRefusedWhereItWouldGetInTheWay) {
    // Hunger and fun are low enough for a thought, so each refusal below can come only from the
    // condition being tested.
    setNeeds(10, 10, 50, 50);
    setTutorialComplete(false);
    EXPECT_FALSE(pet()->logicAnimThink());
    // Each obstacle is taken away before the next is set up, so that no refusal is owed to an
    // earlier one.
    setTutorialComplete(true);
    HookToken visiting = ProfileInfo::links().isVisiting.install([] { return true; });
    EXPECT_FALSE(pet()->logicAnimThink());
    // Ends the visit; otherwise the last refusal could come from it and not from the greeting.
    visiting.release();
    pet()->setAnimState(ANIM_LOGIN_WAIT);
    EXPECT_FALSE(pet()->logicAnimThink());
    EXPECT_EQ(pet()->getAnimState(), ANIM_LOGIN_WAIT) << "a greeting waiting for the player was broken off";
    EXPECT_TRUE(bubbles_.empty());
}

// A greeting waits for the player's touch through a refused thought, unless the pet may not think at
// all (no health left, a visit, the tutorial): then it goes back to its idle decision.
TEST_F(KuvoThink, AGreetingOutlastsARefusedThoughtOnlyWhileThePetCouldThink) {
    struct Case {
        const char* name;
        float health;
        bool visiting, tutorialDone, keepsGreeting;
    };
    const Case cases[] = {{"a hungry pet", 100, false, true, true},
                          {"a pet with no health left", 0, false, true, false},
                          {"a visit", 100, true, true, false},
                          {"an unfinished tutorial", 100, false, false, false}};
    for (const Case& c : cases) {
        // Hunger of 10 gives the pet something to think about in all four cases, so the refusal
        // comes from the greeting or from the case's own condition.
        setNeeds(50, 10, 50, 50, c.health);
        // The token belongs to this round of the loop, so each case sets up its own answer to
        // whether this is a visit.
        HookToken visiting =
            ProfileInfo::links().isVisiting.install([visiting = c.visiting] { return visiting; });
        setTutorialComplete(c.tutorialDone);
        pet()->setAnimState(ANIM_LOGIN_WAIT);
        EXPECT_FALSE(pet()->logicAnimThink()) << c.name;
        // The range test relies on the greeting states standing next to each other in the enum,
        // from ANIM_LOGIN to ANIM_LOGIN_TAP.
        bool greeting = pet()->getAnimState() >= ANIM_LOGIN && pet()->getAnimState() <= ANIM_LOGIN_TAP;
        EXPECT_EQ(greeting, c.keepsGreeting) << c.name << ": state " << pet()->getAnimState();
    }
    EXPECT_TRUE(bubbles_.empty());
}

TEST_F(KuvoThink, NothingToThinkAboutGoesBackToIdling) {
    setNeeds(50, 50, 50, 50);
    // A state that no idle decision sets, together with an empty queue, makes it visible that the
    // refused thought ran a decision.
    pet()->setAnimState(ANIM_TAP);
    pet()->getSkeleton()->clearList();
    // False means that no thought was started, not that nothing happened: the pet has a new state
    // and a filled queue afterwards.
    EXPECT_FALSE(pet()->logicAnimThink());
    EXPECT_NE(pet()->getAnimState(), ANIM_TAP);
    EXPECT_FALSE(queued().empty());
}

TEST_F(KuvoThink, CrackingABubbleReturnsToIdleAndRemovesItTwoSecondsLater) {
    setNeeds(50, 10, 50, 50);
    ASSERT_TRUE(pet()->logicAnimThink());
    // Raises hunger above the limit once the bubble is up. Otherwise the decision after cracking
    // could start a new thought, and the state and bubble count below would depend on chance.
    setNeeds(50, 50, 50, 50);
    EXPECT_TRUE(pet()->crackThink());
    EXPECT_TRUE(bubbles_[0]->cracked);
    EXPECT_NE(pet()->getAnimState(), ANIM_THINK);
    // The cracked bubble is still in the list of think nodes at this point, so a second crack must
    // be refused by its state and not by its absence.
    EXPECT_FALSE(pet()->crackThink()) << "a cracked bubble cracked again";
    // The two waits add up to 2.1 seconds and close in on the removal: the bubble is still there
    // at 1.9 and gone at 2.1.
    seconds(1.9f);
    EXPECT_EQ(pet()->getThinkNodes().size(), 1u);
    seconds(0.2f);
    EXPECT_TRUE(pet()->getThinkNodes().empty());
    EXPECT_EQ(bubbles_[0]->getParent(), nullptr);
}

TEST_F(KuvoThink, CrackingTheBubbleOfAPetWithNoHealthLeftPlaysTheFever) {
    setNeeds(50, 10, 50, 50);
    ASSERT_TRUE(pet()->logicAnimThink());
    // Health drops to 0 only after the bubble is up, because a pet without health would have
    // refused the thought. Hunger stays low, yet cracking must lead to the fever and not to
    // another thought.
    setNeeds(50, 10, 50, 50, 0);
    EXPECT_TRUE(pet()->crackThink());
    EXPECT_EQ(pet()->getAnimState(), ANIM_FEVER);
    EXPECT_EQ(pet()->getBodyState(), BODY_FEVER);
}

// ---- Overlays

TEST_F(KuvoFixture, SwitchingPetsTakesTheSkinDirtFromTheCleanlinessNeed) {
    // Below 50 the strength is 1 minus cleanliness / 100, so 49 gives 0.51 and 0 gives 1. From 50
    // upwards it is 0, which makes the dirt jump at the limit instead of fading in.
    const std::pair<float, float> cases[] = {{49, 0.51f}, {50, 0}, {0, 1}, {80, 0}};
    for (auto [cleanliness, strength] : cases) {
        setNeeds(50, 50, cleanliness, 50);
        pet()->switchPet(false);
        EXPECT_NEAR(pet()->getDirty("banL"), strength, 1e-5) << "cleanliness " << cleanliness;
        EXPECT_NEAR(pet()->getDirty("banR"), strength, 1e-5) << "cleanliness " << cleanliness;
        // The cast cuts off the fraction. The small addition keeps a product such as 0.51 * 100
        // from landing just below 51 and being cut to 50.
        EXPECT_EQ(pet()->getDirtyPercent(), static_cast<int>(strength * 100 + 1e-4f));
    }
}

TEST_F(KuvoFixture, TheNeedsModelDrawsTheDirtOnThePetAndSavesIt) {
    // Goes through the link that the needs model uses, which sets both slots at once.
    ProfileInfo::links().setSkinDirt(0.6f);
    EXPECT_NEAR(pet()->getDirty("banL"), 0.6f, 1e-6);
    EXPECT_NEAR(pet()->getDirty("banR"), 0.6f, 1e-6);
    // A strength above 1 is cut to 1. Only one slot is changed, so the saved values differ and a
    // mix-up of the two keys would show.
    pet()->setDirty("banR", 1.7f);
    EXPECT_FLOAT_EQ(pet()->getDirty("banR"), 1);
    model()->saveData();
    // The default of -1 is no possible strength, so a key that was never written cannot pass for a
    // saved one.
    EXPECT_NEAR(KeyValueStore::getInstance()->getFloatForKey("dirtyL", -1), 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(KeyValueStore::getInstance()->getFloatForKey("dirtyR", -1), 1);
    EXPECT_FLOAT_EQ(pet()->getDirty("no_such_slot"), 0);

    // A new pet of the next run starts with the saved dirt.
    Kuvo::purgeInstance();
    EXPECT_NEAR(pet()->getDirty("banL"), 0.6f, 1e-6);
}

TEST_F(KuvoFixture, FeverShowsTheStatusTextureUntilTheNextIdleDecision) {
    Slot* status = pet()->getSkeleton()->findSlot("status");
    ASSERT_NE(status, nullptr);
    EXPECT_FLOAT_EQ(status->color.a, 0);
    // Starts the fever directly, so the overlay is tested without depending on the pet's health.
    pet()->animFever(1, pet()->idle());
    EXPECT_FLOAT_EQ(status->color.a, 1);
    ASSERT_NE(status->getAttachment(), nullptr);
    // The needs the fixture starts with must not call for a fever, or this decision could show the
    // texture again.
    pet()->logicAnimIdle(false);
    EXPECT_FLOAT_EQ(status->color.a, 0);
}

TEST_F(KuvoFixture, TheMirrorImageFlipsTheSkeletonAndSwapsTheBodyPictures) {
    MySkeleton* skeleton = pet()->getSkeleton();
    // Pointers are compared, not contents: mirroring must put another attachment in the slot, and
    // turning back must restore this very one.
    const RegionAttachment* body = skeleton->findSlot("body")->getAttachment();
    pet()->setFlipPet(true);
    EXPECT_FLOAT_EQ(skeleton->getScaleX(), -1);
    EXPECT_NE(skeleton->findSlot("body")->getAttachment(), body);
    EXPECT_NE(skeleton->findSlot("banL")->getAttachment(), nullptr);
    pet()->setFlipPet(false);
    EXPECT_FLOAT_EQ(skeleton->getScaleX(), 1);
    EXPECT_EQ(skeleton->findSlot("body")->getAttachment(), body);
}

// ---- Rectangles in world space

TEST(KuvoFeedZone, WidensTheBodyForFoodComingNear) {
    // The zone grows by 75 on the left and right and by 150 at the top, while the bottom edge
    // stays: x 100 - 75 = 25, width 80 + 150 = 230, height 120 + 150 = 270.
    EXPECT_EQ(Kuvo::feedZoneOf(Rect(100, 200, 80, 120)), Rect(25, 200, 230, 270));
}

// Holds the pet in the first pose of its plain idle, so two measurements see the same pose.
void holdPose() {
    // Call it again after the pet joins a parent, since that starts its animations anew.
    MySkeleton* skeleton = Kuvo::getInst()->getSkeleton();
    skeleton->clearList();
    // Stops the frame updates, which would otherwise move the pose between two measurements.
    skeleton->unscheduleUpdate();
    // The qualified name calls the base class version and bypasses any override in MySkeleton.
    skeleton->SkeletonNode::setAnimation(0, "idle50", false);
    skeleton->setTrackTime(0);
    // With updates switched off nothing else would pose the bones, so the first frame is applied
    // by hand, after the animation and its time are set.
    skeleton->applyTrack();
}

TEST_F(KuvoFixture, BodyAndMouthRectanglesFollowThePetOnScreen) {
    holdPose();
    Rect body = pet()->getBodyRect(), mouth = pet()->getMouthRect();
    ASSERT_GT(body.size.width, 0);
    ASSERT_GT(mouth.size.width, 0);
    // The pet stands centred on its position; the body and the mouth are centred on the pet.
    EXPECT_NEAR(body.midX(), 360, 2);
    EXPECT_NEAR(mouth.midX(), 360, 2);
    EXPECT_TRUE(body.containsPoint({mouth.midX(), mouth.midY()}));
    EXPECT_EQ(pet()->getFeedZone(), Kuvo::feedZoneOf(body));

    // Inside a moved room, moved and scaled itself.
    RefPtr<Node> room = Node::create();
    room->setPosition(-120, 40);
    scene_->addChild(room);
    pet()->addToParent(room);
    // Place and scale are set after joining the room, because the move itself puts the scale back
    // to 1.
    pet()->setPosition(500, 300);
    pet()->setKuvoScale(2);
    holdPose();
    Rect bigBody = pet()->getBodyRect();
    EXPECT_NEAR(bigBody.size.width, body.size.width * 2, 0.5);
    // The room stands at (-120, 40), so the pet's (500, 300) becomes (380, 340) on screen.
    EXPECT_NEAR(bigBody.midX(), 380, 4);
    // Twice the scale must double the distance from the pet's position to the lower edge of its
    // body: 340 is the new height and 300 the earlier one.
    EXPECT_NEAR(bigBody.minY() - 340, (body.minY() - 300) * 2, 1)
        << "the body does not scale about the pet's centre";
    Rect zone = pet()->getFeedZone();
    // The margins of 75 and 150 are added in world space, so they do not double with the pet's
    // scale.
    EXPECT_NEAR(zone.minX(), bigBody.minX() - 75, 1e-3);
    EXPECT_NEAR(zone.size.height, bigBody.size.height + 150, 1e-3);
}

// ---- Greetings

class KuvoGreeting : public KuvoFixture, public ::testing::WithParamInterface<int> {};

// Every kind, and a kind the game does not know, greets and ends up waiting for the player's touch.
TEST_P(KuvoGreeting, EndsWaitingForATouch) {
    std::string table;
    {
        // The inner block closes the stream before the same table is written again.
        std::ifstream in(content_.path() + "/kanu/transform.json");
        table.assign(std::istreambuf_iterator<char>(in), {});
    }
    size_t at = table.find("\"type\": 2000");
    ASSERT_NE(at, std::string::npos);
    // The 12 is the length of the text found, quotes, colon, space and number included. Only its
    // first occurrence changes.
    table.replace(at, 12, "\"type\": " + std::to_string(GetParam()));
    writeTable("transform.json", table);
    loadTables();
    pet()->switchPet(false);
    // Makes sure that the patched entry is the one this pet reads; otherwise every kind would test
    // the same greeting.
    ASSERT_EQ(pet()->getConfig().type, GetParam());

    std::set<std::string> played;
    pet()->animLogin1();
    EXPECT_EQ(pet()->getAnimState(), ANIM_LOGIN);
    for (int i = 0; i < 60 * 12; ++i) {
        // Advances one frame at a time, so that even a short animation is noticed before the next
        // one replaces it.
        frames(1);
        if (const Animation* animation = pet()->getSkeleton()->getCurrentAnimation())
            played.insert(animation->getName());
    }
    EXPECT_TRUE(pet()->getAnimState() == ANIM_LOGIN_WAIT || pet()->getAnimState() == ANIM_LOGIN_TAP)
        << "state " << pet()->getAnimState();
    EXPECT_TRUE(played.count("come"));
    EXPECT_TRUE(played.count("wait"));
    // Kind 4000 must fall back to the greeting of kind 2000, which is recognised by its lick.
    if (GetParam() == 2000 || GetParam() == 4000) {
        EXPECT_TRUE(played.count("lick")) << "it does not greet like Nibby";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KuvoGreeting, ::testing::Values(2000, 2001, 2002, 2003, 4000));

// Nibby and the goat come to the front: the shadow slides away and hides, then settles back under
// the container, which returns to the middle at its own height.
TEST_F(KuvoFixture, ComingToTheFrontPutsTheShadowBackUnderTheContainer) {
    for (int petId : {0, 3}) {
        ASSERT_TRUE(PetVO::getIns()->switchPet(petId));
        pet()->switchPet(false);
        // An offset in both directions tells the two rules apart: x must return to 0, while the
        // height of 30 must stay.
        pet()->getContainer()->setPosition(40, 30);
        pet()->animLogin1();
        // The waits are taken on both sides of the shadow's return: still hidden at 1.4 seconds,
        // back in place at 1.6.
        seconds(1.4f);
        EXPECT_FALSE(pet()->getShadow()->isVisible()) << "pet " << petId;
        seconds(0.2f);
        EXPECT_EQ(pet()->getContainer()->getPosition(), Vec2(0, 30)) << "pet " << petId;
        EXPECT_EQ(pet()->getShadow()->getPosition(), Vec2(pet()->getContentSize().width * 0.5f, 30))
            << "pet " << petId;
    }
}

TEST_F(KuvoFixture, ACheeredUpBoredPetGreetsInTheHallOnce) {
    setRoom("R_HALL");
    setNeeds(10, 50, 50, 50);
    // Being bored at the start is settled when the pet is created, so the old pet is dropped after
    // fun has been lowered.
    Kuvo::purgeInstance();
    ASSERT_TRUE(pet()->isBoredAtStart());
    setNeeds(100, 50, 50, 50);
    pet()->callBackInterActive();
    EXPECT_EQ(pet()->getAnimState(), ANIM_LOGIN);
    // The greeting uses up the flag, which is why the second call below ends in a laugh.
    EXPECT_FALSE(pet()->isBoredAtStart());
    // Makes the happiness stored at the touch equal to the present one before the second call.
    pet()->touchState().happyAtTouch = pet()->getHappyByCurrentStatus();
    pet()->callBackInterActive();
    EXPECT_EQ(pet()->getAnimState(), ANIM_LAUGH);
}

// ---- The goat's refund

TEST(KuvoRefund, TheFlyingCoinsAddUpToTheRefund) {
    struct Case {
        int spent, petId, amount;
        size_t coins;
    };
    // Pet 3 gives back 5% and pet 7 gives 25%, rounded down: 299 gives 14.95, so 14, and 10 gives
    // nothing. There is one coin per unit up to 15; beyond that the coins are worth more each.
    const Case cases[] = {
        {300, 3, 15, 15}, {299, 3, 14, 14}, {300, 7, 75, 15}, {1000, 3, 50, 15}, {10, 3, 0, 0}};
    for (const Case& c : cases) {
        st_Refund refund = Kuvo::refundOf(c.spent, c.petId);
        EXPECT_EQ(refund.amount, c.amount) << c.spent << " by pet " << c.petId;
        EXPECT_EQ(refund.coins.size(), c.coins) << c.spent << " by pet " << c.petId;
        // An amount of 50 does not divide evenly by 15, so the coins must differ in value for the
        // sum to come out right.
        EXPECT_EQ(std::accumulate(refund.coins.begin(), refund.coins.end(), 0), c.amount);
        for (int coin : refund.coins)
            EXPECT_GT(coin, 0);
    }
    EXPECT_EQ(Kuvo::refundOf(300, 7).coins, std::vector<int>(15, 5));
}

TEST_F(KuvoFixture, AGoatComingBackFromDecoratingHandsBackCoins) {
    std::vector<int> analytics;
    hooks_ += UserVO::links().analyticAction.install([&](int id, const std::string& text, int a, int) {
        if (id == 109 && text == "TAKE_BACK") analytics.push_back(a);
    });
    std::vector<std::pair<Vec2, int>> places; // where the coins burst out, on screen, and their z-order
    hooks_ += Kuvo::links().showGoldBonus.install([&](int count, int value, Vec2 at, int zOrder) {
        bonuses_.push_back({count, value});
        places.emplace_back(at, zOrder);
    });
    ASSERT_TRUE(PetVO::getIns()->switchPet(3));
    pet()->switchPet(false);
    ASSERT_EQ(pet()->getKind(), PetKind::Goat);
    // Must be set before the goat joins the room, since joining is what starts the refund.
    pet()->setRewardCoins(300);
    // A room drawn at half size: the coins come out beside the goat in the room's own space.
    RefPtr<Node> room = Node::create();
    room->setPosition(100, 40);
    room->setScale(0.5f);
    scene_->addChild(room);
    pet()->addToParent(room);
    // Setting the place after joining is in time, because the coins burst out about half a second
    // later, from where the goat stands then.
    pet()->setPosition(200, 300);
    // The refund animation stands alone in the queue, in place of an idle.
    EXPECT_EQ(queued(), std::vector<std::string>{"lixi"});
    seconds(0.4f);
    EXPECT_TRUE(bonuses_.empty());
    seconds(0.2f);
    EXPECT_EQ(bonuses_, (std::vector<GoldBonus>{{15, 1}}));
    ASSERT_EQ(places.size(), 1u);
    // The coins start 150 to the right of the goat and 50 above it in room units, which the room
    // halves: 100 + 350 * 0.5 = 275 across and 40 + 350 * 0.5 = 215 up.
    EXPECT_NEAR(places[0].first.x, 100 + (200 + 150) * 0.5f, 1e-3);
    EXPECT_NEAR(places[0].first.y, 40 + (300 + 50) * 0.5f, 1e-3);
    // One below the pet's own order, so the coins are drawn behind it.
    EXPECT_EQ(places[0].second, pet()->getLocalZOrder() - 1);
    EXPECT_EQ(analytics, std::vector<int>{15});
    // The amount is cleared once paid, so joining another room does not pay it again.
    EXPECT_EQ(pet()->getRewardCoins(), 0);
}

TEST_F(KuvoFixture, NibbyKeepsNoRefundAndGoesStraightToIdle) {
    setNeeds(89.4f, 50, 50, 50);   // needs whose idle decision has one outcome: idle75
    pet()->setAnimState(ANIM_TAP); // a state no decision sets
    pet()->getSkeleton()->clearList();
    pet()->setRewardCoins(300);
    int gold = UserVO::getGold();
    pet()->addToParent(scene_);
    EXPECT_EQ(pet()->getAnimState(), ANIM_IDLE_75);
    EXPECT_EQ(queued(), std::vector<std::string>{"idle75"});
    // Longer than the half second after which a goat's coins appear, so a late refund would be
    // caught.
    seconds(1);
    EXPECT_TRUE(bonuses_.empty());
    EXPECT_EQ(UserVO::getGold(), gold);
}

// ---- Life in a room

TEST_F(KuvoFixture, StandsOnItsShadowAtItsRoomPlace) {
    const st_PetDataConfig& config = pet()->getConfig();
    EXPECT_EQ(pet()->getContentSize(), config.size);
    pet()->setPosAtRoom(1);
    // The places in the pet's table are offsets from (480, 0), not positions in the room.
    EXPECT_EQ(pet()->getPosition(), Vec2(480, 0) + config.positions[1]);
    EXPECT_EQ(pet()->getShadow()->getParent(), pet());
    EXPECT_EQ(pet()->getShadow()->getPosition(), Vec2(config.size.width * 0.5f, 5));
    EXPECT_TRUE(pet()->getShadow()->isVisible());
    EXPECT_EQ(pet()->getFrontLayer()->getLocalZOrder(), pet()->getContainer()->getLocalZOrder() + 1);
    EXPECT_EQ(pet()->getBackLayer()->getLocalZOrder(), pet()->getContainer()->getLocalZOrder() - 1);
    EXPECT_EQ(pet()->getTouchPriority(), Kuvo::kTouchPriority);
    EXPECT_TRUE(pet()->isTouchEnabled());
}

TEST_F(KuvoFixture, MovingToAnotherRoomResetsThePetAndKeepsItAnimating) {
    // The container, the front layer and the scale are all disturbed first, so that each reset has
    // something to undo.
    pet()->getContainer()->setPosition(40, 300);
    pet()->getFrontLayer()->addChild(Node::create());
    pet()->setKuvoScale(1.5f);
    RefPtr<Node> kitchen = Node::create();
    scene_->addChild(kitchen);
    pet()->addToParent(kitchen);
    EXPECT_EQ(pet()->getParent(), kitchen.get());
    EXPECT_EQ(pet()->getContainer()->getPosition(), Vec2());
    EXPECT_EQ(pet()->getFrontLayer()->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(pet()->getScale(), 1);
    // Long enough for several animations to follow one another, so a chain that ends after its
    // first would be noticed.
    seconds(20);
    EXPECT_TRUE(isAnimating());
}

// Needs, rooms and sleep change at random for 10,000 seconds: at no frame may the pet hold still.
TEST_F(KuvoThink, NeverStandsStillOverTenThousandSeconds) {
    const char* rooms[] = {"R_HALL", "R_KITCHEN", "R_BATHROOM", "R_BEDROOM"};
    const float dt = 1.0f / 30;
    // Counts the frames spent in each state. A state that was never seen reads as 0.
    std::map<Anim_PET_STATE, int> states;
    int room = 0;
    for (int frame = 0; frame < 10000 * 30; ++frame) {
        // The setting changes every 210 frames, which is 7 seconds, so some changes fall in the
        // middle of an animation.
        if (frame % (7 * 30) == 0) {
            auto any = [](float top) { return static_cast<float>(Random::unit() * top); };
            // One value in five is exactly 0; an even spread would hardly ever hit the empty
            // hunger or energy that sets off the special rules.
            auto often0 = [&](float top) { return Random::below(5) == 0 ? 0.f : any(top); };
            // Health is below 2 one time in five and otherwise full, so the fever comes up often
            // without crowding out the other states.
            setNeeds(any(100), often0(150), any(100), often0(100), Random::below(5) == 0 ? any(2) : 100);
            if (Random::below(4) == 0) {
                room = static_cast<int>(Random::below(4));
                setRoom(rooms[room]);
                pet()->addToParent(scene_, Random::below(3) == 0);
            }
            // The lamp is switched in the bedroom only, and the bedroom wakes or beds the pet.
            if (std::string(rooms[room]) == "R_BEDROOM" && Random::below(2) == 0) {
                model()->energy().setIsActive(!model()->energy().getIsActive());
                // Changing the flag alone starts no animation, so the decision is called here to
                // put the pet to sleep or wake it.
                pet()->logicAnimIdle();
            }
            // May come at any time, also when there is no bubble to crack; the result is not
            // needed.
            if (Random::below(6) == 0) pet()->crackThink();
        }
        frames(1, dt);
        // Stops at the first still frame, and the message gives its time and state.
        ASSERT_TRUE(isAnimating()) << "still after " << frame * dt << " s in state " << pet()->getAnimState();
        ++states[pet()->getAnimState()];
    }
    // Shows that the random run really reached these states; otherwise the pet could pass by never
    // entering a state in which it would stand still.
    for (Anim_PET_STATE state :
         {ANIM_THINK, ANIM_FEVER, ANIM_HUNGRY, ANIM_SLEEP, ANIM_IDLE_50, ANIM_DRAG_DOWN})
        EXPECT_GT(states[state], 0) << "state " << state << " never came up";
}

} // namespace
} // namespace glimbo::test
