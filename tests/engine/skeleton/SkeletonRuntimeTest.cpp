// The skeleton runtime without GL: curves, the bone tree, timelines, the track (loops, backwards,
// clearing), the atlas text, tolerant reading of broken documents and the parse-once cache.
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Json.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace glimbo {
namespace {

// A Bézier's value at time t by dense sampling of the parametric curve: independent of the solver.
float sampledBezier(float cx1, float cy1, float cx2, float cy2, float t) {
    // Starts at -1, outside the curve's 0 to 1, so the first sample (x = 0) is nearer to any
    // positive t and replaces it at once.
    float bestX = -1, bestY = 0;
    // The ends are fixed at (0, 0) and (1, 1), so the first Bernstein term drops out and the last
    // is just s cubed. With control x values in order from 0 to 1, x moves by at most 3 / 200000 =
    // 1.5e-5 per sample, well below the tolerance the test allows.
    for (int i = 0; i <= 200000; ++i) {
        double s = i / 200000.0, inv = 1 - s;
        double x = 3 * inv * inv * s * cx1 + 3 * inv * s * s * cx2 + s * s * s;
        // Picks the sample whose x lies closest to t and keeps its y; on a tie the earlier sample
        // stays.
        if (std::fabs(x - t) < std::fabs(bestX - t)) {
            bestX = static_cast<float>(x);
            bestY = static_cast<float>(3 * inv * inv * s * cy1 + 3 * inv * s * s * cy2 + s * s * s);
        }
    }
    return bestY;
}

// Checks the three curve kinds. A stepped curve stays at 0 until progress reaches exactly 1, so
// 0.99 still gives 0. Bézier results are held against sampledBezier, so an error in the solver
// cannot hide in the expected value.
TEST(SkeletonCurve, LinearSteppedAndBezierMatchComputedValues) {
    EXPECT_FLOAT_EQ(Curve::linear().apply(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Curve::stepped().apply(0.99f), 0.0f);
    EXPECT_FLOAT_EQ(Curve::stepped().apply(1.0f), 1.0f);
    struct Case {
        float cx1, cy1, cx2, cy2;
    };
    // The shapes cover a symmetric ease, a steep start, a late rise, control points that give the
    // straight line y = x, and a curve that leaves the 0 to 1 range: the last one dips below 0
    // near its start and passes 1 near its end, so the result must not be clamped.
    for (Case c : {Case{0.25f, 0, 0.75f, 1}, Case{0.1f, 0.9f, 0.3f, 1}, Case{0.8f, 0, 0.9f, 0.2f},
                   Case{0, 0, 1, 1}, Case{0.5f, -0.4f, 0.5f, 1.4f}})
        for (float t : {0.05f, 0.25f, 0.5f, 0.8f, 0.97f})
            EXPECT_NEAR(Curve::bezier(c.cx1, c.cy1, c.cx2, c.cy2).apply(t),
                        sampledBezier(c.cx1, c.cy1, c.cx2, c.cy2, t), 2e-4f)
                << "curve " << c.cx1 << "," << c.cy1 << "," << c.cx2 << "," << c.cy2 << " at " << t;
}

// Three bones in a chain, a slot with two attachments, and animations that key each kind of timeline.
const char* kDocument = R"({
  "skeleton": {"spine": "3.6"},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 10, "y": 0, "rotation": 90, "scaleX": 2},
    {"name": "hand", "parent": "arm", "x": 5, "y": 0, "rotation": -90}
  ],
  "slots": [
    {"name": "face", "bone": "hand", "attachment": "smile", "color": "ff800080"},
    {"name": "hat", "bone": "arm"}
  ],
  "skins": {"default": {
    "face": {"smile": {"x": 1, "y": 2, "width": 10, "height": 4}, "frown": {"width": 8, "height": 8, "rotation": 90}},
    "hat": {"cap": {"width": 6, "height": 6}}
  }},
  "animations": {
    "swing": {"bones": {
      "arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90, "curve": "stepped"}, {"time": 2, "angle": 0}],
              "translate": [{"time": 0, "x": 0, "y": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 2, "x": 20, "y": -10}],
              "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 2, "x": 3, "y": 0.5}]}}},
    "wrap": {"bones": {"root": {"rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}]}}},
    "faces": {"slots": {
      "face": {"attachment": [{"time": 0.5, "name": "frown"}, {"time": 1.5, "name": null}],
               "color": [{"time": 0, "color": "ffffffff"}, {"time": 2, "color": "00000000"}]}}}
  }
})";

// A skeleton read from a document on a node, with the log lines written meanwhile.
class SkeletonDocumentTest : public ::testing::Test {
protected:
    // Builds data and node from JSON text, with `what` as the document's name in log lines. The
    // sink goes in before parsing, so reading complaints land in log_, and it stays until TearDown
    // so that later runtime calls are recorded too. No atlas is given: attachments are posed from
    // the sizes in the document. The ASSERTs leave only this function, so a caller that goes on
    // must check node_ itself.
    void load(const char* json, const char* what) {
        Log::setSink([this](LogLevel, const std::string& line) { log_.push_back(line); });
        ASSERT_TRUE(Json::parse(json, document_));
        data_ = SkeletonData::create(document_, {}, 1.0f, what);
        ASSERT_TRUE(data_);
        node_ = SkeletonNode::createWithData(data_);
    }
    // The sink captures `this`; it has to go before the fixture and its log_ are destroyed, or the
    // next log line would write into a dead object.
    void TearDown() override { Log::setSink(nullptr); }

    // True if some line recorded since load contains `part`; substring matching leaves the tests
    // free of the exact wording around it.
    bool logged(const std::string& part) const {
        for (const std::string& line : log_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    Skeleton& skeleton() { return *node_->getSkeleton(); }
    // The name must exist in the loaded document, because the result of findBone is dereferenced
    // without a check.
    Bone& bone(const char* name) { return *skeleton().findBone(name); }

    rapidjson::Document document_;
    RefPtr<SkeletonData> data_;
    RefPtr<SkeletonNode> node_;
    std::vector<std::string> log_;
};

// Runs on kDocument, whose setup pose puts the arm at (10, 0) turned 90 degrees and the hand at
// (10, 10) in the world; the expected numbers below are derived from that.
class SkeletonRuntimeTest : public SkeletonDocumentTest {
protected:
    void SetUp() override { load(kDocument, "test skeleton"); }
};

// Composes parent and child transforms by hand. The arm's point (1, 0) is stretched to (2, 0),
// turned to (0, 2) and moved to (10, 2).
TEST_F(SkeletonRuntimeTest, ChildBonesFollowTheirParentsRotationScaleAndPosition) {
    Skeleton& skeleton = *node_->getSkeleton();
    // World values are derived from the local pose, so they are computed before anything reads
    // them.
    skeleton.updateWorldTransform();
    // arm: at (10, 0), turned 90 degrees, stretched twice along its own x.
    EXPECT_NEAR(bone("arm").localToWorld({1, 0}).x, 10, 1e-4f);
    EXPECT_NEAR(bone("arm").localToWorld({1, 0}).y, 2, 1e-4f);
    // hand: 5 along the arm (stretched to 10, pointing up), turned back to the world's x.
    EXPECT_NEAR(bone("hand").worldX, 10, 1e-4f);
    EXPECT_NEAR(bone("hand").worldY, 10, 1e-4f);
    EXPECT_NEAR(bone("hand").getWorldRotation(), 0, 1e-3f);
    // The arm's stretch lies along the hand's y now.
    Vec2 up = bone("hand").localToWorld({0, 1});
    // The hand's y axis is turned by -90 onto the arm's x, where the stretch of 2 applies, then by
    // 90 back up: (0, 1) becomes (0, 2), which added to the hand's origin (10, 10) gives (10, 12).
    EXPECT_NEAR(up.x, 10, 1e-4f);
    EXPECT_NEAR(up.y, 12, 1e-4f);
}

// Corners come out in the space the node stands in, so its position (100, 50) is added on top of
// the bone's transform. Corner 0 is the bottom left and corner 2 the one diagonally opposite.
TEST_F(SkeletonRuntimeTest, RegionCornersInWorldSpaceFollowBoneAndNode) {
    node_->setPosition(100, 50);
    Vec2 corners[4];
    ASSERT_TRUE(node_->getAttachmentWorldCorners("face", corners));
    // smile: 10 x 4 centred at (1, 2) of the hand, whose x runs along the world's x and y is doubled.
    EXPECT_NEAR(corners[0].x, 100 + 10 + 1 - 5, 1e-3f);
    // Corner 0 is (1 - 5, 2 - 2) = (-4, 0) in the hand, which lands at (106, 60). Corner 2 is (6,
    // 4); with y doubled it lands at (116, 68).
    EXPECT_NEAR(corners[0].y, 50 + 10 + (2 - 2) * 2, 1e-3f);
    EXPECT_NEAR(corners[2].x, 100 + 10 + 1 + 5, 1e-3f);
    EXPECT_NEAR(corners[2].y, 50 + 10 + (2 + 2) * 2, 1e-3f);
    // A slot that shows nothing and a slot that does not exist both answer false, so a caller must
    // test the result before using the corners.
    EXPECT_FALSE(node_->getAttachmentWorldCorners("hat", corners)) << "no attachment in the setup pose";
    EXPECT_FALSE(node_->getAttachmentWorldCorners("nothing", corners));
}

// Keyed values are relative to the setup pose: rotation and translation are added to it, scale is
// multiplied with it. The arm's setup is rotation 90, x 10, y 0, scaleX 2.
TEST_F(SkeletonRuntimeTest, BoneTimelinesAddToTheSetupPoseAlongTheirCurves) {
    ASSERT_TRUE(node_->setAnimation(0, "swing", false));
    struct Case {
        float time, rotation, x, y, scaleX;
    };
    // The translate keys lie at 0 and 2 s, so 0.5 s is a progress of 0.25 and 1.5 s one of 0.75;
    // the curve is applied to that progress, not to the time in seconds.
    float eased = Curve::bezier(0.25f, 0, 0.75f, 1).apply(0.25f);
    // At 0.5 s the scale key is 1 + 2 * 0.25 = 1.5, times the setup's 2. At 1.5 s the stepped
    // rotation still holds the 90 keyed at 1 s, giving 180. At 5 s, past the last key, the final
    // values hold: rotation 90 + 0, x 10 + 20, scaleX 2 * 3.
    for (Case c : {Case{0.5f, 90 + 45, 10 + 20 * eased, -10 * eased, 2 * 1.5f},
                   Case{1.5f, 90 + 90, 10 + 20 * Curve::bezier(0.25f, 0, 0.75f, 1).apply(0.75f),
                        -10 * Curve::bezier(0.25f, 0, 0.75f, 1).apply(0.75f), 2 * 2.5f},
                   Case{5.0f, 90, 30, -10, 6}}) {
        // setTrackTime moves the track and applyTrack poses the skeleton from it; together they
        // reach a moment directly, without stepping through update.
        node_->setTrackTime(c.time);
        node_->applyTrack();
        EXPECT_NEAR(bone("arm").rotation, c.rotation, 1e-3f) << "at " << c.time;
        EXPECT_NEAR(bone("arm").x, c.x, 1e-3f) << "at " << c.time;
        EXPECT_NEAR(bone("arm").y, c.y, 1e-3f) << "at " << c.time;
        EXPECT_NEAR(bone("arm").scaleX, c.scaleX, 1e-3f) << "at " << c.time;
    }
}

// The keys 170 and -170 are 20 degrees apart across 180, so half way is 170 + 10 = 180. Plain
// interpolation of the two numbers would give 0 instead.
TEST_F(SkeletonRuntimeTest, RotationBetweenKeysTakesTheShortWayRound) {
    ASSERT_TRUE(node_->setAnimation(0, "wrap", false));
    node_->setTrackTime(0.5f);
    node_->applyTrack();
    // The same direction may come out as 180 or -180; adding 360 before the remainder maps both to
    // 180.
    float angle = std::fmod(bone("root").rotation + 360.0f, 360.0f);
    EXPECT_NEAR(angle, 180, 1e-3f) << "170 to -170 passes through 180, not 0";
}

// Attachment keys switch at their time and hold until the next; colour keys blend between theirs.
// A null name empties the slot.
TEST_F(SkeletonRuntimeTest, AttachmentAndColourTimelines) {
    ASSERT_TRUE(node_->setAnimation(0, "faces", false));
    Slot* face = node_->findSlot("face");
    struct Case {
        float time;
        const char* attachment;
        float alpha;
    };
    // Before the first attachment key at 0.5 s the setup's "smile" stays. Alpha runs from 1 to 0
    // in 2 s, so 0.25 s gives 1 - 0.125 = 0.875: the keyed colour replaces the setup colour, as
    // multiplying by its 128 / 255 would give about 0.44. 1.49 and 1.5 lie on either side of the
    // null key.
    for (Case c : {Case{0.25f, "smile", 0.875f}, Case{0.5f, "frown", 0.75f}, Case{1.49f, "frown", 0.255f},
                   Case{1.5f, nullptr, 0.25f}}) {
        node_->setTrackTime(c.time);
        node_->applyTrack();
        if (c.attachment) {
            ASSERT_NE(face->getAttachment(), nullptr) << "at " << c.time;
            EXPECT_EQ(face->getAttachment()->name, c.attachment) << "at " << c.time;
        } else {
            EXPECT_EQ(face->getAttachment(), nullptr) << "at " << c.time;
        }
        EXPECT_NEAR(face->color.a, c.alpha, 1e-3f) << "at " << c.time;
    }
    // Going back to the setup pose undoes what the timelines wrote into the slot, here the colour
    // ff800080.
    node_->getSkeleton()->setSlotsToSetupPose();
    EXPECT_NEAR(face->color.r, 1, 1e-3f);
    EXPECT_NEAR(face->color.g, 128 / 255.0f, 1e-3f);
    EXPECT_NEAR(face->color.a, 128 / 255.0f, 1e-3f) << "the slot's setup colour RRGGBBAA";
}

// Track time counts on without wrapping, while the time used for the pose is taken modulo the 2 s
// duration: 2.5 s poses the animation at 0.5 s, where rotation is 90 + 45. A looping track is
// never complete, however often it has passed the end.
TEST_F(SkeletonRuntimeTest, LoopingTrackTimeGrowsPastTheDurationWhileThePoseWraps) {
    ASSERT_TRUE(node_->setAnimation(0, "swing", true));
    for (int i = 0; i < 5; ++i)
        node_->update(0.5f); // 2.5 s into a 2 s animation
    EXPECT_FLOAT_EQ(node_->getTrackTime(), 2.5f);
    EXPECT_FALSE(node_->isTrackComplete());
    EXPECT_NEAR(bone("arm").rotation, 90 + 45, 1e-3f) << "posed at 0.5 s of the second pass";
    // The time scale multiplies each step: 0.25 s at scale 2 moves the track from 2.5 to 3.0.
    node_->setTimeScale(2);
    node_->update(0.25f);
    EXPECT_FLOAT_EQ(node_->getTrackTime(), 3.0f);
}

TEST_F(SkeletonRuntimeTest, StartAfterEndPlaysBackwards) {
    ASSERT_TRUE(node_->setAnimation(0, "swing", false, 2.0f, 0.5f));
    // Checked before any update: setAnimation itself has to apply the first pose, here the last
    // translate key, 10 + 20.
    EXPECT_NEAR(bone("arm").x, 30, 1e-3f) << "starts at the end";
    node_->update(1.0f); // now at 1.0 s of the animation
    float expected = 10 + 20 * Curve::bezier(0.25f, 0, 0.75f, 1).apply(0.5f);
    EXPECT_NEAR(bone("arm").x, expected, 1e-3f);
    EXPECT_FALSE(node_->isTrackComplete());
    // Two seconds have now passed, which would lead to 0 s; the time stops at the end given, 0.5
    // s, where the rotation key is 45.
    node_->update(1.0f);
    EXPECT_TRUE(node_->isTrackComplete());
    EXPECT_NEAR(bone("arm").rotation, 90 + 45, 1e-3f) << "holds at the end time, 0.5 s";
}

// Clearing stops the playing but does not reset the bones. Only starting another animation returns
// them to the setup pose.
TEST_F(SkeletonRuntimeTest, ClearingKeepsThePoseAndAnUnknownAnimationLeavesTheTrackEmpty) {
    ASSERT_TRUE(node_->setAnimation(0, "swing", false));
    node_->update(2.0f);
    node_->clearTrack();
    // With the track empty this update must change nothing: x stays at the 30 reached after 2 s.
    node_->update(1.0f);
    EXPECT_EQ(node_->getCurrentAnimation(), nullptr);
    EXPECT_NEAR(bone("arm").x, 30, 1e-3f);
    // A failed setAnimation reports false and logs the name; the track holds no animation
    // afterwards.
    EXPECT_FALSE(node_->setAnimation(0, "dance", true));
    EXPECT_EQ(node_->getCurrentAnimation(), nullptr);
    EXPECT_TRUE(logged("no animation \"dance\""));
    // "faces" has no bone timelines, so the arm's x of 10 can only come from the reset to the
    // setup pose and not from a key.
    ASSERT_TRUE(node_->setAnimation(0, "faces", false));
    EXPECT_NEAR(bone("arm").x, 10, 1e-3f) << "a new animation starts from the setup pose of the bones";
}

// An empty name is a valid request that takes the attachment off and returns true. An unknown
// attachment or slot returns false and is logged by name.
TEST_F(SkeletonRuntimeTest, AttachmentsByName) {
    EXPECT_TRUE(node_->setAttachment("hat", "cap"));
    EXPECT_EQ(node_->findSlot("hat")->getAttachment()->name, "cap");
    EXPECT_TRUE(node_->setAttachment("hat", ""));
    EXPECT_EQ(node_->findSlot("hat")->getAttachment(), nullptr);
    EXPECT_FALSE(node_->setAttachment("hat", "crown"));
    EXPECT_FALSE(node_->setAttachment("cape", "cap"));
    EXPECT_TRUE(logged("no attachment \"crown\""));
    EXPECT_TRUE(logged("no slot \"cape\""));
}

// The newer parts of the format: skins written as an array, IK constraints, events and draw-order keys.
const char* kFeatures = R"({
  "skeleton": {"spine": "3.8.99"},
  "bones": [
    {"name": "root"},
    {"name": "upper", "parent": "root", "length": 10},
    {"name": "lower", "parent": "upper", "x": 10, "length": 10},
    {"name": "goal", "parent": "root", "x": 10, "y": 10},
    {"name": "pointer", "parent": "root", "x": -20, "length": 5},
    {"name": "spot", "parent": "root", "x": -20, "y": 8}
  ],
  "slots": [
    {"name": "a", "bone": "root", "attachment": "coat"},
    {"name": "b", "bone": "root", "attachment": "hat", "blend": "additive"},
    {"name": "c", "bone": "root", "blend": "multiply"},
    {"name": "d", "bone": "root", "blend": "screen"}
  ],
  "ik": [
    {"name": "arm", "order": 2, "bones": ["upper", "lower"], "target": "goal"},
    {"name": "look", "order": 1, "bones": ["pointer"], "target": "spot", "mix": 0.5}
  ],
  "skins": [
    {"name": "default", "attachments": {"a": {"coat": {"width": 4, "height": 4}}, "b": {"hat": {"width": 2, "height": 2}}}},
    {"name": "winter", "attachments": {"a": {"coat": {"width": 8, "height": 8, "path": "coat_snow"}}}}
  ],
  "events": {"step": {"int": 1, "string": "left"}, "ring": {}},
  "animations": {
    "shuffle": {"drawOrder": [
      {"time": 0.5, "offsets": [{"slot": "a", "offset": 2}]},
      {"time": 1, "offsets": [{"slot": "c", "offset": -2}]},
      {"time": 1.5},
      {"time": 2, "offsets": [{"slot": "b", "offset": 1}, {"slot": "a", "offset": 1}]}
    ]},
    "walk": {"events": [{"time": 0, "name": "step"}, {"time": 0.5, "name": "step", "int": 2, "string": "right"},
                        {"time": 1, "name": "ring"}]},
    "reach": {"ik": {"arm": [{"time": 0, "mix": 1}, {"time": 1, "mix": 0, "bendPositive": false}]}}
  }
})";

// Runs on kFeatures with an event listener attached. Each event is written to told_ as
// "name:int:string", so a test can compare names, values and order in one go; an event without
// values, such as "ring", reads "ring:0:".
class SkeletonFeaturesTest : public SkeletonDocumentTest {
protected:
    void SetUp() override {
        load(kFeatures, "features");
        // A failed ASSERT in load returns from load alone, so node_ can still be null here.
        if (!node_) return;
        node_->setEventListener([this](SkeletonNode*, const Event& event) {
            told_.push_back(event.data->name + ":" + std::to_string(event.intValue) + ":" +
                            event.stringValue);
        });
    }

    // The draw order is a list of indices into the slots, while the slots themselves stay where
    // they are. Turning it into names, from the back to the front, makes the expected orders
    // readable.
    std::vector<std::string> drawnSlots() {
        std::vector<std::string> names;
        for (int index : skeleton().getDrawOrder())
            names.push_back(skeleton().getSlots()[static_cast<size_t>(index)].getData().name);
        return names;
    }
    // Poses the skeleton at a given moment of the current animation without playing up to it.
    void poseAt(float time) {
        node_->setTrackTime(time);
        node_->applyTrack();
    }

    std::vector<std::string> told_;
};

// An offset is counted from the slot's place in the setup order, not from the order of the key
// before. The slots not named keep their relative order and take the free places.
TEST_F(SkeletonFeaturesTest, DrawOrderKeysMoveTheNamedSlotsAndTheOthersFillTheGaps) {
    ASSERT_TRUE(node_->setAnimation(0, "shuffle", false));
    using Order = std::vector<std::string>;
    // At 0.5 s, a moves from place 0 to 0 + 2, and b, c and d fill 0, 1 and 3. At 1 s, c moves
    // from its setup place 2 to 0 although the previous key had it at 1, which gives c, a, b, d.
    const struct {
        float time;
        Order order;
    } cases[] = {
        {0.25f, {"a", "b", "c", "d"}}, // before the first key: the setup order
        {0.5f, {"b", "c", "a", "d"}},  // a two places later
        {1.2f, {"c", "a", "b", "d"}},  // c two places sooner
        {1.5f, {"a", "b", "c", "d"}},  // a key without offsets is the setup order
        {2.0f, {"a", "b", "c", "d"}},  // offsets out of slot order cannot be read: the setup order, logged
    };
    for (const auto& c : cases) {
        poseAt(c.time);
        EXPECT_EQ(drawnSlots(), c.order) << "at " << c.time;
    }
    // One of the four keys lists b before a, so exactly one complaint is expected, and the
    // well-formed keys must cause none.
    EXPECT_EQ(std::count_if(
                  log_.begin(), log_.end(),
                  [](const std::string& line) { return line.find("draw-order key") != std::string::npos; }),
              1);
    // Goes back to a moment with a changed order, c, a, b, d, so that the reset by the next
    // animation can be seen.
    poseAt(1.2f);
    ASSERT_TRUE(node_->setAnimation(0, "walk", false));
    EXPECT_EQ(drawnSlots(), (Order{"a", "b", "c", "d"})) << "a new animation starts from the setup order";
}

// Slot "a" names no blend and must come out as Normal. The modes are read from the shared data by
// slot index.
TEST_F(SkeletonFeaturesTest, SlotsKeepTheirBlendModes) {
    const struct {
        const char* slot;
        BlendMode blend;
    } cases[] = {{"a", BlendMode::Normal},
                 {"b", BlendMode::Additive},
                 {"c", BlendMode::Multiply},
                 {"d", BlendMode::Screen}};
    for (const auto& c : cases)
        EXPECT_EQ(data_->getSlots()[static_cast<size_t>(data_->findSlot(c.slot))].blend, c.blend) << c.slot;
}

// The last event key, at 1 s, sets the length of "walk", so steps of 0.3 s cross the loop point
// during the fourth, from 0.9 to 1.2.
TEST_F(SkeletonFeaturesTest, EventsAreToldOnEveryPassInTheOrderTheTrackReachesThem) {
    ASSERT_TRUE(node_->setAnimation(0, "walk", true));
    using Told = std::vector<std::string>;
    // The third step, 0.6 to 0.9, passes no key and tells nothing. The fifth arrives at about 1.5,
    // half a second into the second pass, so the key at 0.5 is told again.
    const struct {
        float step;
        Told told;
    } steps[] = {
        {0.3f, {"step:1:left"}},  // the first frame takes in the event at the start
        {0.3f, {"step:2:right"}}, // the key's own values over the event's defaults
        {0.3f, {}},
        {0.3f, {"ring:0:", "step:1:left"}}, // the end of one pass, then the start of the next
        {0.3f, {"step:2:right"}},
    };
    for (const auto& s : steps) {
        told_.clear();
        node_->update(s.step);
        EXPECT_EQ(told_, s.told) << "at " << node_->getTrackTime();
    }

    // Once through, backwards: the events come in the reverse order, each once.
    ASSERT_TRUE(node_->setAnimation(0, "walk", false, 1, 0));
    told_.clear();
    // Eight steps make 2.4 s for an animation of 1 s, so the test also shows that nothing is told
    // again once the track has reached its end.
    for (int i = 0; i < 8; ++i)
        node_->update(0.3f);
    EXPECT_EQ(told_, (Told{"ring:0:", "step:2:right", "step:1:left"}));

    // Jumping the track tells nothing of what it skipped.
    ASSERT_TRUE(node_->setAnimation(0, "walk", false));
    // Jumps over the keys at 0 and 0.5. The update that follows covers 0.7 to 0.8 and must not
    // reach back to them, even though the animation has just been started.
    node_->setTrackTime(0.7f);
    told_.clear();
    node_->update(0.1f);
    EXPECT_TRUE(told_.empty());
}

// IK is applied while world transforms are computed and leaves the bones' local pose alone. If the
// result were written back, the half mix would turn the pointer further each frame: 45, then 67.5,
// and so on.
TEST_F(SkeletonFeaturesTest, IkConstraintsTurnTheirBonesTowardsTheTargetEveryFrameAfresh) {
    // The document lists "arm" before "look", but their order values are 2 and 1; the runtime list
    // is sorted by these. That is why index 1 means "arm" further down.
    ASSERT_EQ(skeleton().getIkConstraints().size(), 2u);
    EXPECT_EQ(skeleton().getIkConstraints()[0].data->name, "look") << "applied in their order";
    // The end of the lower bone, which starts at x 10 of the upper one and is 10 long itself.
    auto tip = [this] { return bone("lower").localToWorld({10, 0}); };
    for (int frame = 0; frame < 3; ++frame) { // the same pose every time: nothing builds up
        node_->update(1 / 60.0f);
        // One bone, half way: the pointer turns 45 of the 90 degrees towards the spot above it.
        EXPECT_NEAR(bone("pointer").getWorldRotation(), 45, 1e-3f);
        EXPECT_EQ(bone("pointer").rotation, 0) << "its own pose is left as it was";
        // Two bones bending counter-clockwise: the upper arm stays level, the lower one points up.
        EXPECT_NEAR(bone("upper").getWorldRotation(), 0, 1e-3f);
        EXPECT_NEAR(bone("lower").getWorldRotation(), 90, 1e-3f);
        EXPECT_NEAR(tip().x, 10, 1e-3f);
        EXPECT_NEAR(tip().y, 10, 1e-3f);
    }
    // Bent the other way: the upper arm points up and the lower one comes back level to the goal.
    skeleton().getIkConstraints()[1].bendDirection = -1;
    skeleton().updateWorldTransform();
    EXPECT_NEAR(bone("upper").getWorldRotation(), 90, 1e-3f);
    EXPECT_NEAR(tip().x, 10, 1e-3f);
    EXPECT_NEAR(tip().y, 10, 1e-3f);
    // Out of reach: the arm stretches straight towards the goal.
    bone("goal").x = 0;
    bone("goal").y = 30;
    skeleton().updateWorldTransform();
    EXPECT_NEAR(tip().x, 0, 1e-3f);
    EXPECT_NEAR(tip().y, 20, 1e-3f);
}

// The mix is blended between keys, 1 to 0, so 0.5 at half way, whereas the bend direction is a
// switch that holds until the next key. The first key leaves out bendPositive, which counts as
// positive.
TEST_F(SkeletonFeaturesTest, AnIkTimelineKeysTheMixAndTheBendDirection) {
    ASSERT_TRUE(node_->setAnimation(0, "reach", false));
    // This reference is used across setAnimation calls, so a new animation has to reset the
    // constraint in place.
    IkConstraint& arm = skeleton().getIkConstraints()[1];
    poseAt(0.5f);
    EXPECT_NEAR(arm.mix, 0.5f, 1e-4f);
    EXPECT_EQ(arm.bendDirection, 1) << "the bend changes only at its key";
    poseAt(1.0f);
    EXPECT_EQ(arm.mix, 0);
    EXPECT_EQ(arm.bendDirection, -1);
    EXPECT_NEAR(bone("lower").getWorldRotation(), 0, 1e-3f) << "no mix: the pose of the bones alone";
    ASSERT_TRUE(node_->setAnimation(0, "walk", false));
    EXPECT_EQ(arm.mix, 1) << "a new animation starts from the constraint's setup";
    EXPECT_EQ(arm.bendDirection, 1);
}

// A skin is looked up first and the default skin fills in what it does not have. "winter" replaces
// the coat of slot "a" and has nothing for "b".
TEST_F(SkeletonFeaturesTest, SkinsWrittenAsAnArrayAndWornByName) {
    ASSERT_EQ(data_->getSkins().size(), 2u);
    EXPECT_EQ(data_->getSkins()[0].name, "default");
    Slot* coat = node_->findSlot("a");
    ASSERT_NE(coat->getAttachment(), nullptr);
    EXPECT_EQ(coat->getAttachment()->width, 4);
    // Wearing a skin exchanges what a slot already shows for the skin's version of the same name;
    // no setAttachment call is needed.
    ASSERT_TRUE(skeleton().setSkin("winter"));
    EXPECT_EQ(coat->getAttachment()->path, "coat_snow");
    EXPECT_EQ(node_->findSlot("b")->getAttachment()->name, "hat")
        << "what the skin lacks comes from the default";
    EXPECT_TRUE(node_->setAttachment("a", "coat"));
    EXPECT_EQ(coat->getAttachment()->width, 8) << "attachments by name come from the skin worn";
    // An unknown skin is refused and the one worn before stays on.
    EXPECT_FALSE(skeleton().setSkin("summer"));
    EXPECT_EQ(skeleton().getSkin()->name, "winter");
}

// Unsupported features do not stop a document from loading. They are gathered while reading and
// reported in one warning, each kind once: the two meshes and the two "shear" timelines appear as
// single entries, in sorted order.
TEST(SkeletonDocument, WhatIsNotSupportedIsListedInOneLinePerFile) {
    const char* json = R"({
      "skeleton": {"spine": "4.1.20"},
      "bones": [{"name": "root"}, {"name": "tail", "parent": "root", "shearX": 10, "transform": "onlyTranslation"}],
      "slots": [{"name": "s", "bone": "root", "dark": "000000"}],
      "transform": [{"name": "t", "bones": ["tail"], "target": "root"}],
      "skins": [{"name": "default", "attachments": {"s": {"m1": {"type": "mesh"}, "m2": {"type": "mesh"}}}}],
      "animations": {
        "a": {"bones": {"tail": {"shear": [{"time": 0}]}},
              "deform": {"default": {}, "more": {}},
              "slots": {"s": {"alpha": [{"time": 0, "value": 1}]}}},
        "b": {"bones": {"root": {"rotate": [{"time": 0, "value": 0, "curve": [0.5, 45, 0.5, 45]}, {"time": 1, "value": 90}],
                                 "shear": [{"time": 0}]}}}
      }
    })";
    std::vector<std::string> warnings;
    Log::setSink([&](LogLevel level, const std::string& line) {
        // Keeps warnings and anything more severe; lower levels would disturb the count of exactly
        // one.
        if (level >= LogLevel::Warning) warnings.push_back(line);
    });
    rapidjson::Document document;
    ASSERT_TRUE(Json::parse(json, document));
    RefPtr<SkeletonData> data = SkeletonData::create(document, {}, 1.0f, "gadget");
    // The sink refers to the local `warnings`, so it is taken off once loading is done.
    Log::setSink(nullptr);
    ASSERT_TRUE(data);
    ASSERT_EQ(warnings.size(), 1u) << warnings.front();
    EXPECT_EQ(warnings[0],
              "gadget: not supported, left out: Bezier curves of version 4 files (played straight), "
              "bone timeline \"shear\", bones that inherit only part of their parent, deform timelines, "
              "mesh attachments, shear, slot timeline \"alpha\", transform constraints, two-colour tint");
    // The left-out curve plays straight.
    RefPtr<SkeletonNode> node = SkeletonNode::createWithData(data);
    ASSERT_TRUE(node->setAnimation(0, "b", false));
    node->setTrackTime(0.5f);
    node->applyTrack();
    // The keys use "value" instead of "angle" and their curve is ignored, so half way from 0 to 90
    // is 45.
    EXPECT_NEAR(node->getSkeleton()->findBone("root")->rotation, 45, 1e-3f);
}

// Feeds valid JSON whose content is wrong. A document without usable bones gives no data at all;
// other faults cost only the part they sit in, and the rest still loads.
TEST(SkeletonDocument, MissingOrWrongTypedMembersAreLoggedAndSkipped) {
    struct Case {
        const char* json;
        bool loads;
        const char* logLine;
    };
    // `loads` says whether data comes back, `logLine` is a fragment that some log line must
    // contain. Further lines are allowed.
    const Case cases[] = {
        {R"({"slots": []})", false, "no \"bones\""},
        {R"([1, 2])", false, "not a skeleton document"},
        {R"({"bones": [{"x": 3}]})", false, "no usable bone"},
        {R"({"bones": [{"name": "a", "x": "far"}]})", true, "\"x\" is not a number"},
        {R"({"bones": [{"name": "a", "parent": "ghost"}]})", true, "parent \"ghost\""},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "nope"}]})", true, "unknown bone"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": 7}]})", true,
         "is not a string"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "zz"}]})", true,
         "not a colour"},
        {R"({"bones": [{"name": "a"}], "skins": {"default": {"s": {}}}})", true, "unknown slot \"s\""},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": 5}}}}})", true,
         "not an array"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [3, {"time": 1}]}}}}})",
         true, "not an object"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"b": {}}}}})", true, "unknown bone"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 0, "curve": {}}]}}}}})",
         true, "unreadable curve"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"shear": []}}}}})", true,
         "not supported, left out: bone timeline \"shear\""},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "blend": "glow"}]})", true,
         "unknown blend \"glow\""},
        {R"({"bones": [{"name": "a"}], "skins": 4})", true, "neither an object nor an array"},
        {R"({"bones": [{"name": "a"}], "skins": [{"name": "red"}]})", true, "no default skin"},
        {R"({"bones": [{"name": "a"}, {"name": "b"}], "ik": [{"name": "k", "bones": ["a", "b"], "target": "a"}]})",
         true, "not one or two bones of a chain"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"drawOrder": [{"offsets": [{"slot": "s", "offset": 1}]}]}}})",
         true, "draw-order key with an unknown slot"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"events": [{"name": "boom"}]}}})", true,
         "names no event"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        Log::setSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
        rapidjson::Document document;
        ASSERT_TRUE(Json::parse(c.json, document)) << c.json;
        RefPtr<SkeletonData> data = SkeletonData::create(document, {}, 1.0f, "broken");
        // Taken off before `lines` goes out of scope; the posing below is therefore not recorded.
        Log::setSink(nullptr);
        EXPECT_EQ(static_cast<bool>(data), c.loads) << c.json;
        bool found = false;
        for (const std::string& line : lines)
            found = found || line.find(c.logLine) != std::string::npos;
        EXPECT_TRUE(found) << c.json << " should log: " << c.logLine;
        if (data) { // what did load still poses and plays
            RefPtr<SkeletonNode> node = SkeletonNode::createWithData(data);
            // Many of these documents have no animation "x", so the result is not checked. The
            // point is that a partly read skeleton can be started and updated in either case.
            node->setAnimation(0, "x", true);
            node->update(0.5f);
        }
    }
}

