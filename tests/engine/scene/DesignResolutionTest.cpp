// Fitting the 720 x 1280 design area to phone and desktop windows: the scale, the viewport, the part
// of the design that shows, where window pixels land, and switching to landscape for a mini-game.
#include "engine/scene/Director.h"

#include "SceneTestSupport.h"
#include "engine/scene/Layer.h"

#include <gtest/gtest.h>

#include <string>

namespace glimbo {
namespace {

// The expected coordinates are written with at most four decimals, 64.6154 for 64.61538 and so on,
// so results can't be compared exactly. Near the largest, 2730.6667, neighbouring floats are about
// 0.00024 apart, which still fits.
constexpr float kTolerance = 1e-3f;

void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kTolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kTolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, kTolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, kTolerance);
}

void expectVecNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

// The numbers follow from two ratios, frame width / design width and frame height / design height:
// NoBorder takes the larger, ShowAll the smaller. The viewport is the design times that scale,
// centred in the frame. For tall_no_border the ratios are 1080 / 720 = 1.5 and 2340 / 1280 =
// 1.828125, so the viewport is 720 * 1.828125 = 1316.25 wide and starts at (1080 - 1316.25) / 2 =
// -118.125.
struct FitCase {
    // Becomes part of the test's name, so GoogleTest needs it to be unique within the suite and
    // made of letters, digits and underscores.
    const char* name;
    Size frame;
    ResolutionPolicy policy;
    float scale;
    // The origin is negative where the design runs past the window edge (NoBorder) and positive
    // where bars are left (ShowAll).
    Rect viewport;   // window pixels from the bottom left
    // In design units. For tall_no_border it is 1080 / 1.828125 = 590.7692 wide and starts at
    // 118.125 / 1.828125 = 64.6154. With ShowAll it is the whole design, as the bars lie outside
    // it.
    Rect visible;    // origin and size of the design part that shows
    // Lies outside the design when there are bars on that side: in tall_show_all the window starts
    // 210 pixels below the viewport, and 210 / 1.5 = 140, hence y = -140 here and 1280 + 140 =
    // 1420 at the top.
    Vec2 bottomLeft; // design point under the window's bottom-left pixel
    Vec2 topRight;   // design point under the window's top-right pixel
};

class DesignResolutionTest : public test::DirectorTest, public ::testing::WithParamInterface<FitCase> {
protected:
    Director* director = Director::getInstance();
    // The director is a singleton, so a case's frame and design size would leak into later tests.
    // EmptySizesAreIgnored, for one, expects a 720 x 1280 design and NoBorder without setting them
    // itself.
    void TearDown() override {
        director->setFrameSize({720, 1280});
        director->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
        test::DirectorTest::TearDown();
    }
};

TEST_P(DesignResolutionTest, FitsTheDesignAreaToTheWindow) {
    const FitCase& c = GetParam();
    director->setFrameSize(c.frame);
    director->setDesignResolutionSize(720, 1280, c.policy);
    // Tighter than kTolerance, because an error in the scale is multiplied by up to 1280 design
    // units when it turns into pixels.
    EXPECT_NEAR(director->getScaleX(), c.scale, 1e-5f);
    EXPECT_NEAR(director->getScaleY(), c.scale, 1e-5f);
    expectRectNear(director->getViewport(), c.viewport);
    expectRectNear(Rect(director->getVisibleOrigin(), director->getVisibleSize()), c.visible);
    EXPECT_EQ(director->getWinSize(), Size(720, 1280));

    float w = c.frame.width, h = c.frame.height;
    // Window pixels count from the top left, y down.
    expectVecNear(director->convertWindowToDesign({0, h}), c.bottomLeft);
    expectVecNear(director->convertWindowToDesign({w, 0}), c.topRight);
    // x and y are converted independently, so the other two corners mix the parts of the two given
    // ones and need no fields of their own.
    expectVecNear(director->convertWindowToDesign({0, 0}), {c.bottomLeft.x, c.topRight.y});
    expectVecNear(director->convertWindowToDesign({w, h}), {c.topRight.x, c.bottomLeft.y});
}

