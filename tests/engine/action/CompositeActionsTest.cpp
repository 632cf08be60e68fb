// Sequences, spawns and repeats: how time is split between parts, long frames, instant parts,
// reverses, and parts that stop their own composite or remove the node.
#include "ActionTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace glimbo::testing {
namespace {

// Steps sequences, spawns and repeats on one node and compares its position, its running actions
// and a log of marks with worked-out values. The two tables hold factories, so an action is built
// when its row runs, and the loops over them call SetUp and TearDown themselves so that a row
// starts with a fresh state. Instant parts made by mark() append letters to log_, which turns both
// the number and the order of calls into one string to compare. The remaining tests build their
// actions inline and look at durations, reverses, clones and callbacks that stop an action or
// remove a node while it is being stepped.
class CompositeActions : public ActionTest {
public:
    void SetUp() override {
        ActionTest::SetUp();
        // From the origin, the expected position of a row is simply the sum of its moves.
        node_->setPosition(0, 0);
        // The table loops call SetUp again on the same fixture object, so without this the marks
        // of earlier rows would still be in the log.
        log_.clear();
    }
    // An instant part that writes its mark into the log.
    RefPtr<CallFunc> mark(char letter) {
        // The call keeps a pointer to the fixture and its own copy of the letter, so a clone of
        // the part writes to the same log.
        return CallFunc::create([this, letter] { log_ += letter; });
    }
    std::string log_;
};

// One row: the action from make is stepped `steps` times by dt seconds, then position and log are
// compared. The factory receives the fixture because mark() needs the log of the running test.
struct SplitCase {
    const char* name;
    std::function<RefPtr<Action>(CompositeActions&)> make;
    float dt;
    int steps;
    Vec2 position;
    const char* log;
};

const SplitCase kSplits[] = {
    {"a frame of 1 s runs both moves and the call between them once",
     [](CompositeActions& t) {
         // The parts take 0.5 + 0 + 0.5 s, so all three end inside the single step. A skipped call
         // would leave the log empty and a repeated one would give "aa".
         return Sequence::create(MoveTo::create(0.5f, {50, 0}), t.mark('a'), MoveTo::create(0.5f, {50, 80}));
     },
     1.0f,
     1,
     {50, 80},
     "a"},
    {"the second move measures from where the first one ended",
     [](CompositeActions&) {
         // 45 frames are 0.75 s: the first move is over with x at 100, and the second has had 0.25
         // of its 0.5 s, which is half of 100.
         return Sequence::create(MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100}));
     },
     kFrame,
     45,
     {100, 50},
     ""},
    {"a frame covering two parts ends the first and goes into the third",
     [](CompositeActions&) {
         // The first two parts use 0.4 of the 0.5 s. The 0.1 s left is a sixth of the third part,
         // so x is 10 + 60 / 6 = 20.
         return Sequence::create(MoveBy::create(0.2f, {10, 0}), MoveBy::create(0.2f, {0, 10}),
                                 MoveBy::create(0.6f, {60, 0}));
     },
     0.5f,
     1,
     {20, 10},
     ""},
    {"calls at the same moment fire together, in order",
     [](CompositeActions& t) {
         // Frame 30 falls exactly on the end of the first delay, so b and c are due on it while d
         // is due at 1 s. Rounding in the sum of 30 frame times must not hold them back a frame.
         return Sequence::create({t.mark('a'), DelayTime::create(0.5f), t.mark('b'), t.mark('c'),
                                  DelayTime::create(0.5f), t.mark('d')});
     },
     kFrame,
     30,
     {0, 0},
     "abc"},
    {"a call at the end fires on the last frame",
     [](CompositeActions& t) {
         // The last call sits exactly at the total duration of 1 s, with no later part to push it
         // along, so the final step itself has to fire it.
         return Sequence::create({t.mark('a'), DelayTime::create(0.5f), t.mark('b'), t.mark('c'),
                                  DelayTime::create(0.5f), t.mark('d')});
     },
     kFrame,
     60,
     {0, 0},
     "abcd"},
    {"a frame of 2 s fires every call once",
     [](CompositeActions& t) {
         // The step is twice as long as the sequence; the surplus second must neither fire a call
         // again nor drop the last one.
         return Sequence::create(
             {t.mark('a'), DelayTime::create(0.5f), t.mark('b'), DelayTime::create(0.5f), t.mark('c')});
     },
     2.0f,
     1,
     {0, 0},
     "abc"},
    {"zero-length parts finish on the first frame",
     [](CompositeActions&) {
         // The move of length 0 has to apply its whole offset at once, and Place then sets (10,
         // 5). The frame's full time is still left for the last part: 60 / 60 = 1 more in y.
         return Sequence::create(MoveBy::create(0, {10, 0}), Place::create({10, 5}),
                                 MoveBy::create(1, {0, 60}));
     },
     kFrame,
     1,
     {10, 6},
     ""},
    {"a sequence of instants only is over in one frame",
     [](CompositeActions& t) {
         // The total duration is 0, so there is no time to divide among the parts and their order
         // alone decides the result.
         return Sequence::create(t.mark('a'), Place::create({3, 4}), t.mark('b'));
     },
     kFrame,
     1,
     {3, 4},
     "ab"},
    {"a spawn runs its parts side by side and ends a short one on time",
     [](CompositeActions& t) {
         // At 0.5 s the long move is half done, x = 30. The inner sequence ended at 0.25 s, and
         // its call must not fire again while the spawn runs on to 1 s.
         return Spawn::create(MoveBy::create(1, {60, 0}),
                              Sequence::create(MoveBy::create(0.25f, {0, 20}), t.mark('s')));
     },
     kFrame,
     30,
     {30, 20},
     "s"},
    {"a repeat carries time over from one run to the next",
     [](CompositeActions&) {
         // Three steps make 0.3 s: one full run of 0.25 s gives 10, and the remaining 0.05 s is a
         // fifth of the next run, 2 more. Dropping the leftover would give 10.
         return Repeat::create(MoveBy::create(0.25f, {10, 0}), 4);
     },
     0.1f,
     3,
     {12, 0},
     ""},
    {"a repeat of an instant runs it exactly n times in one step",
     [](CompositeActions& t) { return Repeat::create(t.mark('r'), 5); },
     kFrame,
     3,
     {0, 0},
     "rrrrr"},
    {"a repeat of a timed call, one long frame",
     [](CompositeActions& t) {
         // Four runs of 0.1 s fit in the one step of 1 s, so the repeat has to restart its inner
         // sequence several times within a step.
         return Repeat::create(Sequence::create(DelayTime::create(0.1f), t.mark('r')), 4);
     },
     1.0f,
     1,
     {0, 0},
     "rrrr"},
    {"a repeat of a timed call, frame by frame",
     [](CompositeActions& t) {
         // 13 frames are about 0.217 s, past the run ends at 0.1 and 0.2 s but short of 0.3 s.
         return Repeat::create(Sequence::create(DelayTime::create(0.1f), t.mark('r')), 4);
     },
     kFrame,
     13,
     {0, 0},
     "rr"},
    {"repeat forever keeps the time left over at the end of each run",
     [](CompositeActions&) {
         // 1.3 s holds five runs of 0.25 s, giving 50, and 0.05 s of a sixth, giving 2.
         return RepeatForever::create(MoveBy::create(0.25f, {10, 0}));
     },
     0.1f,
     13,
     {52, 0},
     ""},
    {"repeat forever of a timed call",
     [](CompositeActions& t) {
         // A run lasts six frames, so the tenth call is due exactly on frame 60, and time lost at
         // any wrap would leave only nine.
         return RepeatForever::create(Sequence::create(DelayTime::create(0.1f), t.mark('r')));
     },
     kFrame,
     60,
     {0, 0},
     "rrrrrrrrrr"},
};

