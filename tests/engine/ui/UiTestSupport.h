// A running scene and a finger for the scroll, table and edit-box tests: touches go through the
// director's touch dispatcher and frames advance at 1/60 s, as a player's would.
#pragma once

#include "../particle/ParticleTestSupport.h"
#include "../scene/SceneTestSupport.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"

namespace glimbo::test {

class UiTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        runFrames(1);
    }
    void TearDown() override {
        if (touch) up(touch->getLocation());
        scene.reset();
        DirectorTest::TearDown();
    }

    static TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }
    void down(Vec2 at) {
        touch = makeRef<Touch>(1, at);
        touches()->touchBegan(touch);
    }
    void move(Vec2 to) {
        touch->moveTo(to);
        touches()->touchMoved(touch);
    }
    void up(Vec2 at) {
        touch->moveTo(at);
        RefPtr<Touch> ending = std::move(touch);
        touches()->touchEnded(ending);
    }
    // Down at `from`, `steps` moves one frame apart to `to`, and up without resting.
    void fling(Vec2 from, Vec2 to, int steps) {
        down(from);
        for (int i = 1; i <= steps; ++i) {
            runFrames(1);
            move(Vec2::lerp(from, to, static_cast<float>(i) / steps));
        }
        up(to);
    }
    void tap(Vec2 at) {
        down(at);
        up(at);
    }

    RefPtr<Scene> scene;
    RefPtr<Touch> touch;
};

} // namespace glimbo::test
