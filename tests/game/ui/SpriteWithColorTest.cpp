// Colour-adjusted sprites on real GL pixels: the hue turn, grey, light-up, fading, the brightness
// action and the rebuild of the programs.
#include "tests/engine/render/GLTestFixture.h"

#include "engine/action/ActionManager.h"
#include "engine/scene/Layer.h"
#include "game/ui/BrightTo.h"
#include "game/ui/SpriteWithColor.h"
#include "game/ui/SpriteWithColorReloadObj.h"

#include <cmath>
#include <numbers>

namespace glimbo::testing {
namespace {

// A 40 by 40 picture at scale 4 covers x 280 to 440 and y 560 to 720 around this point, so samples
// can be taken well inside its edges.
constexpr Vec2 kCentre{360, 640};

class SpriteWithColorTest : public GLTest {
protected:
    // A 40 x 40 picture of one colour, shown 4 times larger at the centre of the screen.
    RefPtr<SpriteWithColor> colouredSprite(Color4B colour) {
        RefPtr<Image> image = Image::create(40, 40, colour);
        // Textures are cached under their key, so two pictures with one key could be mixed up. The
        // counter keeps the keys apart within a test; gtest builds a new fixture for the next
        // test, where it starts at 0 again.
        std::string key = "colour" + std::to_string(keys_++);
        RefPtr<SpriteWithColor> sprite =
            SpriteWithColor::create(TextureCache::getInstance()->addImage(image, key));
        sprite->setPosition(kCentre);
        sprite->setScale(4);
        return sprite;
    }
    // Draws the node over a flat background and reads one pixel back. The layer is added first so
    // that it lies underneath. The default black adds nothing to the blend, so the result is what
    // the node itself contributes. Taking a Node lets a parent with the sprite below it be
    // measured the same way.
    Color4B drawnAtCentre(Node* sprite, Color4B background = {0, 0, 0, 255}) {
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(LayerColor::create(background));
        scene->addChild(sprite);
        return designPixel(*drawFrame(scene), kCentre);
    }
    // Turns a level from 0 to 1 into a byte. Values outside the range are clamped before scaling,
    // since the cast would otherwise wrap, and the rest is rounded to the nearest step: 0.5 gives
    // 127.5 and so 128.
    static uint8_t channel(double value) {
        return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    }

