// Property actions stepped by the director's frames: where the node is after n frames of 1/60 s.
#include "ActionTestSupport.h"

#include <cmath>
#include <functional>

namespace glimbo::testing {
namespace {

using IntervalActions = ActionTest;

// Steps property actions in frames of 1/60 s and compares the node with values worked out from the
// elapsed share of the duration. The rows of the timing table build an action, step it, read one
// property through a small function and check whether the action is over. The other tests cover
// what a table cannot show: the path between start and end, waiting off stage, several actions on
// one node, and actions that have no reverse. Unless a test moves the node, it starts at (100,
// 100), so relative moves add to 100.
struct TimingCase {
    const char* name;
    std::function<RefPtr<Action>()> make;
    int frames;
    std::function<float(const Node&)> read;
    float expected;
    bool finished;
};

// This and the next few functions are handed to the table as values, so that a row can name the
// property it checks.
float x(const Node& n) {
    return n.getPositionX();
}
float y(const Node& n) {
    return n.getPositionY();
}
float scaleX(const Node& n) {
    return n.getScaleX();
}
float scaleY(const Node& n) {
    return n.getScaleY();
}
float rotation(const Node& n) {
    return n.getRotation();
}
// Opacity is a whole number, so a quarter into FadeOut 255 * 0.75 = 191.25 reads as 191.
float opacity(const Node& n) {
    return n.getOpacity();
}

// The node starts at (100, 100), scale 1, rotation 0, opacity 255. `finished`: the action is over.
const TimingCase kTimings[] = {
    {"MoveBy half way",
     [] {
         // 30 of 60 frames are half of the move: 100 + 30 in x, and 100 - 15 = 85 for the row that
         // reads y.
         return MoveBy::create(1, {60, -30});
     },
     30, x, 130, false},
    {"MoveBy half way, y",
     [] {
         return MoveBy::create(1, {60, -30});
     },
     30, y, 85, false},
    {"MoveBy one frame",
     [] {
         return MoveBy::create(1, {60, 0});
     },
     1, x, 101, false},
    {"MoveBy lands exactly",
     [] {
         return MoveBy::create(1, {60, 0});
     },
     60, x, 160, true},
    {"MoveBy stays after its end",
     [] {
         // 30 frames more than the move lasts; an action still adding its offset after the end
         // would pass 160.
         return MoveBy::create(1, {60, 0});
     },
     90, x, 160, true},
    {"MoveTo a quarter",
     [] {
         // 30 frames are a quarter of 2 s, and the way to go is 20 - 100 = -80, so x is 100 - 20 =
         // 80.
         return MoveTo::create(2, {20, 0});
     },
     30, x, 80, false},
    {"MoveTo lands exactly",
     [] {
         return MoveTo::create(0.5f, {20, 0});
     },
     30, y, 0, true},
    {"ScaleTo half way", [] { return ScaleTo::create(1, 3); }, 30, scaleX, 2, false},
    {"ScaleTo x and y", [] { return ScaleTo::create(1, 2, 5); }, 60, scaleY, 5, true},
    {"ScaleBy x", [] { return ScaleBy::create(0.5f, 2, 4); }, 30, scaleX, 2, true},
    {"ScaleBy y", [] { return ScaleBy::create(0.5f, 2, 4); }, 30, scaleY, 4, true},
    {"RotateBy a quarter", [] { return RotateBy::create(2, 90); }, 30, rotation, 22.5f, false},
    {"RotateBy anticlockwise", [] { return RotateBy::create(1, -720); }, 60, rotation, -720, true},
    {"FadeOut a quarter rounds", [] { return FadeOut::create(1); }, 15, opacity, 191, false},
    {"FadeOut ends transparent", [] { return FadeOut::create(1); }, 60, opacity, 0, true},
    {"FadeTo", [] { return FadeTo::create(0.5f, 55); }, 30, opacity, 55, true},
    {"DelayTime changes nothing", [] { return DelayTime::create(0.5f); }, 30, x, 100, true},
    {"Speed doubles the pace",
     [] {
         // At double pace the 1 s move is over after 0.5 s, and the wrapper must count as finished
         // with it.
         return Speed::create(MoveBy::create(1, {60, 0}), 2);
     },
     30, x, 160, true},
};

TEST_F(IntervalActions, ReachTheirStateAfterFramesOfFrameTime) {
    for (const TimingCase& c : kTimings) {
        SCOPED_TRACE(c.name);
        // Puts the node back to its start values, since the previous row has moved, turned or
        // faded it.
        SetUp();
        node_->runAction(c.make());
        frames(c.frames);
        EXPECT_NEAR(c.read(*node_), c.expected, 1e-3f);
        EXPECT_EQ(node_->getNumberOfRunningActions(), c.finished ? 0u : 1u);
        TearDown();
    }
}

TEST_F(IntervalActions, FirstStepComesOnTheFrameAfterRunAction) {
    node_->runAction(MoveBy::create(1, {60, 0}));
    EXPECT_EQ(node_->getPositionX(), 100);
    frame();
    EXPECT_FLOAT_EQ(node_->getPositionX(), 101);
}

TEST_F(IntervalActions, NodeOffStageWaitsUntilItEnters) {
    RefPtr<Node> waiting = Node::create();
    waiting->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    EXPECT_EQ(waiting->getPositionX(), 0);
    scene_->addChild(waiting);
    // Counted from the moment of entering: half of the move is done, and the 10 frames of waiting
    // add nothing.
    frames(30);
    EXPECT_NEAR(waiting->getPositionX(), 30, 1e-3f);
    // Leaving the stage without cleanup pauses it again; coming back resumes where it was.
    waiting->removeFromParent(false);
    frames(10);
    EXPECT_NEAR(waiting->getPositionX(), 30, 1e-3f);
    scene_->addChild(waiting);
    frames(30);
    EXPECT_NEAR(waiting->getPositionX(), 60, 1e-3f);
}

// Angles are in degrees; halfWay lies between 0 and 360.
struct TurnCase {
    float from, to;
    float halfWay; // compared modulo a full turn
};

float wrap(float degrees) {
    // fmod keeps the sign of its first argument, so -180 stays -180 and needs a full turn added to
    // become 180.
    float r = std::fmod(degrees, 360.0f);
    return r < 0 ? r + 360 : r;
}

TEST_F(IntervalActions, RotateToTurnsTheShortWayAndEndsOnTheGoal) {
    // From 350 to 10 the turn goes up through 360, so the middle is 0. From 0 to 270 it goes down
    // by 90, so the middle is -45, or 315. Both 90 and -630 are the same direction, so nothing
    // turns.
    const TurnCase cases[] = {
        {350, 10, 0},  {10, 350, 0}, {0, 270, 315},  {-170, 170, 180},
        {720, 90, 45}, {45, 45, 45}, {90, -630, 90},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        node_->setRotation(c.from);
        node_->runAction(RotateTo::create(1, c.to));
        frames(30);
        // A rotation a hair below 0 would wrap to almost 360 and miss an expected 0. Adding 0.001
        // to both sides keeps it clear of that edge.
        EXPECT_NEAR(wrap(node_->getRotation() + 0.001f), c.halfWay + 0.001f, 1e-2f);
        frames(30);
        // The end is the goal as given, not an equal angle: from 90 to -630 the node must read
        // -630 even though it never turned.
        EXPECT_EQ(node_->getRotation(), c.to);
    }
}

TEST_F(IntervalActions, JumpsPeakAtTheirHeightMidHop) {
    node_->setPosition(0, 0);
    // Two hops in 1 s take 30 frames each, so the peaks are at frames 15 and 45 and the landing
    // between them is at frame 30, while x grows evenly.
    node_->runAction(JumpBy::create(1, {100, 0}, 50, 2));
    const Vec2 expected[] = {{25, 50}, {50, 0}, {75, 50}, {100, 0}}; // after each 15 frames
    for (Vec2 at : expected) {
        frames(15);
        EXPECT_NEAR(node_->getPositionX(), at.x, 1e-3f);
        EXPECT_NEAR(node_->getPositionY(), at.y, 1e-3f);
    }
    node_->runAction(JumpTo::create(0.5f, {10, 20}, 30, 1));
    frames(30);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node_->getPositionY(), 20);
    // A jump with zero hops is refused with a null result.
    EXPECT_FALSE(JumpBy::create(1, {}, 10, 0));
}

TEST_F(IntervalActions, BezierFollowsTheCubicAndItsReverseComesBack) {
    // The points are offsets from where the node starts, so the arc ends at (200, 100).
    RefPtr<BezierBy> arc = BezierBy::create(1, {{0, 100}, {100, 100}, {100, 0}});
    node_->runAction(arc);
    frames(30);
    // 3/8 of each control point plus 1/8 of the end: (0, 37.5) + (37.5, 37.5) + (12.5, 0).
    EXPECT_NEAR(node_->getPositionX(), 150, 1e-3f);
    // The middle offset is (50, 75), added to the start at (100, 100).
    EXPECT_NEAR(node_->getPositionY(), 175, 1e-3f);
    frames(30);
    node_->runAction(RefPtr<Action>(arc->reverse()));
    frames(30);
    EXPECT_NEAR(node_->getPositionX(), 150, 1e-3f); // the same middle, travelled the other way
    EXPECT_NEAR(node_->getPositionY(), 175, 1e-3f);
    frames(30);
    EXPECT_NEAR(node_->getPositionX(), 100, 1e-3f);
    EXPECT_NEAR(node_->getPositionY(), 100, 1e-3f);

    // Here the points are positions on the parent, not offsets, so the last one is where the node
    // ends.
    node_->runAction(BezierTo::create(0.5f, {{0, 0}, {0, 0}, {7, 9}}));
    frames(30);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 7);
    EXPECT_FLOAT_EQ(node_->getPositionY(), 9);
}

