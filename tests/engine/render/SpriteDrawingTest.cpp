// Sprites on real GL pixels: where they land, what they cover, the viewport, clipping and targets.
#include "tests/engine/render/GLTestFixture.h"
#include "tests/support/TempDir.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace glimbo::testing {
namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// The cache key is made of the width alone, so pictures of one width but another height or colour
// would go under the same key. The only use here is 80 x 80 red.
RefPtr<Sprite> solidSprite(int w, int h, Color4B color) {
    RefPtr<Image> image = Image::create(w, h, color);
    return Sprite::createWithTexture(
        TextureCache::getInstance()->addImage(image, "solid" + std::to_string(w)));
}

class SpriteDrawingTest : public GLTest {};

TEST_F(SpriteDrawingTest, SpriteCoversExactlyItsBoxAfterAnchorAndScale) {
    struct Case {
        Vec2 position, anchor;
        float scaleX, scaleY;
        Rect expected; // design pixels
    };
    // The expected box starts at position - anchor * scaled size. In the third case the size is
    // 160 x 80, so the box starts at (100 - 160, 200 - 80) = (-60, 120). In the fourth it is 40 x
    // 240, starting at (400 - 20, 600).
    const Case cases[] = {
        {{100, 200}, {0.5f, 0.5f}, 1, 1, {60, 160, 80, 80}},
        {{100, 200}, {0, 0}, 1, 1, {100, 200, 80, 80}},
        {{100, 200}, {1, 1}, 2, 1, {-60, 120, 160, 80}},
        {{400, 600}, {0.5f, 0}, 0.5f, 3, {380, 600, 40, 240}},
    };
    for (const Case& c : cases) {
        RefPtr<Scene> scene = Scene::create();
        RefPtr<Sprite> sprite = solidSprite(80, 80, kRed);
        sprite->setPosition(c.position);
        sprite->setAnchorPoint(c.anchor);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        scene->addChild(sprite);
        RefPtr<Image> frame = drawFrame(scene);
        // Inside, 4 design pixels (2 window pixels) in from each edge; outside, 4 beyond.
        const Rect& e = c.expected;
        // The third box begins left of the window: its corner sample at x = -56 has no pixel to
        // read and is skipped, while its middle at x = 20 is still checked.
        for (Vec2 inside :
             {Vec2(e.minX() + 4, e.minY() + 4), Vec2(e.maxX() - 4, e.maxY() - 4), Vec2(e.midX(), e.midY())})
            if (inside.x > 0) {
                EXPECT_TRUE(near(designPixel(*frame, inside), kRed)) << inside.x << "," << inside.y;
            }
        // One sample beyond each side catches a box that is too large or shifted. The left one of
        // the third case, at x = -64, is skipped for the same reason as above.
        for (Vec2 outside : {Vec2(e.minX() - 4, e.midY()), Vec2(e.maxX() + 4, e.midY()),
                             Vec2(e.midX(), e.minY() - 4), Vec2(e.midX(), e.maxY() + 4)})
            if (outside.x > 0) {
                EXPECT_TRUE(near(designPixel(*frame, outside), kBlack)) << outside.x << "," << outside.y;
            }
    }
}

TEST_F(SpriteDrawingTest, OpacityColourAndFlipShowInThePixels) {
    // Left half red, right half blue: flipping x swaps the sides on screen.
    RefPtr<Image> image = Image::create(40, 20, {255, 0, 0, 255});
    image->fillRect(20, 0, 20, 20, {0, 0, 255, 255});
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(TextureCache::getInstance()->addImage(image, "halves"));
    // Scaled to 160 x 80 and centred here, the sprite covers x from 280 to 440 with the colours
    // meeting at 360. The samples at 300 and 420 are well inside each half.
    sprite->setPosition(360, 640);
    sprite->setScale(4);
    scene->addChild(sprite);

    RefPtr<Image> plain = drawFrame(scene);
    EXPECT_TRUE(near(designPixel(*plain, {300, 640}), kRed));
    EXPECT_TRUE(near(designPixel(*plain, {420, 640}), {0, 0, 255, 255}));

    sprite->setFlipX(true);
    sprite->setOpacity(128);
    sprite->setColor({255, 255, 0}); // tint keeps red, takes blue away
    RefPtr<Image> changed = drawFrame(scene);
    // Red is now on the right. At opacity 128 over opaque black it gives 255 * 128 / 255 = 128,
    // and the window's alpha stays 255.
    EXPECT_TRUE(near(designPixel(*changed, {420, 640}), {128, 0, 0, 255}, 4));
    // The blue half, now on the left, has its only channel multiplied by the tint's zero, so
    // nothing but black remains.
    EXPECT_TRUE(near(designPixel(*changed, {300, 640}), kBlack, 4));
}

