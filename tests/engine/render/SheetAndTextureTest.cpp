// Sheet frames (rotated and trimmed) mapping to the right pixels, alpha hit tests at the edges,
// and asynchronous texture loading.
#include "tests/engine/render/GLTestFixture.h"
#include "tests/support/TempDir.h"

#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/Atlas.h"
#include "engine/storage/FileUtils.h"

#include <fstream>
#include <thread>

namespace glimbo::testing {
namespace {

// A 6 x 4 picture whose every pixel has its own colour: (x * 40, y * 60, 200).
Color4B markerAt(int x, int y) {
    // The largest values are 5 * 40 = 200 and 3 * 60 = 180, so both fit a byte. Neighbouring
    // pixels differ by at least 40 in one channel, far more than the tolerance of 2 used below, so
    // a picture shifted by one pixel fails the comparison.
    return {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), 200, 255};
}

// A 16 x 16 sheet holding the marker picture twice: plain at (1, 1), and turned 90 degrees
// clockwise (4 wide, 6 tall) at (9, 2). Rows of the picture count from its top.
RefPtr<Image> makeSheet() {
    RefPtr<Image> sheet = Image::create(16, 16, {0, 0, 0, 0});
    // Picture pixel (0, 0) is stored at (1, 1) and again at (12, 2); pixel (5, 3) at (6, 4) and at
    // (9, 7). The blocks fill columns 1 to 6 and 9 to 12 and do not touch, so a read just past an
    // edge gives a transparent pixel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            sheet->setPixel(1 + x, 1 + y, markerAt(x, y));
            // Clockwise: picture (x, y) goes to column (height - 1 - y), row x of the stored block.
            sheet->setPixel(9 + (3 - y), 2 + x, markerAt(x, y));
        }
    return sheet;
}

// The turned frame gives its size as {6,4}, the upright picture, although its block in the sheet
// is 4 wide and 6 tall. The trimmed frame reuses the plain pixels inside a 20 x 12 box: 12 - 6 - 4
// = 2 rows stay free below them, which agrees with its offset. The broken entry has no frame key.
const char* kSheetPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>plain.png</key><dict>
    <key>frame</key><string>{{1,1},{6,4}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{6,4}}</string>
    <key>sourceSize</key><string>{6,4}</string></dict>
  <key>turned.png</key><dict>
    <key>frame</key><string>{{9,2},{6,4}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/><key>sourceColorRect</key><string>{{0,0},{6,4}}</string>
    <key>sourceSize</key><string>{6,4}</string></dict>
  <key>trimmed.png</key><dict>
    <key>frame</key><string>{{1,1},{6,4}}</string><key>offset</key><string>{3,-2}</string>
    <key>rotated</key><false/><key>sourceColorRect</key><string>{{10,6},{6,4}}</string>
    <key>sourceSize</key><string>{20,12}</string></dict>
  <key>broken.png</key><dict><key>offset</key><string>{0,0}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key><string>{16,16}</string>
<key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";

class SheetAndTextureTest : public GLTest {
protected:
    void loadSheet() {
        Texture2D* texture = TextureCache::getInstance()->addImage(makeSheet(), "sheet.png");
        // A failed ASSERT_TRUE returns from this helper only: the test is marked failed, but its
        // body goes on after the call.
        ASSERT_TRUE(
            SpriteFrameCache::getInstance()->addSpriteFramesWithData(kSheetPlist, texture, "sheet.plist"));
    }
    // The sprite drawn 20 times larger, without filtering, at the design centre; returns the frame.
    RefPtr<Image> drawLarge(Sprite* sprite) {
        sprite->getTexture()->setAliasTexParameters();
        // Anchored at its bottom left, the untrimmed box has its corner at (100, 400), the point
        // pictureCentre counts from. One picture pixel covers 20 design units, which is 10 window
        // pixels at the fixture's half scale.
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(100, 400);
        sprite->setScale(20);
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(sprite);
        return drawFrame(scene);
    }
    // The centre of picture pixel (x, y) (y from the top) of a 6 x 4 picture drawn by drawLarge.
    static Vec2 pictureCentre(int x, int y, Vec2 trimOrigin = {}) {
        // Rows count from the top but design y grows upwards, hence 3 - y. Pixel (0, 0) of an
        // untrimmed picture is centred at (110, 470), pixel (5, 3) at (210, 410). For a trimmed
        // picture trimOrigin adds its corner within the box, in unscaled units.
        return {100 + (trimOrigin.x + x + 0.5f) * 20, 400 + (trimOrigin.y + 3 - y + 0.5f) * 20};
    }
};

TEST_F(SheetAndTextureTest, PlainAndRotatedFramesShowTheSamePicture) {
    loadSheet();
    for (const char* name : {"plain.png", "turned.png"}) {
        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName(name);
        // The turned frame must report the upright size too; 4 x 6 here would mean the stored
        // block's shape leaked out.
        EXPECT_EQ(sprite->getContentSize(), Size(6, 4)) << name;
        RefPtr<Image> frame = drawLarge(sprite);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_TRUE(near(designPixel(*frame, pictureCentre(x, y)), markerAt(x, y), 2))
                    << name << " pixel " << x << "," << y;
    }
}

TEST_F(SheetAndTextureTest, TrimmedFrameKeepsItsUntrimmedBoxAndOffset) {
    loadSheet();
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), Size(20, 12));
    // Centred would put the picture's corner at (7, 4); the offset (3, -2) moves it to (10, 2).
    Vec2 origin = sprite->getSpriteFrame()->getTrimmedOrigin();
    EXPECT_EQ(origin, Vec2(10, 2));
    RefPtr<Image> frame = drawLarge(sprite);
    EXPECT_TRUE(near(designPixel(*frame, pictureCentre(0, 0, origin)), markerAt(0, 0), 2));
    EXPECT_TRUE(near(designPixel(*frame, pictureCentre(5, 3, origin)), markerAt(5, 3), 2));
    // One pixel left of the picture is still inside the 20 x 12 box, at design point (290, 510).
    // It must show the cleared background, so the picture is neither stretched over the box nor
    // drawn with its sheet neighbours.
    EXPECT_TRUE(near(designPixel(*frame, pictureCentre(-1, 0, origin)), {0, 0, 0, 255}, 2));
}