TEST_F(CompositeActions, SplitTimeBetweenPartsExactly) {
    for (const SplitCase& c : kSplits) {
        SCOPED_TRACE(c.name);
        // GoogleTest also calls SetUp before the test body and TearDown after it, so both run once
        // more than there are rows and have to bear that.
        SetUp();
        node_->runAction(c.make(*this));
        frames(c.steps, c.dt);
        EXPECT_NEAR(node_->getPositionX(), c.position.x, 1e-3f);
        EXPECT_NEAR(node_->getPositionY(), c.position.y, 1e-3f);
        EXPECT_EQ(log_, c.log);
        TearDown();
    }
}

TEST_F(CompositeActions, DurationsAddUpOrTakeTheLongest) {
    // An instant part counts as 0 s: 0.5 + 0 + 0.25.
    EXPECT_FLOAT_EQ(
        Sequence::create(DelayTime::create(0.5f), mark('a'), MoveBy::create(0.25f, {}))->getDuration(),
        0.75f);
    EXPECT_FLOAT_EQ(Spawn::create(DelayTime::create(0.5f), mark('a'), MoveBy::create(2, {}))->getDuration(),
                    2);
    EXPECT_FLOAT_EQ(Repeat::create(DelayTime::create(0.25f), 3)->getDuration(), 0.75f);
    // An empty list gives a null pointer, not an empty sequence, so a caller that builds the list
    // at run time has to check the result.
    EXPECT_FALSE(Sequence::create(std::vector<RefPtr<FiniteTimeAction>>{}));
    // One null part makes the whole creation fail. The cast gives the null the pointer type of an
    // action part.
    EXPECT_FALSE(Spawn::create(DelayTime::create(1), static_cast<FiniteTimeAction*>(nullptr)));
}