// Each window is tried with both policies. The hd and full_hd windows have the design's 9:16
// shape, so both policies give the same fit there. In the landscape pair the scales 1280 / 720 and
// 720 / 1280 are reciprocals, so 437.5 and 777.7778 turn up in both, once as pixels and once as
// design units; keep them apart when editing.
INSTANTIATE_TEST_SUITE_P(Director, DesignResolutionTest,
                         ::testing::Values(FitCase{"hd_no_border",
                                                   {720, 1280},
                                                   ResolutionPolicy::NoBorder,
                                                   1,
                                                   {0, 0, 720, 1280},
                                                   {0, 0, 720, 1280},
                                                   {0, 0},
                                                   {720, 1280}},
                                           FitCase{"hd_show_all",
                                                   {720, 1280},
                                                   ResolutionPolicy::ShowAll,
                                                   1,
                                                   {0, 0, 720, 1280},
                                                   {0, 0, 720, 1280},
                                                   {0, 0},
                                                   {720, 1280}},
                                           FitCase{"full_hd_no_border",
                                                   {1080, 1920},
                                                   ResolutionPolicy::NoBorder,
                                                   1.5f,
                                                   {0, 0, 1080, 1920},
                                                   {0, 0, 720, 1280},
                                                   {0, 0},
                                                   {720, 1280}},
                                           FitCase{"full_hd_show_all",
                                                   {1080, 1920},
                                                   ResolutionPolicy::ShowAll,
                                                   1.5f,
                                                   {0, 0, 1080, 1920},
                                                   {0, 0, 720, 1280},
                                                   {0, 0},
                                                   {720, 1280}},
                                           // 9:19.5: taller than the design, so the sides are cut.
                                           FitCase{"tall_no_border",
                                                   {1080, 2340},
                                                   ResolutionPolicy::NoBorder,
                                                   1.828125f,
                                                   {-118.125f, 0, 1316.25f, 2340},
                                                   {64.6154f, 0, 590.7692f, 1280},
                                                   {64.6154f, 0},
                                                   {655.3846f, 1280}},
                                           FitCase{"tall_show_all",
                                                   {1080, 2340},
                                                   ResolutionPolicy::ShowAll,
                                                   1.5f,
                                                   {0, 210, 1080, 1920},
                                                   {0, 0, 720, 1280},
                                                   {0, -140},
                                                   {720, 1420}},
                                           // 3:4: wider than the design, so the top and bottom are cut.
                                           FitCase{"tablet_no_border",
                                                   {1536, 2048},
                                                   ResolutionPolicy::NoBorder,
                                                   2.133333f,
                                                   {0, -341.3333f, 1536, 2730.6667f},
                                                   {0, 160, 720, 960},
                                                   {0, 160},
                                                   {720, 1120}},
                                           FitCase{"tablet_show_all",
                                                   {1536, 2048},
                                                   ResolutionPolicy::ShowAll,
                                                   1.6f,
                                                   {192, 0, 1152, 2048},
                                                   {0, 0, 720, 1280},
                                                   {-120, 0},
                                                   {840, 1280}},
                                           FitCase{"landscape_window_no_border",
                                                   {1280, 720},
                                                   ResolutionPolicy::NoBorder,
                                                   1.777778f,
                                                   {0, -777.7778f, 1280, 2275.5556f},
                                                   {0, 437.5f, 720, 405},
                                                   {0, 437.5f},
                                                   {720, 842.5f}},
                                           FitCase{"landscape_window_show_all",
                                                   {1280, 720},
                                                   ResolutionPolicy::ShowAll,
                                                   0.5625f,
                                                   {437.5f, 0, 405, 720},
                                                   {0, 0, 720, 1280},
                                                   {-777.7778f, 0},
                                                   {1497.7778f, 1280}}),
                         [](const auto& info) { return std::string(info.param.name); });

class DesignSwitchTest : public test::DirectorTest {
protected:
    Director* director = Director::getInstance();
    // Both tests change the shared director, and the second ends with a 1080 x 1920 frame.
    void TearDown() override {
        director->setFrameSize({720, 1280});
        director->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
        test::DirectorTest::TearDown();
    }
};

TEST_F(DesignSwitchTest, LandscapeMiniGameAndBackRestoreTheSameFit) {
    director->setFrameSize({1080, 2340});
    director->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
    // Copies taken before the switch, to compare with after the way back.
    Rect portraitViewport = director->getViewport();
    Vec2 portraitOrigin = director->getVisibleOrigin();
    Size portraitVisible = director->getVisibleSize();

    // The phone turns and the mini-game asks for its landscape design.
    director->setFrameSize({2340, 1080});
    // The width ratio is 2340 / 1280 = 1.828125 and the height ratio 1080 / 720 = 1.5, so the
    // scale is the portrait one again and the cut moves from the sides to the top and bottom.
    director->setDesignResolutionSize(1280, 720, ResolutionPolicy::NoBorder);
    EXPECT_EQ(director->getWinSize(), Size(1280, 720));
    EXPECT_NEAR(director->getScaleX(), 1.828125f, 1e-5f);
    expectRectNear(Rect(director->getVisibleOrigin(), director->getVisibleSize()),
                   {0, 64.6154f, 1280, 590.7692f});
    expectVecNear(director->convertWindowToDesign({2340, 1080}), {1280, 64.6154f});
    // Layers and scenes take the design size current at their creation, so these are made after
    // the switch.
    EXPECT_EQ(Layer::create()->getContentSize(), Size(1280, 720));
    EXPECT_EQ(Scene::create()->getContentSize(), Size(1280, 720));

    director->setFrameSize({1080, 2340});
    director->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
    // Compared without kTolerance: the same inputs have to give the same fit, with nothing carried
    // over from landscape.
    EXPECT_EQ(director->getViewport(), portraitViewport);
    EXPECT_EQ(director->getVisibleOrigin(), portraitOrigin);
    EXPECT_EQ(director->getVisibleSize(), portraitVisible);
    EXPECT_EQ(Layer::create()->getContentSize(), Size(720, 1280));
}

TEST_F(DesignSwitchTest, EmptySizesAreIgnored) {
    director->setFrameSize({1080, 1920});
    director->setFrameSize({0, 1920});
    // The other arguments differ from the current settings, so a call that was half accepted would
    // show in the checks below.
    director->setDesignResolutionSize(0, 720, ResolutionPolicy::ShowAll);
    director->setDesignResolutionSize(1280, -1, ResolutionPolicy::ShowAll);
    EXPECT_EQ(director->getFrameSize(), Size(1080, 1920));
    EXPECT_EQ(director->getWinSize(), Size(720, 1280));
    // At 1080 x 1920 both policies give 1.5, so the scale alone would not show that ShowAll had
    // slipped in.
    EXPECT_EQ(director->getResolutionPolicy(), ResolutionPolicy::NoBorder);
    EXPECT_FLOAT_EQ(director->getScaleX(), 1.5f);
}

} // namespace
} // namespace glimbo
