// Skeletons on real GL pixels: the draw order an animation keys and each slot's blend mode decide what
// the player sees where two parts overlap.
#include "tests/engine/render/GLTestFixture.h"

#include "engine/skeleton/SkeletonNode.h"
#include "engine/storage/Json.h"

#include <string>

namespace glimbo::testing {
namespace {

constexpr Color4B kBack{200, 100, 50, 255};
constexpr Color4B kFront{100, 100, 100, 255};
constexpr Vec2 kCentre{360, 640};

// Two parts of 200 x 200 on the same spot: "back" below "front" in the setup pose.
class SkeletonDrawingTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        RefPtr<Image> page = Image::create(16, 8, kBack);
        page->fillRect(8, 0, 8, 8, kFront);
        TextureCache::getInstance()->addImage(page, "skeleton_drawing/page.png");
        atlas_ = Atlas::createFromText("page.png\nsize: 16, 8\nfilter: Nearest, Nearest\n"
                                       "back\n  xy: 0, 0\n  size: 8, 8\nfront\n  xy: 8, 0\n  size: 8, 8\n",
                                       "skeleton_drawing");
        ASSERT_TRUE(atlas_);
    }

    // The skeleton, its front part mixed in with `frontBlend`, standing at the centre of the screen.
    RefPtr<SkeletonNode> skeleton(const std::string& frontBlend) {
        std::string json = R"({"bones": [{"name": "root"}],
          "slots": [{"name": "back", "bone": "root", "attachment": "back"},
                    {"name": "front", "bone": "root", "attachment": "front", "blend": ")" +
                           frontBlend + R"("}],
          "skins": [{"name": "default", "attachments": {
            "back": {"back": {"width": 200, "height": 200}},
            "front": {"front": {"width": 200, "height": 200}}}}],
          "animations": {"swap": {"drawOrder": [{"time": 1, "offsets": [{"slot": "back", "offset": 1}]},
                                                {"time": 2}]}}})";
        rapidjson::Document document;
        EXPECT_TRUE(Json::parse(json, document));
        RefPtr<SkeletonData> data = SkeletonData::create(document, {atlas_});
        EXPECT_TRUE(data);
        if (!data) return nullptr;
        RefPtr<SkeletonNode> node = SkeletonNode::createWithData(data);
        node->setPosition(kCentre);
        scene_->addChild(node);
        return node;
    }

    RefPtr<Atlas> atlas_;
    RefPtr<Scene> scene_ = Scene::create();
};

TEST_F(SkeletonDrawingTest, ADrawOrderKeyBringsThePartBehindToTheFrontUntilTheNextKey) {
    RefPtr<SkeletonNode> node = skeleton("normal");
    ASSERT_TRUE(node && node->setAnimation(0, "swap", false));
    const struct {
        float time;
        Color4B seen;
    } cases[] = {{0.5f, kFront}, {1.0f, kBack}, {1.5f, kBack}, {2.5f, kFront}};
    for (const auto& c : cases) {
        node->setTrackTime(c.time);
        node->applyTrack();
        RefPtr<Image> frame = drawFrame(scene_);
        EXPECT_TRUE(near(designPixel(*frame, kCentre), c.seen)) << "at " << c.time << " s";
    }
}

TEST_F(SkeletonDrawingTest, EachSlotsBlendModeMixesItWithWhatIsBelow) {
    const struct {
        const char* blend;
        Color4B seen;
    } cases[] = {
        {"normal", kFront},
        {"additive", {255, 200, 150, 255}},                                    // summed, held at full
        {"multiply", {200 * 100 / 255, 100 * 100 / 255, 50 * 100 / 255, 255}}, // darker
        {"screen", {255 - 55 * 155 / 255, 255 - 155 * 155 / 255, 255 - 205 * 155 / 255, 255}}, // lighter
    };
    for (const auto& c : cases) {
        scene_->removeAllChildren();
        ASSERT_TRUE(skeleton(c.blend));
        RefPtr<Image> frame = drawFrame(scene_);
        EXPECT_TRUE(near(designPixel(*frame, kCentre), c.seen, 4)) << c.blend;
        // Outside both parts nothing is drawn, whatever the blend.
        EXPECT_TRUE(near(designPixel(*frame, {360, 900}), {0, 0, 0, 255})) << c.blend;
    }
}

} // namespace
} // namespace glimbo::testing
