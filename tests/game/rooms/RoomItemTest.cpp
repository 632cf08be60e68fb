// Room items built from catalogue records: the picture placed by its record, the grown hit area, the
// pixel test with its alpha threshold and its edges, the pieces that skip it, the sound of a tap and the
// move that is no tap, the kitchen's sink and cooker, a refused click that lets the touch through, and
// the television's tap.
#include "engine/render/Image.h"
#include "game/data/ConfigLoader.h"
#include "game/data/ItemRoomVO.h"
#include "game/pet/MySkeleton.h"
#include "game/rooms/Bathwater.h"
#include "game/rooms/HallItems.h"
#include "game/rooms/Lamp.h"
#include "game/sound/SoundManager.h"
#include "tests/game/rooms/RoomBonusFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace glimbo::test {
namespace {

// Test pictures, 100 x 80 unless said otherwise, drawn into the content root's "fixtures" folder.
class RoomItemTest : public RoomBonusFixture {
protected:
    // Builds the whole content root before the first item is made: pictures, then both tables,
    // then the load calls that read them. A record finds its picture by putting its id between the
    // folder and the rest of "resId": 2190 with "probe/_solid" reads room/probe/2190_solid.png.
    void SetUp() override {
        RoomBonusFixture::SetUp();
        namespace fs = std::filesystem;
        // The real sound files are linked into the temporary content root, so a sound that a tap
        // asks for can be loaded and soundRequested can see it.
        fs::create_symlink(fs::path(GLIMBO_CONTENT_ROOT) / "sounds", fs::path(content_.path()) / "sounds");
        FileUtils::getInstance()->setSearchPaths({"static", "kanu", "fixtures"});
        for (const char* solid : {"2190_solid", "2193_solid", "390_solid", "490_solid"})
            picture(solid, 100, 80, [](int, int) { return 255; });
        // Left half at alpha 63, right half at 64.
        picture("2191_threshold", 100, 80, [](int x, int) { return x < 50 ? 63 : 64; });
        // Only the bottom row is drawn (rows count from the top of the file).
        picture("2192_floorline", 100, 80, [](int, int y) { return y == 79 ? 255 : 0; });
        picture("4790_clear", 100, 80, [](int, int) { return 0; });
        // "Bed" is keyed by item id and places the lamp's glow. "ButtonConfig" is keyed by item
        // type, so entry 25 gives the television 2503 its 230 x 250 size.
        writeTable("constance.json", R"({"ConfigClient": {"R_HALL": 0, "R_KITCHEN": 1, "R_BATHROOM": 2,
            "R_BEDROOM": 3}, "Bed": {"4790": {"x": 50, "y": 40}},
            "ButtonConfig": {"25": {"x": 80, "y": 330, "w": 230, "h": 250, "z": 15}}})");
        ConfigConstance::getIns()->loadData();
        // Coordinates are text because they may be expressions of the canvas, such as "w/2". The
        // records differ in just what the tests need: 2191 and 2192 differ from 2190 in their
        // pixels, 2193 in its anchor, and 2503 has an animation instead of a png.
        writeTable("lookup", R"({"item": {
            "2190": {"id": 2190, "type": 21, "resId": "probe/_solid", "format": "png", "x": "400", "y": "500",
                     "anchorX": 0, "anchorY": 0, "zOrder": 5, "sound": "sofa"},
            "2191": {"id": 2191, "type": 21, "resId": "probe/_threshold", "format": "png", "x": "400", "y": "500"},
            "2192": {"id": 2192, "type": 21, "resId": "probe/_floorline", "format": "png", "x": "400", "y": "500"},
            "2193": {"id": 2193, "type": 21, "resId": "probe/_solid", "format": "png", "x": "w/2", "y": "h/2",
                     "anchorX": 0.5, "anchorY": 1},
            "2503": {"id": 2503, "type": 25, "resId": "hall/_tv", "anim": 1, "x": "80", "y": "330", "sound": "tv"},
            "4790": {"id": 4790, "type": 47, "resId": "probe/_clear", "format": "png", "x": "400", "y": "500"},
            "390": {"id": 390, "type": 3, "resId": "probe/_solid", "format": "png", "x": "100", "y": "300",
                    "sound": "tap"},
            "490": {"id": 490, "type": 4, "resId": "probe/_solid", "format": "png", "x": "300", "y": "300",
                    "sound": "pot"}}})");
        ConfigLoader::getInstance()->loadLookupData();
    }

    // Writes one png whose alpha comes from the callback, asked pixel by pixel with y counted down
    // from the top row. A failed save ends only this helper, not the SetUp that called it.
    void picture(const std::string& name, int w, int h, const std::function<int(int x, int y)>& alpha) {
        RefPtr<Image> image = Image::create(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel(x, y, Color4B{200, 120, 90, static_cast<uint8_t>(alpha(x, y))});
        std::filesystem::create_directories(content_.path() + "/fixtures/room/probe");
        ASSERT_TRUE(image->saveToFile(content_.path() + "/fixtures/room/probe/" + name + ".png"));
    }

    // Returns null when the item refuses to be built, so callers assert on it first. The local
    // reference ends with the call; the raw pointer stays good through the scene's hold on the
    // item.
    template <typename Item> Item* place(int id) {
        RefPtr<Item> item = Item::create(id);
        if (!item) return nullptr;
        scene_->addChild(item);
        return item.get();
    }

    // Whether the item takes a touch at a point of its own space.
    static bool takes(BaseItemActive* item, Vec2 local) {
        // The item is asked directly, without the dispatcher, so neither priority nor swallowing
        // plays a part. A touch it takes is cancelled, not ended: no tap comes of it, no sound is
        // played, and the next probe starts afresh.
        RefPtr<Touch> touch = makeRef<Touch>(1, item->convertToWorldSpace(local));
        bool taken = item->onTouchBegan(touch);
        if (taken) item->onTouchCancelled(touch);
        return taken;
    }

    // A loaded sound counts as a requested one. This cannot tell which touch loaded it, so a test
    // must check its silent touches before the tap that is meant to be heard.
    static bool soundRequested(const std::string& name) {
        return QLAudioEngine::getIns()->isLoaded(SoundManager::getSoundPath(st_SoundPath::roomItem(name)));
    }
};