// Reversed, the parts become Hide, a move by (0, -40), the delay and a move by (-100, 0), lasting
// 0, 0.25, 0.25 and 0.5 s.
TEST_F(CompositeActions, ReverseOfASequencePlaysTheReversedPartsBackwards) {
    RefPtr<Sequence> there = Sequence::create(MoveBy::create(0.5f, {100, 0}), DelayTime::create(0.25f),
                                              MoveBy::create(0.25f, {0, 40}), Show::create());
    RefPtr<Sequence> back(there->reverse());
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->getDuration(), 1);
    // The reverse starts where the forward sequence would have ended, 100 to the right and 40 up.
    node_->setPosition(100, 40);
    node_->runAction(back);
    frame();
    EXPECT_FALSE(node_->isVisible()); // Show reversed is Hide, and it now comes first
    const Vec2 expected[] = {{100, 0}, {100, 0}, {50, 0}, {0, 0}}; // after each 15 frames
    // With the single frame above this makes 15, so the first check falls on the end of the
    // vertical move.
    frames(14);
    for (Vec2 at : expected) {
        EXPECT_NEAR(node_->getPositionX(), at.x, 1e-3f);
        EXPECT_NEAR(node_->getPositionY(), at.y, 1e-3f);
        frames(15);
    }
}

TEST_F(CompositeActions, ReverseOfASpawnEndsItsPartsTogether) {
    // Forwards, the short move ends at 0.5 s and y then rests. Played backwards, that rest has to
    // come first, or both parts would start together and y would move too early.
    RefPtr<Spawn> out = Spawn::create(MoveBy::create(1, {100, 0}), MoveBy::create(0.5f, {0, 50}));
    node_->setPosition(100, 50);
    node_->runAction(RefPtr<Action>(out->reverse()));
    frames(30);
    EXPECT_NEAR(node_->getPositionX(), 50, 1e-3f);
    EXPECT_NEAR(node_->getPositionY(), 50, 1e-3f); // the short part's reverse waits for the second half
    frames(15);
    // 45 frames are 0.75 s, which is 0.25 s into the short move's 0.5 s way back, so half of 50 is
    // left.
    EXPECT_NEAR(node_->getPositionY(), 25, 1e-3f);
    frames(15);
    EXPECT_NEAR(node_->getPositionX(), 0, 1e-3f);
    EXPECT_NEAR(node_->getPositionY(), 0, 1e-3f);
}

// A named factory for an action that has a reverse. It takes no fixture because no row writes to
// the log.
struct RoundTrip {
    const char* name;
    std::function<RefPtr<FiniteTimeAction>()> make;
};

