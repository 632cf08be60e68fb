// The shared fixture of the UI toolkit tests: the headless GL context of the drawing tests, a fresh
// game world with the built content (pictures and fonts as the game loads them), a running scene,
// and helpers to run frames, tap and press back.
#pragma once

#include "tests/engine/render/GLTestFixture.h"

#include "engine/base/Clock.h"
#include "engine/base/Hook.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/GameApp.h"
#include "game/app/LayerBackStack.h"
#include "game/data/ConfigLoader.h"
#include "tests/support/TempDir.h"

namespace glimbo::testing {

class UiTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        GameApp::resetGameWorld();
        FileUtils::getInstance()->setContentRoot(GLIMBO_CONTENT_ROOT);
        FileUtils::getInstance()->setSearchPaths({"static", "kanu"});
        ConfigLoader::getInstance()->loadTextConfig();
        LayerBackStack::getInst();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        frames(1); // the scene is on stage
    }

    void TearDown() override {
        scene_.reset();
        GameApp::resetGameWorld();
        GLTest::TearDown();
    }

    // A save in a temporary folder, for the screens that read saved state.
    void openSave() { ASSERT_TRUE(KeyValueStore::getInstance()->open(save_.path())); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->drawScene(static_cast<float>(Clock::kFrameSeconds));
    }
    static void tap(Vec2 point) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        RefPtr<Touch> touch = makeRef<Touch>(1, point);
        touches->touchBegan(touch);
        touches->touchEnded(touch);
    }
    static void back() { Director::getInstance()->getKeypadDispatcher()->dispatchBack(); }

    RefPtr<Scene> scene_;
    test::TempDir save_;
    HookTokens hooks_; // what a test answers in place of the game
};

} // namespace glimbo::testing