// Numbers too large for an int stop at INT_MAX or INT_MIN instead of wrapping round to some
// unrelated value.
TEST(SkeletonAtlas, NumbersBeyondAnIntAreClampedAndTheCornersStayFinite) {
    RefPtr<Atlas> atlas =
        Atlas::createFromText("page.png\nsize: 99999999999, 64\n"
                              "far\n  xy: 2147483647, -99999999999\n  size: 2147483647, 10\n"
                              "  index: 5000000000\n",
                              "");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->getPages()[0]->width, INT_MAX);
    const AtlasRegion* far = atlas->findRegion("far");
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->x, INT_MAX);
    EXPECT_EQ(far->y, INT_MIN);
    EXPECT_EQ(far->index, INT_MAX);
    // Both x and width are 2147483647 on a page just as wide, so the right edge is (x + width) /
    // page width = 2.
    EXPECT_FLOAT_EQ(far->u2, 2.0f) << "x + width is taken in float, not as an overflowing int";
}

// A page size that is missing, zero or too small for its regions gives one warning per atlas text
// here, and the atlas is still created.
TEST(SkeletonAtlas, APageSizeThatCannotHoldItsPartsIsLogged) {
    // The turned arm is the subtle case: taken upright it would end at 40 + 8 = 48 and fit the 64,
    // but turned it spans its height and ends at 40 + 30 = 70. The last case fills its page
    // exactly, which is no fault.
    const struct {
        const char* text;
        const char* logged; // nullptr: nothing to say
    } cases[] = {
        {"pet.png\nsize: 0, 0\nbody\n  xy: 0, 0\n  size: 64, 64\n", "page pet.png has no size (0 x 0)"},
        {"pet.png\nformat: RGBA8888\nbody\n  xy: 0, 0\n  size: 64, 64\n", "page pet.png has no size"},
        {"pet.png\nsize: 32, 32\nbody\n  xy: 0, 0\n  size: 64, 64\neye\n  xy: 0, 0\n  size: 8, 8\n",
         "1 of the 2 parts on page pet.png lie beyond its 32 x 32 (the first: body)"},
        {"pet.png\nsize: 64, 32\narm\n  rotate: true\n  xy: 40, 0\n  size: 8, 30\n",
         "1 of the 1 parts on page pet.png lie beyond"}, // turned: 30 wide in the page
        {"pet.png\nsize: 64, 64\nbody\n  xy: 0, 0\n  size: 64, 64\n", nullptr},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the counts do not carry over from the one before.
        test::LogCapture logs;
        ASSERT_TRUE(Atlas::createFromText(c.text, "", "pet.atlas")) << c.text;
        EXPECT_EQ(logs.count(LogLevel::Warning), c.logged ? 1 : 0) << c.text;
        // Together the two counts say that there was a single warning and that it was the expected
        // one.
        if (c.logged) {
            EXPECT_EQ(logs.count(LogLevel::Warning, c.logged), 1) << c.text;
        }
    }
}