// Each action followed by its reverse leaves the node as it found it.
const RoundTrip kRoundTrips[] = {
    {"MoveBy",
     [] {
         return MoveBy::create(0.5f, {30, -20});
     }},
    {"JumpBy",
     [] {
         return JumpBy::create(0.5f, {30, 0}, 40, 3);
     }},
    {"BezierBy",
     [] {
         return BezierBy::create(0.5f, {{10, 50}, {40, 50}, {50, 0}});
     }},
    {"ScaleBy", [] { return ScaleBy::create(0.5f, 2, 0.5f); }},
    {"RotateBy", [] { return RotateBy::create(0.5f, 135); }},
    {"TintBy", [] { return TintBy::create(0.5f, -100, -50, -10); }},
    {"FadeOut", [] { return FadeOut::create(0.5f); }},
    {"Hide", [] { return Hide::create(); }},
    {"Blink", [] { return Blink::create(0.5f, 3); }},
    {"DelayTime", [] { return DelayTime::create(0.5f); }},
    {"Repeat",
     [] {
         // Three runs take 0.375 s, so the repeat and its reverse are both over at 0.75 s, well
         // within the 60 frames.
         return Repeat::create(MoveBy::create(0.125f, {10, 5}), 3);
     }},
    {"Spawn",
     [] {
         // The parts differ in length, so the reverse must also hold the short rotation back until
         // its second half.
         return Spawn::create(MoveBy::create(0.5f, {10, 0}), RotateBy::create(0.25f, 90));
     }},
    {"eased",
     [] {
         return EaseBounceOut::create(MoveBy::create(0.5f, {0, 70}));
     }},
    {"CardinalSplineBy",
     [] {
         return CardinalSplineBy::create(0.5f, PointArray::create({{0, 0}, {20, 30}, {40, 0}}), 0.2f);
     }},
};

TEST_F(CompositeActions, ActionThenItsReverseComesBackToTheStart) {
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        SetUp();
        RefPtr<FiniteTimeAction> action = c.make();
        // The reverse is made before the action has run, so it cannot rely on a start value read
        // from the node.
        RefPtr<FiniteTimeAction> back(action->reverse());
        ASSERT_TRUE(back);
        node_->runAction(Sequence::create(action, back));
        // The longest rows take 0.5 s each way, which is exactly 60 frames.
        frames(60);
        EXPECT_NEAR(node_->getPositionX(), 0, 1e-3f);
        EXPECT_NEAR(node_->getPositionY(), 0, 1e-3f);
        EXPECT_NEAR(node_->getScaleX(), 1, 1e-5f);
        EXPECT_NEAR(node_->getScaleY(), 1, 1e-5f);
        EXPECT_NEAR(node_->getRotation(), 0, 1e-3f);
        EXPECT_EQ(node_->getOpacity(), 255);
        // From white, TintBy's -100, -50 and -10 stay inside 0 to 255, so no channel is clamped
        // and the way back can restore it.
        EXPECT_EQ(node_->getColor(), Color3B::white());
        EXPECT_TRUE(node_->isVisible());
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
        TearDown();
    }
}

TEST_F(CompositeActions, CallbackStoppingItsOwnSequenceStopsItAtOnce) {
    RefPtr<Sequence> sequence;
    // The callback captures the variable by reference and reads it when called, after the
    // assignment is done. Capturing a RefPtr copy would make the sequence own itself through its
    // own callback.
    sequence = Sequence::create(MoveBy::create(0.5f, {50, 0}),
                                CallFunc::create([&] { node_->stopAction(sequence); }), mark('x'),
                                MoveBy::create(0.5f, {0, 50}));
    node_->runAction(sequence);
    // This frame is long enough for all the parts. The stop comes at 0.5 s, and the other half
    // second must not reach the mark or the second move.
    frame(1.0f);
    EXPECT_NEAR(node_->getPositionX(), 50, 1e-3f);
    EXPECT_EQ(node_->getPositionY(), 0);
    EXPECT_EQ(log_, "");
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sequence->getTarget(), nullptr);
    frame(1.0f);
    EXPECT_EQ(node_->getPositionY(), 0);
}

