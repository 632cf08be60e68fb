// The drum pad: the round hit test, the bounce, and the pad's sound through the sound manager.
#include "tests/engine/render/GLTestFixture.h"

#include "engine/action/ActionManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Touch.h"
#include "engine/storage/FileUtils.h"
#include "game/app/GameApp.h"
#include "game/sound/DrumsItem.h"
#include "game/sound/SoundManager.h"

namespace glimbo::testing {
namespace {

// A pad is built from a plain generated picture, put in a running scene and touched by calling its
// touch handler directly, without the touch dispatcher. The tests then read the effects from three
// places: the pad's layout, the number of sounds playing in the audio system, and the bounce
// action on the sprite. Drawing frames is what moves the bounce forward, so the scale is checked
// only after a counted number of them.
constexpr Vec2 kCentre{400, 500};

class DrumsItemTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The content root is shared by the whole process, so the old one is kept here and put
        // back in TearDown.
        oldRoot_ = FileUtils::getInstance()->getContentRoot();
        FileUtils::getInstance()->setContentRoot(GLIMBO_CONTENT_ROOT);
        GameApp::resetGameWorld();
        // The picture is cached under the name that create() is given below, so no image file is
        // needed.
        TextureCache::getInstance()->addImage(Image::create(100, 80, Color4B{200, 120, 90, 255}).get(), "pad");
        // A pad 1.5 times the 100 x 80 picture: 150 wide, so its round part reaches 0.95 x 75 from the
        // centre.
        pad_ = DrumsItem::create("pad", "static/game/g22/drum_kick.mp3", 1.5f);
        pad_->setPosition(kCentre);
        scene_ = Scene::create();
        scene_->addChild(pad_.get());
        Director::getInstance()->runWithScene(scene_.get());
        Director::getInstance()->drawScene(1.0f / 60);
    }
    void TearDown() override {
        GameApp::resetGameWorld();
        FileUtils::getInstance()->setContentRoot(oldRoot_);
        GLTest::TearDown();
    }
    bool touchAt(Vec2 offset) {
        RefPtr<Touch> touch = makeRef<Touch>(1, kCentre + offset);
        return pad_->onTouchBegan(touch.get());
    }

    RefPtr<DrumsItem> pad_;
    RefPtr<Scene> scene_;
    std::string oldRoot_;
};

TEST_F(DrumsItemTest, IsLaidOutAroundItsCentreAtTheGivenScale) {
    EXPECT_FLOAT_EQ(pad_->getContentSize().width, 150);
    EXPECT_FLOAT_EQ(pad_->getContentSize().height, 120);
    EXPECT_FALSE(pad_->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(pad_->getTouchPriority(), DrumsItem::kTouchPriority);
    EXPECT_FLOAT_EQ(pad_->getSprite()->getScale(), 1.5f);
    // The sprite sits in the middle of the 150 x 120 pad.
    EXPECT_EQ(pad_->getSprite()->getPosition(), Vec2(75, 60));
}

TEST_F(DrumsItemTest, ATouchInsideTheRoundPartPlaysAndOneInTheCornerDoesNot) {
    AudioSystem& system = *AudioSystem::getInstance();
    struct Case {
        Vec2 offset;
        bool plays;
    };
    // The radius is 0.95 x 75 = 71.25, so 70 plays and 72 does not. (0, -70) plays although the
    // picture ends 60 below the centre, while (-74, 59) lies inside the picture but about 95 away.
    // (55, 55) is about 78 away.
    for (Case c : {Case{{0, 0}, true}, Case{{70, 0}, true}, Case{{0, -70}, true}, Case{{72, 0}, false},
                   Case{{55, 55}, false}, Case{{-74, 59}, false}}) {
        // Without this, sounds from earlier cases would be counted in the next one.
        system.stopAll();
        EXPECT_EQ(touchAt(c.offset), c.plays) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(system.getPlayingCount(), c.plays ? 1 : 0) << c.offset.x << "," << c.offset.y;
    }
}

TEST_F(DrumsItemTest, ATapBouncesThePictureAndASecondTapRestartsTheBounce) {
    ASSERT_TRUE(touchAt({0, 0}));
    Sprite* sprite = pad_->getSprite();
    EXPECT_NE(sprite->getActionByTag(DrumsItem::kBounceTag), nullptr);
    for (int i = 0; i < 5; ++i)
        Director::getInstance()->drawScene(1.0f / 60); // 0.08 s: at the top
    EXPECT_NEAR(sprite->getScale(), 1.5f * 1.1f, 0.02f);
    ASSERT_TRUE(touchAt({10, 10}));
    // The second tap must replace the running bounce, as two at once would both set the scale.
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(sprite), 1u);
    for (int i = 0; i < 30; ++i)
        Director::getInstance()->drawScene(1.0f / 60);
    // Half a second later the scale is exactly 1.5 again, so the restarted bounce did not take the
    // enlarged size as its resting size.
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.5f);
    EXPECT_EQ(sprite->getActionByTag(DrumsItem::kBounceTag), nullptr);
}

} // namespace
} // namespace glimbo::testing