// A page name that climbs out of the folder with ".." or starts at the root leaves the page with
// an empty path. The atlas itself is still returned, so callers have to expect pages without a
// file.
TEST(SkeletonAtlas, APageNamedOutsideTheAtlasFolderIsRefused) {
    for (const char* page : {"../../etc/secret.png", "/etc/secret.png"}) {
        RefPtr<Atlas> atlas = Atlas::createFromText(
            std::string(page) + "\nsize: 8, 8\nr\n  xy: 0, 0\n  size: 8, 8\n", "Pet_Skeleton");
        ASSERT_TRUE(atlas) << page;
        EXPECT_EQ(atlas->getPages()[0]->filePath, "") << page;
    }
    // An ordinary name is joined to the atlas folder.
    RefPtr<Atlas> fine = Atlas::createFromText("pet0.png\nsize: 8, 8\n", "Pet_Skeleton");
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->getPages()[0]->filePath, "Pet_Skeleton/pet0.png");
}

// Follows one atlas text from pages and regions to the corners and texture coordinates of
// attachments. A blank line ends a page, and the blank line at the very start must not create one.
TEST(SkeletonAtlas, PagesRegionsRotationAndTrim) {
    const char* text =
        "\npage1.png\nsize: 200,100\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
        "eye\n  rotate: false\n  xy: 10, 20\n  size: 40, 30\n  orig: 50, 40\n  offset: 4, 6\n  index: -1\n"
        "arm\n  rotate: true\n  xy: 100, 0\n  size: 20, 60\n  orig: 20, 60\n  offset: 0, 0\n  index: -1\n"
        "\npage2.png\nsize: 64,64\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: xy\n"
        "tail\n  xy: 0, 0\n  size: 64, 64\n";
    RefPtr<Atlas> atlas = Atlas::createFromText(text, "Pets");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->getPages().size(), 2u);
    EXPECT_EQ(atlas->getPages()[0]->filePath, "Pets/page1.png");
    EXPECT_TRUE(atlas->getPages()[1]->repeat);
    EXPECT_FALSE(atlas->getPages()[1]->linearFilter);
    const AtlasRegion* eye = atlas->findRegion("eye");
    ASSERT_NE(eye, nullptr);
    // Texture coordinates are pixels divided by the page size: u = 10 / 200 and v2 = (20 + 30) /
    // 100.
    EXPECT_FLOAT_EQ(eye->u, 0.05f);
    EXPECT_FLOAT_EQ(eye->v2, 0.5f);
    const AtlasRegion* arm = atlas->findRegion("arm");
    ASSERT_NE(arm, nullptr);
    // With the region turned, width and height trade places on the page: u2 = (100 + 60) / 200 and
    // v2 = (0 + 20) / 100.
    EXPECT_FLOAT_EQ(arm->u2, 0.8f) << "a turned region spans its height (60) across the page";
    EXPECT_FLOAT_EQ(arm->v2, 0.2f);
    // The region points at the page object its atlas owns, so the two must be the same object and
    // not merely equal.
    EXPECT_EQ(atlas->findRegion("tail")->page, atlas->getPages()[1].get());
    EXPECT_EQ(atlas->findRegion("tail")->originalWidth, 64) << "orig defaults to the size";

    // A trimmed region keeps its place inside the original picture.
    rapidjson::Document document;
    ASSERT_TRUE(Json::parse(
        R"({"bones": [{"name": "root"}], "slots": [{"name": "e", "bone": "root", "attachment": "eye"},
        {"name": "a", "bone": "root", "attachment": "arm"}],
        "skins": {"default": {"e": {"eye": {"width": 50, "height": 40}}, "a": {"arm": {"width": 20, "height": 60}}}}})",
        document));
    // The atlas is handed over here, so attachments are matched to regions by name.
    RefPtr<SkeletonData> data = SkeletonData::create(document, {atlas});
    ASSERT_TRUE(data);
    const RegionAttachment* attachment = data->findAttachment(data->findSlot("e"), "eye");
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->region, eye);
    // The corners are measured from the centre of the untrimmed 50 x 40 picture. The trimmed part
    // begins 4 from its left and 6 from its bottom, at (-21, -14), and is 40 wide, so it ends at x
    // = 19 and not at 25.
    EXPECT_NEAR(attachment->offsets[0].x, -25 + 4, 1e-4f);
    EXPECT_NEAR(attachment->offsets[0].y, -20 + 6, 1e-4f);
    EXPECT_NEAR(attachment->offsets[2].x, -25 + 4 + 40, 1e-4f);
    const RegionAttachment* turned = data->findAttachment(data->findSlot("a"), "arm");
    // For the turned arm, corner 0 takes (0.5, 0) and corner 2 takes (0.8, 0.2), so the picture
    // stands upright again when drawn.
    EXPECT_EQ(turned->uvs[0], Vec2(arm->u, arm->v))
        << "the upright bottom-left corner is the page's top left";
    EXPECT_EQ(turned->uvs[2], Vec2(arm->u2, arm->v2));
}

