// Tiled backgrounds and framed panels: their sizes, the divider's dashes and what they draw.
#include "tests/game/ui/UiTestFixture.h"

#include "game/ui/BackgroundNode.h"
#include "game/ui/DailyBackground.h"

namespace glimbo::testing {
namespace {

class BackgroundNodeTest : public UiTest {
protected:
    // Anything but the black the window is cleared to.
    static bool drawnAt(const Image& frame, Vec2 design) {
        // A pixel counts as drawn when it is farther than the tolerance of 2 from opaque black, so
        // a tiny rendering difference on the cleared window does not pass for a panel.
        return !near(designPixel(frame, design), {0, 0, 0, 255}, 2);
    }
};

TEST_F(BackgroundNodeTest, TheDividerPlacesOneDashPerTwentyFivePixelsRounded) {
    struct Case {
        float width;
        size_t dashes;
    };
    // Width over 25, rounded to the nearest whole: 110 gives 4.4 and so 4 dashes, 115 gives 4.6
    // and so 5. The negative width must come out as 0 dashes, since a negative number turned into
    // an unsigned count would be huge.
    for (Case c : {Case{100, 4}, Case{110, 4}, Case{115, 5}, Case{0, 0}, Case{-20, 0}}) {
        RefPtr<SpriteBatchNode> line = BackgroundNode::getRepeatedSpriteLine(c.width);
        // This stops the test on a wrong count, because the loop below indexes the children up to
        // c.dashes.
        ASSERT_EQ(line->getChildrenCount(), c.dashes) << c.width;
        for (size_t i = 0; i < c.dashes; ++i) {
            EXPECT_EQ(line->getChildren()[i]->getPosition(), Vec2(25.0f * static_cast<float>(i), 0));
            EXPECT_EQ(line->getChildren()[i]->getAnchorPoint(), Vec2(0, 0));
        }
        // The line keeps the width it was asked for and is not snapped to whole dashes: 110 stays
        // 110 although its 4 dashes start at 0, 25, 50 and 75.
        EXPECT_EQ(line->getContentSize(), Size(c.width, 6));
        EXPECT_EQ(line->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
}

TEST_F(BackgroundNodeTest, BackgroundsHaveTheSizeAsked) {
    const Size size(400, 300);
    EXPECT_EQ(BackgroundNode::getRepeatedSpriteBackground(size)->getContentSize(), size);
    EXPECT_EQ(BackgroundNode::getRepeatedSpriteBackground(size, BackgroundNode::kPlaid)->getContentSize(),
              size);
    EXPECT_EQ(BackgroundNode::createBgMarked(size, "all_gui/texture.png")->getContentSize(), size);
    EXPECT_EQ(BackgroundNode::createBg1Marked(size, "all_gui/texture.png")->getContentSize(), size);
    EXPECT_EQ(
        BackgroundNode::createBgNotShadowMarked(size, "all_gui/texture.png", true, true)->getContentSize(),
        size);
    EXPECT_EQ(DailyBackground::create(size, true)->getContentSize(), size);
}

TEST_F(BackgroundNodeTest, APanelDrawsInsideItsBoxOnly) {
    struct Case {
        RefPtr<Node> panel;
        const char* name;
    };
    const Size size(400, 300);
    const Case cases[] = {
        {DailyBackground::create(size, true), "daily"},
        {BackgroundNode::createBgMarked(size, "all_gui/texture.png"), "marked"},
        {BackgroundNode::createBg1Marked(size, "all_gui/texture.png"), "card"},
        {BackgroundNode::createBgNotShadowMarked(size, "all_gui/texture.png", true, false), "flat, mirrored"},
    };
    // Each panel gets a scene of its own, so nothing drawn by an earlier case can show up at the
    // probed points.
    for (const Case& c : cases) {
        RefPtr<Scene> scene = Scene::create();
        // With the anchor in the middle, the position is the panel's centre, and the box the
        // probes rely on follows from it: 360 ± 200 across and 640 ± 150 up.
        c.panel->setAnchorPoint({0.5f, 0.5f});
        c.panel->setPosition(360, 640);
        scene->addChild(c.panel);
        RefPtr<Image> frame = drawFrame(scene);
        // Box from (160, 490) to (560, 790): its middle and its rim are drawn, outside is not.
        EXPECT_TRUE(drawnAt(*frame, {360, 640})) << c.name;
        // 5 px inside the left edge at 160. The outside probes below stand 20 px off each edge,
        // which leaves room for a soft rim.
        EXPECT_TRUE(drawnAt(*frame, {165, 640})) << c.name;
        EXPECT_FALSE(drawnAt(*frame, {140, 640})) << c.name;
        EXPECT_FALSE(drawnAt(*frame, {580, 640})) << c.name;
        EXPECT_FALSE(drawnAt(*frame, {360, 470})) << c.name;
        EXPECT_FALSE(drawnAt(*frame, {360, 810})) << c.name;
    }
}

TEST_F(BackgroundNodeTest, TheOrnamentAddsCornersAndStitchesOnlyWhenAsked) {
    RefPtr<DailyBackground> plain = DailyBackground::create({633, 483}, false);
    RefPtr<DailyBackground> ornate = DailyBackground::create({633, 483}, true);
    // Rosette quarters, corner brackets and one batch of stitches.
    EXPECT_EQ(ornate->getChildrenCount(), plain->getChildrenCount() + 4 + 4 + 1);
    // The stitch batch is expected as the last child. If another kind of node ends the list, the
    // cast gives null and the assertion stops the test before it is used.
    auto* stitches = dynamic_cast<SpriteBatchNode*>(ornate->getChildren().back().get());
    ASSERT_NE(stitches, nullptr);
    EXPECT_GT(stitches->getChildrenCount(), 40u);
}

} // namespace
} // namespace glimbo::testing
