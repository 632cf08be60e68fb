// The world of the room bonus and voice tests: the profile fixture (save, tables, roster) with the
// built pictures, a running scene, a fixed seed, empty coin and fly lists, and helpers to run frames
// and tap the screen.
#pragma once

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/rooms/FlyManager.h"
#include "game/rooms/GoldBonusManager.h"
#include "tests/game/data/ProfileFixture.h"

#include <filesystem>

namespace glimbo::test {

class RoomBonusFixture : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        std::filesystem::create_symlink(std::filesystem::path(GLIMBO_CONTENT_ROOT) / "static",
                                        std::filesystem::path(content_.path()) / "static");
        Random::seed(2027);
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        frames(1);
    }

    void TearDown() override {
        scene_.reset();
        ProfileFixture::TearDown();
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->drawScene(static_cast<float>(Clock::kFrameSeconds));
    }
    static int framesFor(float seconds) { return static_cast<int>(seconds * 60 + 0.5f); }
    static void seconds(float s) { frames(framesFor(s)); }
    static void tap(Vec2 point) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        RefPtr<Touch> touch = makeRef<Touch>(1, point);
        touches->touchBegan(touch);
        touches->touchEnded(touch);
    }

    RefPtr<Scene> scene_;
};

} // namespace glimbo::test
