// The shared fixture of the UI toolkit tests: the headless GL context of the drawing tests, the
// built content (pictures and fonts as the game loads them), a running scene, a fresh back-key
// stack, and helpers to run frames, tap and press back.
#pragma once

#include "tests/engine/render/GLTestFixture.h"

#include "engine/base/Clock.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/LayerBackStack.h"
#include "game/data/ConfigLoader.h"

namespace glimbo::testing {

class UiTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        FileUtils::getInstance()->setContentRoot(GLIMBO_CONTENT_ROOT);
        FileUtils::getInstance()->setSearchPaths({"static", "kanu"});
        ConfigLoader::getInstance()->loadTextConfig();
        LayerBackStack::purgeInstance();
        LayerBackStack::getInst();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        frames(1); // the scene is on stage
    }

    void TearDown() override {
        scene_.reset();
        LayerBackStack::purgeInstance();
        BMFontConfiguration::purgeCache();
        GLTest::TearDown();
    }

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
};

} // namespace glimbo::testing