TEST_F(SpriteDrawingTest, NoBorderViewportShowsTheCentreOfTheDesignArea) {
    struct Case {
        Size frame;
        Rect visible; // design pixels the window shows
    };
    // NoBorder scales by the larger of the two ratios. For 360 x 780 that is 780 / 1280 = 0.609,
    // so 360 / 0.609 = 590.77 design pixels fit across and (720 - 590.77) / 2 = 64.615 are cut on
    // each side. For 480 x 640 it is 480 / 720, so 960 fit in height and 160 are cut at each end.
    const Case cases[] = {
        {{360, 640}, {0, 0, 720, 1280}},           // 9:16, the design's own shape
        {{360, 780}, {64.615f, 0, 590.77f, 1280}}, // 9:19.5, taller: the sides are cut
        {{480, 640}, {0, 160, 720, 960}},          // 3:4, wider: top and bottom are cut
    };
    for (const Case& c : cases) {
        Director::getInstance()->setFrameSize(c.frame);
        Director* d = Director::getInstance();
        EXPECT_NEAR(d->getVisibleOrigin().x, c.visible.origin.x, 0.1f);
        EXPECT_NEAR(d->getVisibleOrigin().y, c.visible.origin.y, 0.1f);
        EXPECT_NEAR(d->getVisibleSize().width, c.visible.size.width, 0.1f);
        EXPECT_NEAR(d->getVisibleSize().height, c.visible.size.height, 0.1f);

        // Green on the visible area, red everywhere outside it: the window must be all green.
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(LayerColor::create(kRed, 720, 1280));
        RefPtr<LayerColor> visible =
            LayerColor::create({0, 255, 0, 255}, c.visible.size.width, c.visible.size.height);
        visible->setPosition(c.visible.origin);
        scene->addChild(visible);
        RefPtr<Image> frame = drawFrame(scene);
        // The size is asserted before the pixels are counted: an empty or smaller image would
        // otherwise pass with few or no wrong pixels.
        ASSERT_EQ(frame->getWidth(), static_cast<int>(c.frame.width));
        ASSERT_EQ(frame->getHeight(), static_cast<int>(c.frame.height));
        int notGreen = 0;
        for (int y = 0; y < frame->getHeight(); ++y)
            for (int x = 0; x < frame->getWidth(); ++x)
                if (!near(frame->getPixel(x, y), {0, 255, 0, 255}, 8)) ++notGreen;
        // A rounding column or row at the edges at most.
        EXPECT_LE(notGreen, static_cast<int>(c.frame.width + c.frame.height))
            << c.frame.width << "x" << c.frame.height;
        // The visible area's bottom-left design corner lands in the window's bottom-left pixel.
        auto [x, y] = windowPixel(c.visible.origin + Vec2(1, 1));
        // One design pixel is less than one window pixel in these cases, so the point belongs to
        // pixel 0; 1 allows for rounding. Rows count from the top, so the bottom row is height -
        // 1.
        EXPECT_LE(x, 1);
        EXPECT_GE(y, static_cast<int>(c.frame.height) - 2);
    }
}

// The renderer draws into the sizes it is handed, not into what the director holds.
TEST_F(SpriteDrawingTest, TheFrameGoesWhereTheHandedViewportSays) {
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(kRed, 720, 1280));
    FrameSizes quarter = Director::getInstance()->getFrameSizes(); // a 360 x 640 window
    quarter.viewport = Rect(0, 0, 180, 320); // the design area in the bottom-left quarter only
    // drawFrame would pass the director's own sizes, so the frame is built by hand. The director's
    // viewport still covers the whole window, which is why the checks below use raw window pixels
    // and not designPixel.
    renderer_->beginFrame(quarter);
    scene->visit(*renderer_, AffineTransform::identity());
    renderer_->endFrame();
    RefPtr<Image> frame = renderer_->readPixels();
    // The quarter fills columns 0 to 179 and rows 320 to 639 counted from the top, so (90, 479) is
    // its middle. The other two samples lie in the upper right and upper left quarters.
    EXPECT_TRUE(near(frame->getPixel(90, 639 - 160), kRed)); // window pixels from the top left
    EXPECT_TRUE(near(frame->getPixel(270, 160), kBlack));
    EXPECT_TRUE(near(frame->getPixel(90, 160), kBlack));
}