TEST_F(RoomItemTest, AnItemStandsWhereItsRecordPlacesItAtItsPicturesSize) {
    HallPicture* low = place<HallPicture>(2190);
    HallPicture* hung = place<HallPicture>(2193);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(hung, nullptr);
    EXPECT_EQ(low->getContentSize(), Size(100, 80));
    // With anchor 0, 0 the record's point is the picture's bottom-left corner itself.
    EXPECT_EQ(low->getBoundingBox().origin, Vec2(400, 500));
    EXPECT_EQ(low->getLocalZOrder(), 5);
    // Anchored by its top middle at the centre of the canvas.
    EXPECT_EQ(hung->getBoundingBox().origin, Vec2(480 - 50, 640 - 80));
    EXPECT_EQ(low->getSprite()->getContentSize(), Size(100, 80));
}

TEST_F(RoomItemTest, TheHitAreaIsAtLeast150SquareAndThePictureDecidesWhereItHasPixels) {
    HallPicture* item = place<HallPicture>(2190);
    ASSERT_NE(item, nullptr);
    // Each side shorter than 150 grows evenly about the picture's middle: (150 - 100) / 2 = 25 to
    // the left and right, (150 - 80) / 2 = 35 below and above. The area therefore ends at 125,
    // 115.
    EXPECT_EQ(item->getHitArea(), Rect(Vec2(-25, -35), Size(150, 150)));
    // Two answers for each point: stillTakes with the pixel test on, alwaysHitTakes with only the
    // grown area deciding.
    struct Case {
        Vec2 local;
        bool stillTakes, alwaysHitTakes;
    };
    const Case cases[] = {
        {{50, 40}, true, true}, // the middle of the picture
        {{0, 0}, true, true},   // its bottom-left pixel
        {{99.9f, 79.9f}, true, true},
        {{-20, -30}, false, true}, // inside the grown area, outside the picture: no pixel there
        {{120, 110}, false, true}, // the grown area's far corner
        {{-26, 40}, false, false}, // outside the grown area
        {{50, 116}, false, false},
    };
    for (const Case& c : cases) {
        // The flag stays on the item from one case to the next, so it is set both ways for every
        // point.
        item->setAlwaysHit(false);
        EXPECT_EQ(takes(item, c.local), c.stillTakes) << c.local.x << ", " << c.local.y;
        item->setAlwaysHit(true);
        EXPECT_EQ(takes(item, c.local), c.alwaysHitTakes) << c.local.x << ", " << c.local.y << " always hit";
    }
}