TEST_F(IntervalActions, MovesRunningSideBySideAddUp) {
    // Both actions write the position in the same frame, so each must add its own change instead
    // of setting an absolute place; otherwise the last writer would win.
    node_->runAction(Spawn::create(MoveBy::create(1, {100, 0}), JumpBy::create(1, {0, 0}, 40, 1)));
    frames(30);
    EXPECT_NEAR(node_->getPositionX(), 150, 1e-3f);
    EXPECT_NEAR(node_->getPositionY(), 140, 1e-3f);
    node_->setPositionY(0); // the game moving the node meanwhile shifts the path, it is not undone
    frames(30);
    EXPECT_NEAR(node_->getPositionX(), 200, 1e-3f);
    // In its second half the jump comes down by 40, now counted from the 0 set above.
    EXPECT_NEAR(node_->getPositionY(), -40, 1e-3f);
}

TEST_F(IntervalActions, TintsBlendAndClampEachChannel) {
    node_->runAction(TintTo::create(1, 0, 128, 255));
    frames(15);
    EXPECT_EQ(node_->getColor(), (Color3B{191, 223, 255})); // 255 - 255 / 4, 255 - 127 / 4
    frames(45);
    EXPECT_EQ(node_->getColor(), (Color3B{0, 128, 255}));

    node_->setColor({200, 200, 200});
    node_->runAction(TintBy::create(1, 100, -300, 10));
    frames(60);
    // 200 + 100 is held at 255 and 200 - 300 at 0, while the last channel has room for its 10.
    EXPECT_EQ(node_->getColor(), (Color3B{255, 0, 210}));
}

