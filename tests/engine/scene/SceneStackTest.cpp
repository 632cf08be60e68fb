// The director's scene stack: when changes happen, which hooks and cleanups each step runs, and
// the slide-in transitions (how long they take, where the incoming scene is, touches held back).
#include "engine/scene/Director.h"

#include "SceneTestSupport.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Transition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace glimbo {
namespace {

using Log = std::vector<std::string>;

// Each hook is logged after the Scene version of it has run, so the log gives the order in which
// the director drove its scenes. The log is held by raw pointer and must outlive the scene, since
// even the destructor writes to it. The fixture owns the log, and its TearDown resets the director
// while the log still exists.
class LogScene : public Scene {
public:
    static RefPtr<LogScene> create(const std::string& name, Log* log) {
        RefPtr<LogScene> scene(new LogScene(log));
        scene->setName(name);
        return scene;
    }
    ~LogScene() override { log_->push_back("delete " + getName()); }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back("enter " + getName());
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back("finish " + getName());
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        log_->push_back("start_exit " + getName());
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back("exit " + getName());
    }
    void cleanup() override {
        Scene::cleanup();
        log_->push_back("cleanup " + getName());
    }

private:
    explicit LogScene(Log* log) : log_(log) {}
    Log* log_;
};

// Counts the touches that reach it. The transition test puts one in each scene to tell which of
// them a tap gets to.
class TapLayer : public Layer {
public:
    static RefPtr<TapLayer> create() {
        RefPtr<TapLayer> layer(new TapLayer());
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(Touch*) override {
        ++taps;
        return true;
    }
    int taps = 0;
};

class SceneStackTest : public test::DirectorTest {
protected:
    Log log;
    Director* director = Director::getInstance();

    RefPtr<LogScene> scene(const std::string& name) { return LogScene::create(name, &log); }

    // Feeds the dispatcher directly, with no frame between the two calls. The touch is ended here
    // as well as begun, so the next tap can use id 1 again.
    void tap(Vec2 at = {100, 100}) {
        RefPtr<Touch> touch = makeRef<Touch>(1, at);
        director->getTouchDispatcher()->touchBegan(touch);
        director->getTouchDispatcher()->touchEnded(touch);
    }
};

// The stack changes at the call but the running scene does not: right after pushScene the count is
// already 2, while a goes on running until the frame is over.
TEST_F(SceneStackTest, RequestsTakeEffectAtTheFramesEnd) {
    auto a = scene("a"), b = scene("b");
    director->runWithScene(a);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    runFrames(1);
    EXPECT_EQ(director->getRunningScene(), a.get());

    director->pushScene(b);
    EXPECT_EQ(director->getRunningScene(), a.get());
    EXPECT_EQ(director->getSceneCount(), 2u);
    runFrames(1);
    EXPECT_EQ(director->getRunningScene(), b.get());

    director->popScene();
    EXPECT_EQ(director->getRunningScene(), b.get());
    runFrames(1);
    EXPECT_EQ(director->getRunningScene(), a.get());
}

// The timer of b exists before b is shown and must stay silent until then. The frame in which a
// asks for the change gives b no tick, and the frame after it gives the first.
TEST_F(SceneStackTest, ChangeAskedDuringAnUpdateShowsAfterThatFramesUpdates) {
    auto a = scene("a"), b = scene("b");
    int bTicks = 0;
    director->runWithScene(a);
    runFrames(1);
    b->schedule([&](float) { ++bTicks; }, "tick");
    // Interval, repeat and delay of 0 make this fire once, on the next frame.
    a->schedule([&](float) { director->replaceScene(b); }, "leave", 0, 0, 0);
    runFrames(1);
    EXPECT_EQ(director->getRunningScene(), b.get());
    EXPECT_EQ(bTicks, 0);
    runFrames(1);
    EXPECT_EQ(bTicks, 1);
}

struct StackCase {
    const char* name;
    std::vector<const char*> before; // pushed in order, the last one running
    // The extra scene shows up as "new" in the log. It is passed to each case, including those
    // that ignore it.
    std::function<void(Director*, Scene* extra)> change;
    // What is logged from the call of change to the end of the one frame that follows, deletions
    // included.
    Log expected;
    size_t expectedCount;
    const char* expectedRunning;
};

class StackStepTest : public SceneStackTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(StackStepTest, HooksAndCleanupOfEachStep) {
    const StackCase& c = GetParam();
    std::vector<RefPtr<LogScene>> scenes;
    for (const char* name : c.before) {
        scenes.push_back(scene(name));
        director->pushScene(scenes.back());
        // A frame after each push lets that scene enter before the next one covers it.
        runFrames(1);
    }
    auto extra = scene("new");
    scenes.clear(); // the director alone holds them now
    log.clear();
    c.change(director, extra);
    // The test gives up its own reference before the frame. A scene the director did not take dies
    // right here, which is why "delete new" comes ahead of "start_exit b" in the pop case.
    extra.reset();
    runFrames(1);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(director->getSceneCount(), c.expectedCount);
    // Stops the test here on null, because the next line dereferences the running scene.
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getRunningScene()->getName(), c.expectedRunning);
}