TEST_F(SheetAndTextureTest, FramesWithMissingKeysAreSkippedAndLogged) {
    loadSheet();
    EXPECT_TRUE(logged("broken.png"));
    // loadSheet has already asserted success, so one bad entry costs only its own frame and the
    // rest of the sheet stays usable.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("broken.png"), nullptr);
    RefPtr<Sprite> unknown = Sprite::createWithSpriteFrameName("nothing-like-it.png");
    EXPECT_TRUE(TextureCache::getInstance()->isPlaceholder(unknown->getTexture()));
    EXPECT_FALSE(
        SpriteFrameCache::getInstance()->addSpriteFramesWithData("<plist><dict>", nullptr, "cut.plist"));
    EXPECT_TRUE(logged("cut.plist"));
}

TEST_F(SheetAndTextureTest, AnAtlasPageOfAnotherSizeThanItsPictureIsLoggedWhenLoaded) {
    TextureCache::getInstance()->addImage(makeSheet(), "pets/right.png"); // 16 x 16
    TextureCache::getInstance()->addImage(makeSheet(), "pets/wrong.png");
    // The folder "pets" is joined to the page names, so the pages find the two pictures cached
    // above under "pets/right.png" and "pets/wrong.png". Only the second declares a size its
    // picture does not have.
    RefPtr<Atlas> atlas = Atlas::createFromText("right.png\nsize: 16, 16\na\n  xy: 0, 0\n  size: 4, "
                                                "4\n\nwrong.png\nsize: 64, 64\nb\n  xy: 0, 0\n  size: 4, "
                                                "4\n",
                                                "pets");
    ASSERT_TRUE(atlas);
    // Cleared after parsing, so the lines counted below come from the texture() calls, where the
    // sizes are compared.
    logLines_.clear();
    atlas->getPages()[0]->texture();
    EXPECT_TRUE(logLines_.empty());
    atlas->getPages()[1]->texture();
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_NE(logLines_[0].find("pets/wrong.png is 16 x 16 pixels, but its atlas says 64 x 64"),
              std::string::npos)
        << logLines_[0];
}