TEST_F(SpriteDrawingTest, StencilAndScissorClippingKeepPixelsOut) {
    for (bool useScissor : {false, true}) {
        RefPtr<Scene> scene = Scene::create();
        // The scissor rectangle and the stencil mask cover the same square, (200, 200) to (300,
        // 300), so both passes share one set of expected pixels.
        RefPtr<ClippingRectangleNode> scissor = ClippingRectangleNode::create(Rect(200, 200, 100, 100));
        RefPtr<DrawNode> mask = DrawNode::create();
        mask->drawSolidRect({200, 200}, {300, 300}, Color4F(1, 1, 1, 1));
        RefPtr<ClippingNode> stencil = ClippingNode::create(mask);
        // The cast gives both branches of the conditional a common type. Both clipping nodes are
        // built in each pass, but only the chosen one joins the scene.
        Node* clip = useScissor ? static_cast<Node*>(scissor.get()) : stencil.get();
        scene->addChild(clip);
        // The layer fills the whole design area, so black outside the square can only come from
        // the clipping.
        clip->addChild(LayerColor::create(kRed, 720, 1280));
        RefPtr<Image> frame = drawFrame(scene);
        EXPECT_TRUE(near(designPixel(*frame, {250, 250}), kRed)) << useScissor;
        EXPECT_TRUE(near(designPixel(*frame, {205, 295}), kRed)) << useScissor;
        for (Vec2 outside : {Vec2(190, 250), Vec2(310, 250), Vec2(250, 190), Vec2(250, 310), Vec2(600, 1000)})
            EXPECT_TRUE(near(designPixel(*frame, outside), kBlack))
                << useScissor << " " << outside.x << "," << outside.y;
    }
}

TEST_F(SpriteDrawingTest, AlphaThresholdClipsToThePictureShapeAndInvertedClipsOutside) {
    // A mask picture: opaque left half, transparent right half.
    RefPtr<Image> maskImage = Image::create(100, 100, {255, 255, 255, 0});
    maskImage->fillRect(0, 0, 50, 100, {255, 255, 255, 255});
    for (bool inverted : {false, true}) {
        RefPtr<Scene> scene = Scene::create();
        RefPtr<Sprite> mask =
            Sprite::createWithTexture(TextureCache::getInstance()->addImage(maskImage, "mask"));
        mask->setPosition(360, 640);
        RefPtr<ClippingNode> clip = ClippingNode::create(mask);
        // Alpha 1 is above the threshold and alpha 0 below it, so only the opaque half counts as
        // the mask's shape, not the sprite's whole rectangle.
        clip->setAlphaThreshold(0.05f);
        clip->setInverted(inverted);
        clip->addChild(LayerColor::create(kRed, 720, 1280));
        scene->addChild(clip);
        RefPtr<Image> frame = drawFrame(scene);
        // The mask covers x from 310 to 410 and turns transparent at 360, so 330 and 390 fall in
        // its two halves. The point (100, 100) is outside the mask picture and must behave like
        // the transparent half, also when inverted.
        Color4B inOpaque = designPixel(*frame, {330, 640});
        Color4B inClear = designPixel(*frame, {390, 640});
        Color4B farAway = designPixel(*frame, {100, 100});
        EXPECT_TRUE(near(inOpaque, inverted ? kBlack : kRed)) << inverted;
        EXPECT_TRUE(near(inClear, inverted ? kRed : kBlack)) << inverted;
        EXPECT_TRUE(near(farAway, inverted ? kRed : kBlack)) << inverted;
    }
}