TEST_F(RoomItemTest, APixelIsHitFromAlpha64AndTheBottomEdgeReadsTheBottomRow) {
    HallPicture* threshold = place<HallPicture>(2191);
    HallPicture* floorline = place<HallPicture>(2192);
    ASSERT_NE(threshold, nullptr);
    ASSERT_NE(floorline, nullptr);
    // The exact 63 shows that the alpha came through the png unchanged, so the refusal below is
    // due to the threshold and not to a picture that was saved differently.
    EXPECT_EQ(threshold->alphaAt({25, 40}), 63);
    EXPECT_FALSE(takes(threshold, {25, 40}));
    EXPECT_TRUE(takes(threshold, {75, 40}));
    // The picture's bottom row lies at 0 <= y < 1 of the item; its top edge, y = 80, is outside it.
    EXPECT_TRUE(takes(floorline, {50, 0}));
    EXPECT_TRUE(takes(floorline, {50, 0.9f}));
    // One unit up is the next row of the picture, which is clear.
    EXPECT_FALSE(takes(floorline, {50, 1}));
    EXPECT_EQ(floorline->alphaAt({50, 80}), 0);
    // Columns run from 0 to 99. Clamping 100 to the last column would read 255 from the drawn row
    // instead of 0.
    EXPECT_EQ(floorline->alphaAt({100, 0}), 0);
    // A negative coordinate has to count as outside. Cutting -0.5 down to 0 would read the first
    // pixel of the drawn row, 255.
    EXPECT_EQ(floorline->alphaAt({-0.5f, 0}), 0);
}

// Each pixel of this picture has alpha 0, so an item with the pixel test would refuse all three
// touches. Here only the grown area counts: -20 lies inside its left edge at -25, -30 does not.
TEST_F(RoomItemTest, TheLampTakesAnyTouchInItsAreaEvenOnClearPixels) {
    Lamp* lamp = place<Lamp>(4790);
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->isPixelTested());
    EXPECT_TRUE(takes(lamp, {50, 40}));
    EXPECT_TRUE(takes(lamp, {-20, -30}));
    EXPECT_FALSE(takes(lamp, {-30, 40}));
    EXPECT_EQ(lamp->getGlow()->getPosition(), Vec2(50, 40)) << "the glow sits where the lamp's entry says";
}

TEST_F(RoomItemTest, ATapPlaysTheItemsSoundAndAMoveOf21PxDoesNot) {
    HallPicture* item = place<HallPicture>(2190);
    ASSERT_NE(item, nullptr);
    Vec2 on = item->convertToWorldSpace({50, 40});
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    RefPtr<Touch> moved = makeRef<Touch>(1, on);
    touches->touchBegan(moved);
    EXPECT_EQ(item->getTouchInProgress(), moved.get());
    // The finger ends at 50, 61, still on the solid picture and well inside the hit area. It is
    // the distance alone that costs the touch its tap.
    moved->moveTo(on + Vec2(0, 21));
    touches->touchMoved(moved);
    touches->touchEnded(moved);
    EXPECT_EQ(item->getTouchInProgress(), nullptr);
    EXPECT_FALSE(soundRequested("sofa"));

    // The same item still answers after the lost tap, here at 53, 36 of its picture.
    tap(on + Vec2(3, -4));
    EXPECT_TRUE(soundRequested("sofa"));
}

