/*
 * The fixture's tests run against the process-wide director, back stack, scene list and touch
 * blockers: they make a change, draw frames of 1/60 s by hand and then look at what is in force,
 * since timers run and scene changes land as frames are drawn. The script tests need no director:
 * a text is parsed into commands, and stepping it once a frame drives a target that records what
 * it is told. A script is parsed before it is stepped, and a refused text leaves an error naming
 * the line.
 */
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/app/InputScript.h"
#include "game/app/LayerBackStack.h"
#include "game/app/PreventMultipleTouch.h"
#include "game/app/SceneManager.h"
#include "tests/engine/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

namespace glimbo {
namespace {

// The stack, the managers and the director are shared by all these tests, so each one starts and
// ends with a reset.
class AppFrameTest : public ::testing::Test {
protected:
    void SetUp() override { GameApp::resetGameWorld(); }
    void TearDown() override { GameApp::resetGameWorld(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->drawScene(1.0f / 60.0f);
    }
    void pressBack() { Director::getInstance()->getKeypadDispatcher()->dispatchBack(); }
};

struct Screen : LayerBackStackDelegate {
    int presses = 0;
    void onBackButtonPressed() override { ++presses; }
};

TEST_F(AppFrameTest, TheBackKeyReachesOnlyTheTopScreen) {
    LayerBackStack* stack = LayerBackStack::getInst();
    Screen house, shop;
    pressBack(); // nothing open: ignored
    stack->push(&house);
    stack->push(&shop);
    pressBack();
    EXPECT_EQ(shop.presses, 1);
    EXPECT_EQ(house.presses, 0);
    stack->remove(&shop);
    stack->remove(&shop); // not there any more: no effect
    pressBack();
    EXPECT_EQ(house.presses, 1);
    // shop has already been removed, so it is house that goes.
    shop.onClosed(); // pops the top, whoever it is
    EXPECT_EQ(stack->size(), 0u);
}

TEST_F(AppFrameTest, ATimedDisableEndsWithWhatWasInForceBeforeIt) {
    LayerBackStack* stack = LayerBackStack::getInst();
    Screen top;
    stack->push(&top);

    // 12 frames are 0.2 s, still inside the window; the 13th reaches 0.217 s and ends it.
    stack->setDisable(true, 0.21f);
    pressBack();
    frames(12); // 0.2 s
    pressBack();
    EXPECT_EQ(top.presses, 0);
    frames(1);
    pressBack();
    EXPECT_EQ(top.presses, 1);

    // Two overlapping timed disables end enabled, not stuck.
    stack->setDisable(true, 0.21f);
    frames(6);
    // This one starts at 0.1 s, while the first still disables the key. It must not take that
    // state for the one to restore, or the stack would stay disabled; both are over by 0.31 s,
    // well inside the 30 frames.
    stack->setDisable(true, 0.21f);
    frames(30);
    EXPECT_FALSE(stack->isDisable());

    // An explicit disable inside the window (a modal wait) stays until it is lifted.
    stack->setDisable(true, 0.21f);
    stack->setDisable(true);
    // The timed disable runs out here, yet the untimed one given after it holds.
    frames(30);
    EXPECT_TRUE(stack->isDisable());
    stack->setDisable(false);
    pressBack();
    EXPECT_EQ(top.presses, 2);
}

TEST_F(AppFrameTest, TheSceneListMirrorsPushesAndKeepsItsRoot) {
    SceneManager* scenes = SceneManager::getIns();
    Director* director = Director::getInstance();
    auto loading = Scene::create();
    director->runWithScene(loading);
    // A change of scene takes effect when a frame is drawn, so one is drawn after each change
    // before the running scene is checked.
    frames(1);

    auto house = Scene::create();
    scenes->replace(house); // from the loading scene, which never went through the list
    frames(1);
    EXPECT_EQ(director->getRunningScene(), house.get());
    EXPECT_EQ(scenes->getScenes(), std::vector<Scene*>{house.get()});
    EXPECT_EQ(director->getSceneCount(), 1u); // the loading scene is gone

    scenes->pop(); // the root stays
    frames(1);
    EXPECT_EQ(director->getRunningScene(), house.get());

    auto shop = Scene::create();
    scenes->push(shop);
    frames(1);
    EXPECT_EQ(scenes->getPerviousScene(), house.get());
    auto game = Scene::create();
    // Replaces the top alone: shop goes and house stays beneath. getPerviousScene returns the
    // scene under the top, or null when only the root is left.
    scenes->replace(game);
    frames(1);
    EXPECT_EQ(scenes->getScenes(), (std::vector<Scene*>{house.get(), game.get()}));
    scenes->pop();
    frames(1);
    EXPECT_EQ(director->getRunningScene(), house.get());
    EXPECT_EQ(scenes->getPerviousScene(), nullptr);
}

struct Recorder : TouchDelegate {
    int began = 0;
    bool onTouchBegan(Touch*) override { return ++began, true; }
};

TEST_F(AppFrameTest, ATouchBlockerSwallowsInsideItsRectangleAndCanBeSwitchedOff) {
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    frames(1);
    // Lower priority numbers are asked first, so the blocker at -9999 sees a touch before the
    // recorder at -128. Its 100 by 100 area holds (60, 60) but not (200, 200).
    auto blocker = PreventMultipleTouch::create(Size(100, 100), -9999, true);
    blocker->setPosition(50, 50);
    scene->addChild(blocker);
    Recorder below;
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    touches->addTargetedDelegate(&below, -128, true);

    auto touchAt = [touches](Vec2 p) {
        auto touch = makeRef<Touch>(0, p);
        touches->touchBegan(touch);
        touches->touchEnded(touch);
    };
    touchAt({60, 60});
    EXPECT_EQ(below.began, 0);
    touchAt({200, 200});
    EXPECT_EQ(below.began, 1);

    EXPECT_EQ(PreventMultipleTouchManager::getIns()->size(), 1u);
    PreventMultipleTouchManager::getIns()->setPreventTouchEnable(false);
    touchAt({60, 60});
    EXPECT_EQ(below.began, 2);
    // The recorder is a local; the dispatcher outlives it and must let go of its address first.
    touches->removeDelegate(&below);
    // The blocker leaves the manager's list when it is destroyed, and for that both references
    // have to go: the scene's and the local one.
    scene->removeChild(blocker);
    blocker.reset();
    EXPECT_EQ(PreventMultipleTouchManager::getIns()->size(), 0u);
}

struct ScriptLog : InputScript::Target {
    std::vector<std::string> events;
    int frame = 0;
    // Stamps each event with the frame, which the test's loop advances, so the list shows both
    // order and timing.
    void note(const std::string& what) { events.push_back(std::to_string(frame) + " " + what); }
    static std::string at(Vec2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
    void touchDown(Vec2 p) override { note("down " + at(p)); }
    void touchMove(Vec2 p) override { note("move " + at(p)); }
    void touchUp(Vec2 p) override { note("up " + at(p)); }
    void backKey() override { note("back"); }
    void enterBackground() override { note("background"); }
    void enterForeground() override { note("foreground"); }
    void tilt(float x, float, float) override { note("tilt " + std::to_string(int(x))); }
    void advanceClock(double minutes) override { note("clock " + std::to_string(int(minutes))); }
    void hostAnswer(int command, const std::string& text) override {
        note("host " + std::to_string(command) + " " + text);
    }
    void screenshot(const std::string& path) override { note("shot " + path); }
};

// The tap goes down on frame 0 and up on 1, and the wait of 2 puts the drag at 3. Its 30 px over 3
// frames are moves of 10, with the finger lifted on the frame of the last move. The commands after
// it take no frames, so they all happen on 6. quit makes step return false, so the final tap is
// not played.
TEST(InputScriptTest, PlaysCommandsOnTheirFrames) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("# a short visit\n"
                             "tap 100 200\n"
                             "wait 2   # let it settle\n"
                             "drag 0 0 30 0 3\n"
                             "back\nbackground\nclock +90\nforeground\n"
                             "host 2 {\"result\": 1}\n"
                             "screenshot out/shot.png\n"
                             "quit\n"
                             "tap 1 1\n",
                             error))
        << error;
    ScriptLog log;
    while (script.step(log))
        ++log.frame;
    std::vector<std::string> expected = {
        "0 down 100,200",      "1 up 100,200", "3 down 0,0",   "4 move 10,0",
        "5 move 20,0",         "6 move 30,0",  "6 up 30,0",    "6 back",
        "6 background",        "6 clock 90",   "6 foreground", "6 host 2 {\"result\": 1}",
        "6 shot out/shot.png",
    };
    EXPECT_EQ(log.events, expected);
}

// Lines are counted from 1, blank ones included. nan and inf are not accepted as numbers at all,
// while 1e300 is a number but too large, so the messages differ. Control bytes are shown as '?'.
TEST(InputScriptTest, RefusesABadLineNamingIt) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait 3\njump 1 2\n", "line 2: unknown command 'jump'"},
        {"tap 10\n", "line 1: 'tap' wants 2 numbers"},
        {"tap 10 x\n", "line 1: 'tap' wants 2 numbers"},
        {"back now\n", "line 1: unexpected 'now'"},
        {"wait -5\n", "line 1: a frame count cannot be negative"},
        {"\n\nscreenshot\n", "line 3: 'screenshot' wants a file name"},
        // Numbers the frame counters and the host's command numbers cannot hold.
        {"wait nan\n", "line 1: 'wait' wants 1 numbers"},
        {"tap inf 2\n", "line 1: 'tap' wants 2 numbers"},
        {"wait 1e300\n", "line 1: a frame count above a billion"},
        {"drag 0 0 1 1 1e19\n", "line 1: a frame count above a billion"},
        {"host 1e20 True\n", "line 1: no host command has the number 1e20"},
        // What reaches the log and the terminal of a hostile line: printable, and short.
        {"\x1b]0;owned\x07\n", "line 1: unknown command '?]0;owned?'"},
        {"back \x1b[2J\n", "line 1: unexpected '?[2J'"},
    };
    for (const auto& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    InputScript script;
    std::string error;
    // Ten million letters go in, and 40 with three dots come out: the message quotes only the
    // start of the word.
    EXPECT_FALSE(script.parse(std::string(10'000'000, 'w') + "\n", error));
    EXPECT_EQ(error, "line 1: unknown command '" + std::string(40, 'w') + "...'");
}

TEST(InputScriptTest, AFolderOrAMissingFileIsNoScript) {
    test::TempDir dir;
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.load(dir.path(), error));
    EXPECT_EQ(error, "the script " + dir.path() + " is a folder, not a file of commands");
    EXPECT_FALSE(script.load(dir / "missing.txt", error));
    // The / binds tighter than the +, so the path is joined before it is added to the message.
    EXPECT_EQ(error, "cannot read the script " + dir / "missing.txt");
    test::putFile(dir / "empty.txt", "");
    EXPECT_TRUE(script.load(dir / "empty.txt", error)) << "an empty script is a script that does nothing";
}

} // namespace
} // namespace glimbo