TEST_F(SheetAndTextureTest, AlphaHitTestReadsOnlyInsideThePicture) {
    loadSheet();
    // Every marker pixel is opaque and the sheet around it transparent, so an off-by-one at any
    // edge reads a transparent neighbour.
    struct Case {
        const char* frame;
        Vec2 point;
        uint8_t alpha;
    };
    // Points count from the bottom left of the untrimmed box, and the right and top edges are
    // outside: 5.99 is the last column, 6 is past it. The turned frame at (5.99, 0) is picture
    // pixel (5, 3), stored at sheet (9, 7); testing against the stored 4 x 6 shape would refuse
    // it. The trimmed point (9.9, 2) is inside the box but left of the picture.
    const Case cases[] = {
        {"plain.png", {0, 0}, 255},        {"plain.png", {5.99f, 3.99f}, 255},
        {"plain.png", {0, 3.99f}, 255},    {"plain.png", {-0.01f, 2}, 0},
        {"plain.png", {6, 2}, 0},          {"plain.png", {3, 4}, 0},
        {"turned.png", {0, 0}, 255},       {"turned.png", {5.99f, 3.99f}, 255},
        {"turned.png", {5.99f, 0}, 255},   {"turned.png", {6.5f, 1}, 0},
        {"trimmed.png", {10, 2}, 255},     {"trimmed.png", {9.9f, 2}, 0},
        {"trimmed.png", {1000, -1000}, 0},
    };
    for (const Case& c : cases) {
        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName(c.frame);
        EXPECT_EQ(sprite->alphaAt(c.point), c.alpha) << c.frame << " at " << c.point.x << "," << c.point.y;
    }
    RefPtr<Sprite> flipped = Sprite::createWithSpriteFrameName("plain.png");
    // Mirroring x = 0 in a width of 6 gives 6, which is already past the last column. The opaque
    // result shows that the edge still reads column 5.
    flipped->setFlipX(true);
    EXPECT_EQ(flipped->alphaAt({0, 0}), 255);
    EXPECT_EQ(flipped->alphaAt({6.01f, 0}), 0);
}

TEST_F(SheetAndTextureTest, AsyncLoadCallsBackOnTheMainThreadAtTheNextFrame) {
    test::TempDir folder;
    std::string path = folder / "async.png";
    ASSERT_TRUE(Image::create(3, 5, {1, 2, 3, 255})->saveToFile(path));
    std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id calledOn;
    Texture2D* loaded = nullptr;
    int calls = 0;
    TextureCache::getInstance()->addImageAsync(path, [&](Texture2D* texture) {
        calledOn = std::this_thread::get_id();
        loaded = texture;
        ++calls;
    });
    // A load that fails must still call back, with the placeholder, or a caller waiting for its
    // picture would wait for ever.
    TextureCache::getInstance()->addImageAsync("/missing/async.png", [&](Texture2D* texture) {
        EXPECT_TRUE(TextureCache::getInstance()->isPlaceholder(texture));
        ++calls;
    });
    // Frames until both callbacks ran (decoding happens off the main thread meanwhile).
    for (int frame = 0; frame < 2000 && calls < 2; ++frame) {
        // Finished loads are handed over during this update, on the thread that runs it. The loop
        // is bounded, so a lost callback ends in the assertion below instead of a hang.
        Director::getInstance()->getScheduler()->update(1.0f / 60);
        if (calls < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(calls, 2);
    EXPECT_EQ(calledOn, mainThread);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelsWide(), 3);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(path), loaded);
}

TEST_F(SheetAndTextureTest, RepeatedNonPowerOfTwoPictureTilesAcrossALargerRect) {
    // 3 x 3: a red column then two blue ones, tiled 4 times across.
    RefPtr<Image> tile = Image::create(3, 3, {0, 0, 255, 255});
    tile->fillRect(0, 0, 1, 3, {255, 0, 0, 255});
    Texture2D* texture = TextureCache::getInstance()->addImage(tile, "tile");
    TexParams params;
    params.minFilter = params.magFilter = TexParams::kNearest;
    params.wrapS = params.wrapT = TexParams::kRepeat;
    texture->setTexParameters(params);
    // The rect is 12 wide on a texture of 3, so the texture coordinates run from 0 to 4 and the
    // repeat wrap fills the rest. Clamping would smear the last blue column over everything after
    // the first copy.
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture, Rect(0, 0, 12, 3));
    EXPECT_EQ(sprite->getContentSize(), Size(12, 3));
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    sprite->setScale(20);
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(sprite);
    RefPtr<Image> frame = drawFrame(scene);
    for (int copy = 0; copy < 4; ++copy) {
        // At scale 20 the last copy is sampled at x = 190 for its red column and x = 210 for its
        // first blue one.
        EXPECT_TRUE(near(designPixel(*frame, {(copy * 3 + 0.5f) * 20, 30}), {255, 0, 0, 255}, 40)) << copy;
        EXPECT_TRUE(near(designPixel(*frame, {(copy * 3 + 1.5f) * 20, 30}), {0, 0, 255, 255}, 40)) << copy;
    }
}

} // namespace
} // namespace glimbo::testing