// Loads the same files twice and expects one parse: the nodes share the read-only part,
// SkeletonData, while each has a Skeleton of its own to pose. blob.png is never written, so
// creating a node must not depend on the page image being there.
TEST(SkeletonFiles, AFileIsParsedOnceAndShared) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("glimbo-skeleton-cache-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(folder / "blob.json") << R"({"bones": [{"name": "root"}], "animations": {"idle": {}}})";
    std::ofstream(folder / "blob.txt") << "\nblob.png\nsize: 8,8\nfilter: Linear,Linear\nrepeat: none\n";
    FileUtils& files = *FileUtils::getInstance();
    // The content root belongs to a singleton that other tests share, so it is remembered here and
    // put back at the end.
    std::string oldRoot = files.getContentRoot();
    files.setContentRoot(folder.string());
    // Starts from an empty cache, so the first node has to parse the file and the second must be
    // served from what that left behind.
    SkeletonData::purgeCache();
    RefPtr<SkeletonNode> first = SkeletonNode::createWithFile("blob.json", "blob.txt");
    RefPtr<SkeletonNode> second = SkeletonNode::createWithFile("blob.json", "blob.txt");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(SkeletonData::parseCount(), 1);
    EXPECT_EQ(first->getSkeletonData(), second->getSkeletonData());
    EXPECT_NE(first->getSkeleton(), second->getSkeleton()) << "each node poses its own skeleton";
    // A missing skeleton file gives a null node, even when the atlas beside it is fine.
    EXPECT_FALSE(SkeletonNode::createWithFile("missing.json", "blob.txt"));
    // Drops the entries for files that are about to be deleted, so that later tests do not find
    // them.
    SkeletonData::purgeCache();
    files.setContentRoot(oldRoot);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace glimbo