// A popped or replaced running scene is cleaned up before the next one enters, but deleted after
// that one has finished entering, so it stays alive through the switch. Popping to the root from
// a, b, c treats the two upper scenes differently: b is not running, so it is cleaned up and
// deleted at the call without exit hooks, while c goes through its full exit during the frame.
INSTANTIATE_TEST_SUITE_P(
    Director, StackStepTest,
    ::testing::Values(
        StackCase{"push_keeps_the_lower_scene",
                  {"a"},
                  [](Director* d, Scene* s) { d->pushScene(s); },
                  {"start_exit a", "exit a", "enter new", "finish new"},
                  2,
                  "new"},
        StackCase{"pop_cleans_up_the_top",
                  {"a", "b"},
                  [](Director* d, Scene*) { d->popScene(); },
                  {"delete new", "start_exit b", "exit b", "cleanup b", "enter a", "finish a", "delete b"},
                  1,
                  "a"},
        StackCase{"replace_cleans_up_the_old",
                  {"a", "b"},
                  [](Director* d, Scene* s) { d->replaceScene(s); },
                  {"start_exit b", "exit b", "cleanup b", "enter new", "finish new", "delete b"},
                  2,
                  "new"},
        StackCase{"pop_to_root_cleans_up_every_scene_above",
                  {"a", "b", "c"},
                  [](Director* d, Scene*) { d->popToRootScene(); },
                  {"cleanup b", "delete b", "delete new", "start_exit c", "exit c", "cleanup c", "enter a",
                   "finish a", "delete c"},
                  1,
                  "a"},
        StackCase{"push_then_pop_in_one_frame_leaves_the_scene_alone",
                  {"a"},
                  [](Director* d, Scene* s) {
                      // Both requests fall before the frame, so a stays the running scene and gets
                      // no exit or enter. The new scene never entered, and it is deleted without a
                      // cleanup.
                      d->pushScene(s);
                      d->popScene();
                  },
                  {"delete new"},
                  1,
                  "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneStackTest, PushedOverSceneKeepsItsCallbacksForWhenItShowsAgain) {
    auto a = scene("a");
    int ticks = 0;
    director->runWithScene(a);
    a->schedule([&](float) { ++ticks; }, "tick");
    runFrames(2);
    director->pushScene(scene("b"));
    // The first scene ticks in its very first frame, so two ticks are counted by now. The first of
    // these three frames adds the third before b takes over at its end, and the other two add
    // none.
    runFrames(3);
    EXPECT_EQ(ticks, 3) << "paused once the pushed scene shows";
    director->popScene();
    runFrames(2); // the first of these frames only brings it back
    EXPECT_EQ(ticks, 4);
}

TEST_F(SceneStackTest, PoppingTheOnlySceneEndsIt) {
    {
        // This reference has to end with the block. If the test still held the scene, "delete a"
        // could not appear in the log checked below.
        auto a = scene("a");
        director->runWithScene(a);
    }
    runFrames(1);
    log.clear();
    director->popScene();
    runFrames(1);
    EXPECT_EQ(director->getSceneCount(), 0u);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(log, (Log{"start_exit a", "exit a", "cleanup a", "delete a"}));
    director->popScene(); // nothing left: only a warning
    runFrames(1);
    EXPECT_EQ(director->getRunningScene(), nullptr);
}

// ---- transitions -----------------------------------------------------------------------------

struct TransitionCase {
    float duration;
    int expectedFrames;
};

class PopTransitionTest : public SceneStackTest, public ::testing::WithParamInterface<TransitionCase> {};

// The first frame after the request makes the transition itself the running scene, with the lower
// scene entered but placed one screen width to the right. Later frames move it left until the
// transition hands over to it, and by then the upper scene has had its exit and cleanup.
TEST_P(PopTransitionTest, LowerSceneSlidesInFromTheRight) {
    const TransitionCase& c = GetParam();
    auto lower = scene("lower"), upper = scene("upper");
    auto lowerLayer = TapLayer::create(), upperLayer = TapLayer::create();
    lower->addChild(lowerLayer);
    upper->addChild(upperLayer);
    director->runWithScene(lower);
    runFrames(1);
    director->pushScene(upper);
    runFrames(1);
    ASSERT_EQ(director->getRunningScene(), upper.get());

    auto transition = TransitionMoveInR::create(c.duration, lower);
    director->popSceneWithTransition(transition);
    // Drops the hooks of the setup, in which the lower scene already entered once, so the counts
    // of 1 below cover the transition alone.
    log.clear();
    runFrames(1);
    ASSERT_EQ(director->getRunningScene(), transition.get());
    EXPECT_EQ(log, (Log{"start_exit upper", "enter lower"}));
    const float width = director->getWinSize().width;
    EXPECT_FLOAT_EQ(lower->getPositionX(), width);

    std::vector<float> xs;
    int frames = 0;
    // The limit of 1000 turns a transition that never ends into a failed frame count instead of an
    // endless loop.
    while (director->getRunningScene() != lower.get() && frames < 1000) {
        tap();
        runFrames(1);
        ++frames;
        xs.push_back(lower->getPositionX());
    }
    EXPECT_EQ(frames, c.expectedFrames);
    EXPECT_EQ(lowerLayer->taps, 0) << "no touches while the transition plays";
    EXPECT_EQ(upperLayer->taps, 0);
    // The last sample is left out because the scene has arrived at 0 by then, which would fail the
    // check for a position above 0.
    for (size_t i = 1; i + 1 < xs.size(); ++i) {
        EXPECT_LT(xs[i], xs[i - 1]) << "frame " << i;
        EXPECT_GT(xs[i], 0);
    }
    if (xs.size() >= 4) {
        // Sample i is taken after i + 1 frames. With 12 samples this reads index 5, the position
        // after 6 of the 12 frames.
        EXPECT_LT(xs[xs.size() / 2 - 1], width / 2) << "decelerates: more than half the way at half the time";
    }

    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(lower->getPosition(), Vec2(0, 0));
    EXPECT_EQ(upper->getPosition(), Vec2(0, 0));
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter lower"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "finish lower"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "exit upper"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "cleanup upper"), 1);
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
    tap();
    EXPECT_EQ(lowerLayer->taps, 1);
    EXPECT_EQ(upperLayer->taps, 0);
}

// The expected frames are the duration times 60, so 0.2 s gives 12. A duration of zero still plays
// for one frame after the one that starts it.
INSTANTIATE_TEST_SUITE_P(Director, PopTransitionTest,
                         ::testing::Values(TransitionCase{0.2f, 12}, TransitionCase{0.3f, 18},
                                           TransitionCase{0.5f, 30}, TransitionCase{1.0f, 60},
                                           TransitionCase{0.0f, 1}),
                         [](const auto& info) {
                             // The frame count is the whole test name, so two cases with the same
                             // count would clash, as GoogleTest requires unique names within a
                             // suite.
                             return "frames_" + std::to_string(info.param.expectedFrames);
                         });

TEST_F(SceneStackTest, PushWithATransitionKeepsTheLowerSceneForThePop) {
    auto lower = scene("lower"), upper = scene("upper");
    int lowerTicks = 0;
    director->runWithScene(lower);
    lower->schedule([&](float) { ++lowerTicks; }, "tick");
    runFrames(1);
    director->pushScene(TransitionMoveInR::create(0.2f, upper));
    // One frame starts the transition and 12 more play its 0.2 s.
    runFrames(13);
    ASSERT_EQ(director->getRunningScene(), upper.get());
    EXPECT_EQ(director->getSceneCount(), 2u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "exit lower"), 1);
    // A covered scene exits but is not cleaned up, and its timer ticks again after the pop.
    EXPECT_EQ(std::count(log.begin(), log.end(), "cleanup lower"), 0);
    int ticksWhileCovered = lowerTicks;
    runFrames(5);
    EXPECT_EQ(lowerTicks, ticksWhileCovered);

    director->popScene();
    // The first frame brings the lower scene back after that frame's updates, so just the second
    // one ticks it.
    runFrames(2);
    EXPECT_EQ(director->getRunningScene(), lower.get());
    EXPECT_EQ(lowerTicks, ticksWhileCovered + 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "cleanup upper"), 1);
}

} // namespace
} // namespace glimbo