    int keys_ = 0;
};

TEST(HueRotationMatrix, IsTheIdentityAtZeroAndTurnsRedTowardsGreen) {
    std::array<float, 9> identity = hueRotationMatrix(0);
    // The nine values are a 3 by 3 matrix, row after row, so the diagonal lies at indices 0, 4 and
    // 8, where i % 4 is 0.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(identity[i], i % 4 == 0 ? 1.0f : 0.0f, 1e-5f) << i;

    // Red as a row vector times H is H's first row.
    std::array<float, 9> quarter = hueRotationMatrix(static_cast<float>(std::numbers::pi / 2));
    // A quarter turn about the grey axis gives 1/3 on the diagonal and 1/3 plus or minus 1/sqrt(3)
    // beside it: 0.333 + 0.577 is about 0.911, and 0.333 - 0.577 is -0.244.
    EXPECT_NEAR(quarter[0], 0.333f, 2e-3f);
    EXPECT_NEAR(quarter[1], 0.911f, 2e-3f);
    EXPECT_NEAR(quarter[2], -0.244f, 2e-3f);
}

TEST(HueRotationMatrix, KeepsGreyAtEveryAngle) {
    for (float angle : {0.3f, 1.0f, 2.5f, -1.2f, 3.14159f}) {
        std::array<float, 9> h = hueRotationMatrix(angle);
        // A grey (g, g, g) as a row vector comes out as g times the sum of each column, so grey
        // survives exactly when the columns sum to 1.
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(h[col] + h[3 + col] + h[6 + col], 1.0f, 1e-4f) << angle;
    }
}

TEST_F(SpriteWithColorTest, ANewSpriteDrawsItsPictureUnchanged) {
    RefPtr<SpriteWithColor> sprite = colouredSprite({200, 120, 40, 255});
    // Hue 0, saturation 1 and brightness 0 are the neutral values. The picture has three different
    // channels, so a swap between them would show as well.
    EXPECT_EQ(sprite->getHue(), 0);
    EXPECT_EQ(sprite->getSaturation(), 1);
    EXPECT_EQ(sprite->getBrightness(), 0);
    ASSERT_NE(sprite->getShaderProgram(), nullptr);
    EXPECT_TRUE(near(drawnAtCentre(sprite), {200, 120, 40, 255}));
}

TEST_F(SpriteWithColorTest, HueTurnsColoursAndLeavesGrey) {
    struct Case {
        Color4B picture;
        float hue;
        Color4B expected;
    };
    const Case cases[] = {
        // (0.333, 0.911, -0.244) before clamping.
        {{255, 0, 0, 255}, static_cast<float>(std::numbers::pi / 2), {85, 232, 0, 255}},
        // A half turn sends red to its complement's side: (-0.333, 0.667, 0.667).
        {{255, 0, 0, 255}, static_cast<float>(std::numbers::pi), {0, 170, 170, 255}},
        {{128, 128, 128, 255}, 1.0f, {128, 128, 128, 255}},
        {{128, 128, 128, 255}, -2.2f, {128, 128, 128, 255}},
    };
    // The matrix rows scaled to bytes give the expected colours: 0.333 * 255 is 85, 0.911 * 255 is
    // 232, and the negative blue is clamped to 0. The tolerance of 3 leaves room for rounding in
    // the shader and the frame.
    for (const Case& c : cases) {
        RefPtr<SpriteWithColor> sprite = colouredSprite(c.picture);
        sprite->setHue(c.hue);
        EXPECT_TRUE(near(drawnAtCentre(sprite), c.expected, 3)) << "hue " << c.hue;
    }
}

TEST_F(SpriteWithColorTest, SaturationZeroIsGreyOfTheWeightedLevelAndAboveOneStrengthens) {
    const Color4B picture{200, 100, 50, 255};
    double r = 200 / 255.0, g = 100 / 255.0, b = 50 / 255.0;
    // The grey level is the root of the weighted squares, not a plain weighted mean. For (200,
    // 100, 50) it is about 0.528, which is 135 as a byte.
    double level = std::sqrt(0.299 * r * r + 0.587 * g * g + 0.114 * b * b);

    RefPtr<SpriteWithColor> grey = colouredSprite(picture);
    grey->setSaturation(0);
    uint8_t l = channel(level);
    EXPECT_TRUE(near(drawnAtCentre(grey), {l, l, l, 255}));

    RefPtr<SpriteWithColor> strong = colouredSprite(picture);
    strong->setSaturation(1.5f);
    // Saturation moves each channel away from the grey level by the given factor. At 1.5 the
    // picture becomes about (233, 83, 8): red lies above the level and rises, while green and blue
    // lie below it and fall.
    auto boost = [level](double c) { return channel(level + (c - level) * 1.5); };
    EXPECT_TRUE(near(drawnAtCentre(strong), {boost(r), boost(g), boost(b), 255}));
}

TEST_F(SpriteWithColorTest, BrightnessOneWhitensOpaquePixelsOnly) {
    // Left half opaque blue, right half fully transparent.
    RefPtr<Image> image = Image::create(40, 40, {30, 60, 200, 255});
    // Columns 20 to 39 become clear. On screen the picture starts at x 280 and each of its pixels
    // is 4 wide, so x 300 reads column 5, which is opaque, and x 420 reads column 35, which is
    // clear.
    image->fillRect(20, 0, 20, 40, {0, 0, 0, 0});
    RefPtr<SpriteWithColor> sprite =
        SpriteWithColor::create(TextureCache::getInstance()->addImage(image, "halfclear"));
    sprite->setPosition(kCentre);
    sprite->setScale(4);
    sprite->setBrightness(1);

    RefPtr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create({40, 90, 40, 255}));
    scene->addChild(sprite);
    RefPtr<Image> frame = drawFrame(scene);
    EXPECT_TRUE(near(designPixel(*frame, {300, 640}), {255, 255, 255, 255}));
    // The clear half must show the background exactly; brightness that ignored alpha could turn it
    // into a white box.
    EXPECT_TRUE(near(designPixel(*frame, {420, 640}), {40, 90, 40, 255}));
}

TEST_F(SpriteWithColorTest, OpacityScalesColourByItsSquareAndAlphaOnce) {
    RefPtr<SpriteWithColor> sprite = colouredSprite({255, 255, 255, 255});
    // 128 / 255 is about 0.502, whose square times 255 is 64.
    sprite->setOpacity(128);
    EXPECT_NEAR(sprite->alpha(), 0.5f, 0.003f);
    // Over black the colour shows alone: 255 * a * a.
    EXPECT_TRUE(near(drawnAtCentre(sprite), {64, 64, 64, 255}));

    // Over white the background comes through by (1 - a): a red picture gives the alpha away in
    // the channels it lacks.
    RefPtr<SpriteWithColor> red = colouredSprite({255, 0, 0, 255});
    red->setOpacity(128);
    // Red is 64 from the sprite plus 127 of the white behind it, so 191. Green and blue have only
    // the 127 from the background.
    EXPECT_TRUE(near(drawnAtCentre(red, {255, 255, 255, 255}), {191, 127, 127, 255}));
}

TEST_F(SpriteWithColorTest, AFadingParentFadesTheSpriteThroughTheCascade) {
    RefPtr<Node> parent = Node::create();
    // Without the cascade flag the parent's opacity would stay its own. The sprite's own opacity
    // is never set here, so the half alpha it reports can come only from the parent.
    parent->setCascadeOpacityEnabled(true);
    RefPtr<SpriteWithColor> sprite = colouredSprite({255, 255, 255, 255});
    parent->addChild(sprite);
    parent->setOpacity(128);
    EXPECT_NEAR(sprite->alpha(), 0.5f, 0.003f);
    EXPECT_TRUE(near(drawnAtCentre(parent), {64, 64, 64, 255}));
}

// Sets every value while it is being made, before its program exists.
class EagerSprite : public SpriteWithColor {
public:
    static RefPtr<EagerSprite> create(Texture2D* texture) {
        RefPtr<EagerSprite> sprite(new EagerSprite());
        // The constructor has finished by now, so its setters ran on a sprite with no texture and
        // no program. Building the program here has to pick up the saturation and brightness they
        // stored.
        sprite->initWithTexture(texture);
        return sprite;
    }

private:
    EagerSprite() {
        setOpacity(255);
        setColor({10, 20, 30});
        setHue(1.0f);
        setSaturation(0);
        setBrightness(0.5f);
    }
};

TEST_F(SpriteWithColorTest, ValuesSetBeforeTheProgramExistsAreSafeAndTakeEffect) {
    RefPtr<Image> image = Image::create(40, 40, {255, 0, 0, 255});
    RefPtr<EagerSprite> sprite = EagerSprite::create(TextureCache::getInstance()->addImage(image, "eager"));
    sprite->setPosition(kCentre);
    sprite->setScale(4);
    EXPECT_EQ(sprite->getHue(), 0); // making the sprite starts the hue afresh
    // Grey of red (saturation 0) lit by half.
    uint8_t l = channel(std::sqrt(0.299) + 0.5);
    EXPECT_TRUE(near(drawnAtCentre(sprite), {l, l, l, 255}));
}

TEST_F(SpriteWithColorTest, BrightToReachesHalfWayAndItsReverseReturns) {
    RefPtr<SpriteWithColor> sprite = colouredSprite({100, 50, 20, 255});
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);

