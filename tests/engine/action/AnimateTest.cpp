// Frame animations: each picture in turn for its slice of the time, the last one held at the end or the
// first picture given back, cycling under RepeatForever, and a missing picture left out.
#include "tests/engine/render/GLTestFixture.h"

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"

namespace glimbo::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Puts one sprite where a single pixel tells which picture it shows, so the tests can check what
// is drawn rather than the sprite's state.
class AnimateTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Three flat pictures, red, green and blue, and a white one the sprite starts with.
        const std::pair<const char*, Color4B> pictures[] = {{"red.png", {255, 0, 0, 255}},
                                                            {"green.png", {0, 255, 0, 255}},
                                                            {"blue.png", {0, 0, 255, 255}},
                                                            {"white.png", {255, 255, 255, 255}}};
        // The pictures are made in memory and cached under file names, so that sprites and
        // animations can ask for them by name without files on disk.
        for (const auto& [name, colour] : pictures)
            TextureCache::getInstance()->addImage(Image::create(4, 4, colour), name);
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        sprite_ = Sprite::create("white.png");
        // Enlarges the 4 by 4 picture to 160 by 160 around the point that shown() reads, well away
        // from its edges.
        sprite_->setScale(40);
        sprite_->setPosition(360, 640);
        scene_->addChild(sprite_);
        frames(1);
    }
    void TearDown() override {
        // The test's own references are dropped before the base class takes its part down.
        sprite_.reset();
        scene_.reset();
        GLTest::TearDown();
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i)
            Director::getInstance()->drawScene(kFrame);
    }
    // Draws the scene anew and reads the sprite's place. The tests leave this drawing out of their
    // frame counts, so it must not move the actions on.
    Color4B shown() { return designPixel(*drawFrame(scene_.get()), {360, 640}); }
    // At 0.1 s a picture lasts 6 frames and the whole run 18.
    RefPtr<FrameAnimation> colours(bool restore = false) {
        return FrameAnimation::createWithFiles({"red.png", "green.png", "blue.png"}, 0.1f, restore);
    }

    RefPtr<Scene> scene_;
    RefPtr<Sprite> sprite_;
};

TEST_F(AnimateTest, EachPictureShowsForItsSliceAndTheLastStays) {
    RefPtr<FrameAnimation> animation = colours();
    ASSERT_EQ(animation->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    sprite_->runAction(Animate::create(animation.get()));
    struct Moment {
        int frames; // more frames of 1/60 s
        Color4B colour;
    };
    // The checks fall after 1, 6, 7, 13 and 43 frames. Frame 6 is at 0.1 s, the edge of the first
    // slice, and is still expected to be red; 7 is in the green slice, 13 in the blue, and 43 long
    // past the end.
    const Moment moments[] = {{1, {255, 0, 0, 255}},
                              {5, {255, 0, 0, 255}},
                              {1, {0, 255, 0, 255}},
                              {6, {0, 0, 255, 255}},
                              {30, {0, 0, 255, 255}}};
    int elapsed = 0;
    for (const Moment& moment : moments) {
        frames(moment.frames);
        elapsed += moment.frames;
        EXPECT_TRUE(near(shown(), moment.colour)) << "after " << elapsed << " frames";
    }
    // The action is gone by now, so the blue picture stays without anything holding it.
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, ARestoringAnimationGivesTheFirstPictureBackWhenItEndsOrIsStopped) {
    sprite_->runAction(Animate::create(colours(true).get()));
    // 10 frames are 0.167 s, inside green's slice; the next 20 bring it to 0.5 s, past the end at
    // 0.3 s.
    frames(10);
    EXPECT_TRUE(near(shown(), {0, 255, 0, 255}));
    frames(20);
    EXPECT_TRUE(near(shown(), {255, 255, 255, 255})) << "ended";

    sprite_->runAction(Animate::create(colours(true).get()));
    frames(3);
    EXPECT_TRUE(near(shown(), {255, 0, 0, 255}));
    // No frame runs between the stop and the check, so stopping must itself put the white picture
    // back, not wait for the next update.
    sprite_->stopAllActions();
    EXPECT_TRUE(near(shown(), {255, 255, 255, 255})) << "stopped";
}

TEST_F(AnimateTest, RepeatedForeverItCyclesAndAMissingPictureIsLeftOut) {
    RefPtr<FrameAnimation> animation =
        FrameAnimation::createWithFiles({"red.png", "nowhere.png", "blue.png"}, 0.1f);
    // The two pictures left keep 0.1 s each, so a round takes 0.2 s, or 12 frames.
    EXPECT_EQ(animation->getFrames().size(), 2u);
    EXPECT_TRUE(logged("nowhere.png"));
    sprite_->runAction(RepeatForever::create(Animate::create(animation.get())));
    // 8 frames are 0.133 s, in blue's slice. With 6 more it is 0.233 s, which is 0.033 s into the
    // second round and red again.
    frames(8);
    EXPECT_TRUE(near(shown(), {0, 0, 255, 255}));
    frames(6);
    EXPECT_TRUE(near(shown(), {255, 0, 0, 255})) << "round again";
}

} // namespace
} // namespace glimbo::testing