TEST_F(SpriteDrawingTest, RenderTextureHoldsWhatWasDrawnIntoIt) {
    RefPtr<RenderTexture> target = RenderTexture::create(64, 32);
    ASSERT_TRUE(target);
    RefPtr<DrawNode> shape = DrawNode::create();
    shape->drawSolidRect({0, 0}, {32, 32}, Color4F(0, 0, 1, 1)); // the left half, blue
    target->beginWithClear(0, 1, 0, 1);                          // on green
    target->drawNode(shape);
    target->end();
    RefPtr<Image> image = target->newImage();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getWidth(), 64);
    EXPECT_TRUE(near(image->getPixel(10, 10), {0, 0, 255, 255}));
    EXPECT_TRUE(near(image->getPixel(50, 10), {0, 255, 0, 255}));

    // Shown on screen through its sprite, the right way up: a mark at the texture's top stays on top.
    RefPtr<DrawNode> mark = DrawNode::create();
    mark->drawSolidRect({0, 24}, {64, 32}, Color4F(1, 0, 0, 1));
    // This drawNode stands outside a beginWithClear and end pair and adds to what the texture
    // holds: the blue checked below must survive it.
    target->drawNode(mark);
    RefPtr<Scene> scene = Scene::create();
    target->setPosition(360, 640);
    target->setScale(4);
    scene->addChild(target);
    RefPtr<Image> frame = drawFrame(scene);
    // At scale 4 the texture covers (232, 576) to (488, 704), and the mark the strip from y = 672
    // up. The point y = 696 is inside that strip; (300, 600) is texture point (17, 6), in the blue
    // half. An upside-down texture would swap the strip to the bottom.
    EXPECT_TRUE(near(designPixel(*frame, {360, 640 + 56}), kRed));             // near the top
    EXPECT_TRUE(near(designPixel(*frame, {300, 640 - 40}), {0, 0, 255, 255})); // lower left
}

TEST_F(SpriteDrawingTest, TruncatedOrMissingPicturesGiveThePlaceholderAndALogLine) {
    RefPtr<Image> good = Image::create(8, 8, kRed);
    std::vector<uint8_t> png = good->encodePng();
    ASSERT_GT(png.size(), 40u);
    test::TempDir folder;
    std::string path = folder / "truncated.png";
    // More than 40 bytes were asserted, so the half that is left holds at least 20, more than the
    // 8-byte PNG signature. The file still starts like a PNG and fails on its contents.
    png.resize(png.size() / 2);
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(png.data(), 1, png.size(), f);
        // Closing flushes the bytes to disk, which has to happen before the loop below loads the
        // file.
        std::fclose(f);
    }
    for (const std::string& file : {path, std::string("/no/such/picture.png")}) {
        // Emptied on each pass, so the line looked for must come from this load.
        logLines_.clear();
        RefPtr<Sprite> sprite = Sprite::create(file);
        EXPECT_TRUE(TextureCache::getInstance()->isPlaceholder(sprite->getTexture())) << file;
        EXPECT_TRUE(logged(file)) << file;
        RefPtr<Scene> scene = Scene::create();
        sprite->setPosition(360, 640);
        sprite->setScale(4);
        scene->addChild(sprite);
        // The placeholder is drawn in opaque magenta, so a missing picture shows on screen instead
        // of leaving a gap.
        EXPECT_TRUE(near(designPixel(*drawFrame(scene), {360, 640}), {255, 0, 255, 255})) << file;
    }
}

TEST_F(SpriteDrawingTest, SpritesOfOneTextureDrawInOneCall) {
    RefPtr<Scene> scene = Scene::create();
    Texture2D* texture = TextureCache::getInstance()->addImage(Image::create(4, 4, kRed), "batch");
    // Each sprite has its own position and rotation, which must not split the batch; only the
    // shared texture and state matter.
    for (int i = 0; i < 50; ++i) {
        RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(10.0f * i, 100);
        sprite->setRotation(7.0f * i);
        scene->addChild(sprite);
    }
    drawFrame(scene);
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 1u);
    RefPtr<DrawNode> between = DrawNode::create();
    between->drawDot({5, 5}, 3, Color4F(1, 1, 1, 1));
    scene->addChild(between, 0);
    RefPtr<Sprite> after = Sprite::createWithTexture(texture);
    scene->addChild(after);
    drawFrame(scene);
    // The dot is drawn between sprites of one texture, so the last sprite cannot join the first
    // batch without changing what covers what: 50 sprites, the dot and the last sprite make three
    // calls.
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 3u);
}

} // namespace
} // namespace glimbo::testing