    RefPtr<BrightTo> action = BrightTo::create(0.25f, 0.2f);
    sprite->runAction(action);
    for (int i = 0; i < 8; ++i)
        Director::getInstance()->drawScene(0.25f / 16); // half of 0.25 s
    EXPECT_NEAR(sprite->getBrightness(), 0.1f, 1e-4f);
    EXPECT_TRUE(near(designPixel(*drawFrame(scene), kCentre), {126, 76, 46, 255}));

    // Only 8 steps remain, so these 10 run past the end and show that the value stops at the
    // target instead of overshooting.
    for (int i = 0; i < 10; ++i)
        Director::getInstance()->drawScene(0.25f / 16);
    EXPECT_NEAR(sprite->getBrightness(), 0.2f, 1e-4f);

    // The reverse has to lead back to 0, the brightness the sprite had before the action, and the
    // copy keeps the duration.
    RefPtr<FiniteTimeAction> back(action->reverse());
    RefPtr<FiniteTimeAction> copy(action->clone());
    EXPECT_EQ(copy->getDuration(), 0.25f);
    sprite->runAction(back);
    for (int i = 0; i < 20; ++i)
        Director::getInstance()->drawScene(0.25f / 16);
    EXPECT_NEAR(sprite->getBrightness(), 0.0f, 1e-4f);
    EXPECT_TRUE(near(designPixel(*drawFrame(scene), kCentre), {100, 50, 20, 255}));
}