TEST_F(IntervalActions, BlinkTogglesAndGivesBackTheVisibilityItFound) {
    for (bool startVisible : {true, false}) {
        node_->setVisible(startVisible);
        // Two blinks in 1 s last 30 frames each, the first 15 of them hidden.
        node_->runAction(Blink::create(1, 2));
        // Each blink is half hidden, half shown: frames 10, 20, 40, 50 are 1/6, 1/3, 2/3, 5/6 through.
        const bool seen[] = {false, true, false, true};
        const int at[] = {10, 20, 40, 50};
        int done = 0;
        for (int i = 0; i < 4; ++i) {
            // The list holds frame numbers from the start, so only the difference to the last
            // check is stepped: 10, 10, 20, 10.
            frames(at[i] - done);
            done = at[i];
            EXPECT_EQ(node_->isVisible(), seen[i]) << "frame " << at[i];
        }
        frames(60 - done);
        // A node that was hidden at the start has to end hidden, although the blink's last phase
        // shows it.
        EXPECT_EQ(node_->isVisible(), startVisible);
    }
}

TEST_F(IntervalActions, ActionsWithoutAReverseSayNull) {
    // The rows return plain pointers that are merely compared with null, since the actions they
    // came from are gone by then. ScaleBy with factor 0 has no factor that undoes it, and one part
    // without a reverse leaves its whole sequence without one.
    const std::function<FiniteTimeAction*()> noReverse[] = {
        [] { return MoveTo::create(1, {})->reverse(); },
        [] { return RotateTo::create(1, 0)->reverse(); },
        [] { return ScaleTo::create(1, 2)->reverse(); },
        [] { return FadeTo::create(1, 0)->reverse(); },
        [] { return ScaleBy::create(1, 0)->reverse(); },
        [] { return Sequence::create(MoveBy::create(1, {}), MoveTo::create(1, {}))->reverse(); },
    };
    for (const auto& reverse : noReverse)
        EXPECT_EQ(reverse(), nullptr);
}

TEST_F(IntervalActions, TagsFindAndStopOneAction) {
    RefPtr<MoveBy> move = MoveBy::create(1, {60, 0});
    move->setTag(7);
    node_->runAction(move);
    // A second action without the tag shows that stopping by tag leaves its neighbours running:
    // the rotation reaches its full 60 while the move stays at half.
    node_->runAction(RotateBy::create(1, 60));
    EXPECT_EQ(node_->getActionByTag(7), move.get());
    frames(30);
    node_->stopActionByTag(7);
    EXPECT_EQ(node_->getActionByTag(7), nullptr);
    frames(30);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 130);
    EXPECT_FLOAT_EQ(node_->getRotation(), 60);
}

} // namespace
} // namespace glimbo::testing
