// The packed sheets and the pictures as the content pipeline builds them: a sheet's frame draws what
// the picture's own file draws, a picture no sheet holds comes from its file, and every built picture
// is what the game uploads untouched (RGB when opaque, else premultiplied and marked so).
#include "tests/game/ui/UiTestFixture.h"

#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "game/ui/PackedSheet.h"

namespace glimbo::testing {
namespace {

class PackedSheetTest : public UiTest {};

TEST_F(PackedSheetTest, ASheetFrameDrawsWhatThePicturesOwnFileDraws) {
    struct Case {
        const char* sheet;
        const char* picture;
    };
    for (Case c : {Case{PackedSheet::kHud, "static/all_gui/btn_arrow.png"},
                   Case{PackedSheet::kHud, "all_gui/bg_progess.png"},
                   Case{PackedSheet::kAroundPet, "Pet_Skeleton/think_food.png"}}) {
        RefPtr<Sprite> packed = PackedSheet::sprite(c.sheet, c.picture);
        RefPtr<Sprite> alone = Sprite::create(c.picture);
        ASSERT_NE(packed->getTexture(), alone->getTexture()) << c.picture << " is not in the sheet";
        EXPECT_EQ(packed->getContentSize(), alone->getContentSize()) << c.picture;
        // Side by side at the size they are laid out: the same pixels, up to a rounding step.
        RefPtr<Scene> scene = Scene::create();
        Size size = alone->getContentSize();
        float scale = std::min(340 / size.width, 600 / size.height);
        for (Sprite* sprite : {packed.get(), alone.get()}) {
            sprite->setAnchorPoint({0, 0});
            sprite->setScale(scale);
            sprite->setPosition(sprite == packed.get() ? 10.0f : 370.0f, 100);
            scene->addChild(sprite);
        }
        RefPtr<Image> frame = drawFrame(scene);
        int differing = 0, samples = 0;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j, ++samples) {
                Vec2 inside(size.width * scale * (i + 0.5f) / 10,
                            100 + size.height * scale * (j + 0.5f) / 10);
                if (!near(designPixel(*frame, inside + Vec2(10, 0)),
                          designPixel(*frame, inside + Vec2(370, 0)), 2))
                    ++differing;
            }
        EXPECT_EQ(differing, 0) << c.picture << ": " << differing << " of " << samples << " samples differ";
    }
}

TEST_F(PackedSheetTest, APictureNoSheetHoldsComesFromItsOwnFile) {
    RefPtr<Sprite> close = PackedSheet::sprite(PackedSheet::kHud, "all_gui/btn_close.png");
    EXPECT_EQ(close->getTexture(), Sprite::create("all_gui/btn_close.png")->getTexture());
    EXPECT_FALSE(TextureCache::getInstance()->isPlaceholder(close->getTexture()));
    RefPtr<Scale9Sprite> plate =
        PackedSheet::nineSlice(PackedSheet::kHud, "all_gui/bg_coin.png", Rect(50, 18, 50, 18));
    EXPECT_EQ(plate->getOriginalSize(), Sprite::create("all_gui/bg_coin.png")->getContentSize());
}

TEST_F(PackedSheetTest, BuiltPicturesAreRgbWhenOpaqueElsePremultiplied) {
    struct Case {
        const char* picture;
        bool opaque;
    };
    for (Case c : {Case{"room/hall/2300_wall.png", true}, Case{"all_gui/bg_icon1.png", false},
                   Case{"all_gui/hud.png", false}, Case{"fonts/font.png", false},
                   Case{"Pet_Skeleton/pet0.png", false}}) {
        RefPtr<Image> image = Image::create();
        ASSERT_TRUE(image->initWithImageFile(c.picture)) << c.picture;
        EXPECT_EQ(image->isOpaque(), c.opaque) << c.picture;
        EXPECT_EQ(image->isPremultiplied(), !c.opaque) << c.picture;
        if (c.opaque) continue;
        // Premultiplied: no colour channel is above its alpha.
        const std::vector<uint8_t>& pixels = image->getData();
        size_t brighter = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            brighter +=
                pixels[i] > pixels[i + 3] || pixels[i + 1] > pixels[i + 3] || pixels[i + 2] > pixels[i + 3];
        EXPECT_EQ(brighter, 0u) << c.picture;
    }
}

} // namespace
} // namespace glimbo::testing