TEST_F(CompositeActions, CallbackStoppingARepeatByTagEndsTheRepeats) {
    int calls = 0;
    // A repeat of an instant does all its runs in one step, so the stop on the second call has to
    // break the loop from inside. Otherwise the count would reach 10.
    RefPtr<Action> repeat = Repeat::create(CallFunc::create([&] {
                                               if (++calls == 2) node_->stopActionByTag(3);
                                           }),
                                           10);
    repeat->setTag(3);
    node_->runAction(repeat);
    frame();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node_->getActionByTag(3), nullptr);
}

TEST_F(CompositeActions, RemoveSelfDuringAStepReleasesTheNodeAfterIt) {
    bool destroyed = false;
    RefPtr<WatchedNode> pet = WatchedNode::create(&destroyed);
    scene_->addChild(pet);
    pet->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), mark('x')));
    pet->runAction(RotateBy::create(1, 90));      // stepped after the removal, in the same frame
    node_->runAction(MoveBy::create(1, {60, 0})); // another node, stepped after the removed one
    // With the test's own reference gone, the scene and the engine are what keeps the node alive.
    pet.reset();
    // Five frames are about 0.083 s, just short of the 0.1 s delay.
    frames(5);
    EXPECT_FALSE(destroyed);
    frame(0.5f);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    EXPECT_EQ(log_, ""); // the cleanup stopped the rest of the sequence
    frame();
    // The other node loses no time to the removal: 5 frames, 0.5 s and 1 frame make 0.6 s, so x is
    // 36.
    EXPECT_NEAR(node_->getPositionX(), 60 * (5 * kFrame + 0.5f + kFrame), 1e-3f);
}

TEST_F(CompositeActions, RemoveSelfWithoutCleanupKeepsTheSequenceForWhenTheNodeReturns) {
    // With false, RemoveSelf takes the node off its parent but leaves its actions in place, so the
    // rest of the sequence can go on later.
    node_->runAction(Sequence::create(RemoveSelf::create(false), DelayTime::create(0.5f), mark('x')));
    frame();
    EXPECT_EQ(node_->getParent(), nullptr);
    // 60 frames are twice the delay, so a sequence that kept running off stage would have logged
    // its mark by now.
    frames(60);
    EXPECT_EQ(log_, ""); // off stage, the rest of the sequence waits
    scene_->addChild(node_);
    frames(30);
    EXPECT_EQ(log_, "x");
}

TEST_F(CompositeActions, ActionStartedDuringAFrameFirstStepsOnTheNext) {
    RefPtr<Node> later = Node::create();
    scene_->addChild(later);
    later->runAction(DelayTime::create(5)); // so its entry comes after node_'s
    node_->runAction(CallFunc::create([&] { later->runAction(MoveBy::create(1, {60, 0})); }));
    frame();
    // The new move must not get a share of the frame that started it; otherwise the result would
    // depend on which node is stepped first.
    EXPECT_EQ(later->getPositionX(), 0);
    frame();
    EXPECT_FLOAT_EQ(later->getPositionX(), 1);
}

TEST_F(CompositeActions, OneActionCannotRunOnTwoNodes) {
    RefPtr<MoveBy> move = MoveBy::create(1, {60, 0});
    RefPtr<Node> other = Node::create();
    scene_->addChild(other);
    node_->runAction(move);
    // The move already has node_ as its target, so the second start is refused and the first run
    // goes on undisturbed.
    other->runAction(move);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    frames(60);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 60);
    EXPECT_EQ(other->getPositionX(), 0);
}

TEST_F(CompositeActions, ClonesRunIndependently) {
    RefPtr<Sequence> original = Sequence::create(MoveBy::create(0.5f, {10, 0}), mark('c'));
    RefPtr<Node> other = Node::create();
    scene_->addChild(other);
    node_->runAction(original);
    // The clone has its own target and progress, but its call shares the fixture's log, hence two
    // marks.
    other->runAction(RefPtr<Action>(original->clone()));
    frames(30);
    EXPECT_NEAR(node_->getPositionX(), 10, 1e-3f);
    EXPECT_NEAR(other->getPositionX(), 10, 1e-3f);
    EXPECT_EQ(log_, "cc");
}

} // namespace
} // namespace glimbo::testing