TEST_F(SpriteWithColorTest, BrightToOnAPlainSpriteDoesNothing) {
    RefPtr<Sprite> plain =
        Sprite::createWithTexture(TextureCache::getInstance()->addImage(Image::create(4, 4), "plain"));
    RefPtr<BrightTo> action = BrightTo::create(0.1f, 1);
    // The action is driven by hand, without the action manager: start it, then jump straight to
    // the end of its progress. Both calls must cope with a target of the wrong type.
    action->startWithTarget(plain);
    action->update(1);
    EXPECT_TRUE(logged("not a SpriteWithColor"));
}

TEST_F(SpriteWithColorTest, TheListFollowsLiveSpritesAndRebuildsTheirPrograms) {
    SpriteWithColorReloadObj* list = SpriteWithColorReloadObj::getIns();
    // Sprites may already be in the list, so the test counts from its present size. New ones join
    // at the end in the order they were made.
    size_t before = list->size();
    RefPtr<SpriteWithColor> first = colouredSprite({255, 0, 0, 255});
    RefPtr<SpriteWithColor> second = colouredSprite({0, 0, 255, 255});
    ASSERT_EQ(list->size(), before + 2);
    EXPECT_EQ(list->sprites()[before], first.get());
    EXPECT_EQ(list->sprites()[before + 1], second.get());

    first->setHue(static_cast<float>(std::numbers::pi / 2));
    ShaderProgram* old = first->getShaderProgram();
    // Earlier log lines are dropped so that the count below holds only this reload, which logs one
    // line for each sprite in the list.
    logLines_.clear();
    list->reloadShaders(0.1f);
    EXPECT_NE(first->getShaderProgram(), old);
    size_t reloads = std::count_if(logLines_.begin(), logLines_.end(), [](const std::string& line) {
        return line.find("reload shader") != std::string::npos;
    });
    EXPECT_EQ(reloads, list->size());
    // The new program carries the hue that was set.
    EXPECT_TRUE(near(drawnAtCentre(first), {85, 232, 0, 255}));

    // This was the only reference to the sprite, so it is destroyed here and must take itself out
    // of the list, or a raw pointer to freed memory would stay there.
    second.reset();
    ASSERT_EQ(list->size(), before + 1);
    EXPECT_EQ(list->sprites()[before], first.get());
}

} // namespace
} // namespace glimbo::testing