TEST_F(RoomItemTest, TheSinkTakesATapOnItsUpperHalfTheCookerAnywhereAndBothPlayTheirSound) {
    Bathwater* sink = place<Bathwater>(390);
    Closetbowl* cooker = place<Closetbowl>(490);
    ASSERT_NE(sink, nullptr);
    ASSERT_NE(cooker, nullptr);
    struct Case {
        BaseItemActive* item;
        Vec2 local;
        bool takes;
    };
    // The picture is 80 high, so the sink's probes stand one unit either side of its half, 40. The
    // cooker's stand near its bottom and top edges.
    const Case cases[] = {
        {sink, {50, 39}, false}, {sink, {50, 41}, true},   {sink, {50, 79}, true},
        {cooker, {50, 1}, true}, {cooker, {50, 79}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(takes(c.item, c.local), c.takes) << c.local.y;
    // The lower half is tapped first, while the sound is not yet loaded; the probes above were
    // cancelled and asked for none.
    tap(sink->convertToWorldSpace({50, 20}));
    EXPECT_FALSE(soundRequested("tap")) << "the sink's basin is silent";
    tap(sink->convertToWorldSpace({50, 60}));
    EXPECT_TRUE(soundRequested("tap"));
    tap(cooker->convertToWorldSpace({50, 10}));
    EXPECT_TRUE(soundRequested("pot"));
}

TEST_F(RoomItemTest, ATouchTheItemRefusesReachesWhatLiesBelow) {
    HallPicture* item = place<HallPicture>(2191);
    ASSERT_NE(item, nullptr);
    struct Below : Layer {
        int touches = 0;
        // Counts each touch it is offered and takes it, as the count is above zero from the first
        // one on.
        bool onTouchBegan(Touch*) override { return ++touches > 0; }
    };
    RefPtr<Below> below = makeRef<Below>();
    // Puts the layer behind the item in the order of asking, so it sees only what the item lets
    // through.
    below->setTouchPriority(100);
    below->setTouchEnabled(true);
    scene_->addChild(below);
    tap(item->convertToWorldSpace({25, 40})); // alpha 63: not the item's
    EXPECT_EQ(below->touches, 1);
    tap(item->convertToWorldSpace({75, 40}));
    EXPECT_EQ(below->touches, 1) << "the item swallows the touches it takes";
}

TEST_F(RoomItemTest, TheTelevisionPlaysTapOnceThenIdlesAgain) {
    // The size comes from the entry of the item's type, as there is no png to measure, and the tap
    // below lands in the middle of that 230 x 250 rectangle.
    Tivi* set = place<Tivi>(2503);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->getSkeleton(), nullptr);
    EXPECT_FALSE(set->isPixelTested());
    EXPECT_EQ(set->getContentSize(), Size(230, 250))
        << "an animated item takes its decoration rectangle's size";
    tap(set->convertToWorldSpace({115, 125}));
    const std::vector<st_SkeAnimList>& queue = set->getSkeleton()->getAnimList();
    // Stops the test before the second entry is read from a shorter queue.
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].name, "tap");
    EXPECT_EQ(queue[0].loops, 1);
    EXPECT_EQ(queue[1].name, "idle");
    EXPECT_EQ(queue[1].loops, -1);
    EXPECT_TRUE(soundRequested("tv"));
    // Long enough for the single tap animation to run out, which leaves the second entry, idle, as
    // the current one.
    seconds(2);
    EXPECT_EQ(set->getSkeleton()->getCurrentIndex(), 1);
}

TEST_F(RoomItemTest, AnItemWithoutItsPictureIsNotBuilt) {
    writeTable("lookup",
               R"({"item": {"2194": {"id": 2194, "type": 21, "resId": "probe/_missing", "format": "png",
                                               "x": "0", "y": "0"}}})");
    // Drops the records loaded by SetUp, so that the load below fills a new instance from the
    // table just written.
    ItemRoomVO::purgeInstance();
    ConfigLoader::getInstance()->loadLookupData();
    // Two different refusals: 2194 has a record but no picture file, 9999 has no record at all.
    // Both give null and not an empty item.
    EXPECT_EQ(HallPicture::create(2194), nullptr);
    EXPECT_EQ(Furniture::create(9999), nullptr);
}

} // namespace
} // namespace glimbo::test
