// The animation queue of the game's skeletons, run frame by frame on the headless director: passes,
// the last pass not looping, callbacks that stop the queue, holds, missing animations, re-entry, the
// slot rectangle and opacity, and the document cache.
#include "game/pet/MySkeleton.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "game/app/GameApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace glimbo {
namespace {

// "a" and "c" last 0.5 s, "b" 0.25 s; "b" moves the root so a pose can be seen.
const char* kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 50}],
  "slots": [{"name": "face", "bone": "head", "attachment": "face"}, {"name": "empty", "bone": "root"}],
  "skins": {"default": {"face": {"face": {"width": 40, "height": 20}}}},
  "animations": {
    "a": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 0}]}}},
    "b": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.25, "x": 100, "y": 0}]}}},
    "c": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 30}]}}}
  }
})";

// Callback target for the queue. The counter lets a test tell one run from none or from several,
// and deriving from Ref lets the fixture hold it in a RefPtr.
class Receiver : public Ref {
public:
    void done() { ++calls; }
    int calls = 0;
};

class MySkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder a process: CTest runs the cases side by side.
        folder_ =
            std::filesystem::temp_directory_path() / ("glimbo-myskeleton-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        // The folder has to exist first, since an ofstream creates no directories. Both streams
        // are temporaries that close at the end of their statement, so the files are complete on
        // disk before the skeleton is loaded.
        std::ofstream(folder_ / "blob.json") << kSkeleton;
        std::ofstream(folder_ / "blob.txt") << "\nblob.png\nsize: 8,8\nfilter: Linear,Linear\nrepeat: none\n";
        // The content root belongs to the shared FileUtils, so the old value is kept here, before
        // it is replaced, and TearDown puts it back.
        oldRoot_ = FileUtils::getInstance()->getContentRoot();
        FileUtils::getInstance()->setContentRoot(folder_.string());
        GameApp::resetGameWorld();
        Log::setSink([this](LogLevel, const std::string& line) { log_.push_back(line); });
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        skeleton_ = MySkeleton::createWithFile("blob");
        ASSERT_TRUE(skeleton_);
        scene_->addChild(skeleton_);
        // This frame already puts an entry into trace_, which is why the tests that compare the
        // trace clear it first.
        frame();
        receiver_ = RefPtr<Receiver>(new Receiver());
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does; a later log
        // line would otherwise write into a dead log_.
        Log::setSink(nullptr);
        GameApp::resetGameWorld();
        FileUtils::getInstance()->setContentRoot(oldRoot_);
        std::filesystem::remove_all(folder_);
    }

    // One frame; records what the track shows after it.
    void frame() {
        Director::getInstance()->drawScene(static_cast<float>(Clock::kFrameSeconds));
        const Animation* animation = skeleton_ ? skeleton_->getCurrentAnimation() : nullptr;
        // "a~" is a looping pass of a, "a" a non-looping one, and "-" a track with no animation.
        std::string shown = animation ? animation->getName() + (skeleton_->isLooping() ? "~" : "") : "-";
        // Only changes are recorded, so a trace does not depend on frame counts, and neighbouring
        // passes with the same name and loop state share one entry.
        if (trace_.empty() || trace_.back() != shown) trace_.push_back(shown);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            frame();
    }
    // Matches part of a line, anywhere in what was logged since SetUp; log_ is not cleared between
    // the steps of a test.
    bool logged(const std::string& part) const {
        for (const std::string& line : log_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path folder_;
    std::string oldRoot_;
    RefPtr<Scene> scene_;
    RefPtr<MySkeleton> skeleton_;
    RefPtr<Receiver> receiver_;
    std::vector<std::string> trace_;
    std::vector<std::string> log_;
};

TEST_F(MySkeletonTest, OncePlaysOneNonLoopingPassThenCallsBackOnce) {
    skeleton_->setAnimation("a", 1, receiver_.get(), &Receiver::done);
    trace_.clear();
    frames(25);
    EXPECT_EQ(receiver_->calls, 0) << "0.42 s into a 0.5 s animation";
    // 35 frames in all, about 0.58 s, so the end at 0.5 s has passed.
    frames(10);
    EXPECT_EQ(receiver_->calls, 1);
    frames(60);
    EXPECT_EQ(receiver_->calls, 1) << "the callback runs exactly once";
    // The track still shows a one second after its end. A queue that runs out without a callback
    // shows "-" instead.
    EXPECT_EQ(trace_, (std::vector<std::string>{"a"})) << "non-looping, held after the end";
}

TEST_F(MySkeletonTest, QueuePlaysPassesAndACallbackStopsIt) {
    skeleton_->clearList();
    skeleton_->addAnimationToList("a", 1);
    skeleton_->addAnimationToList("b", 3, receiver_.get(), &Receiver::done);
    skeleton_->addAnimationToList("c", 1);
    trace_.clear();
    skeleton_->startAnim();
    int framesToCallback = 0;
    // The limit of 200 frames turns a callback that never comes into a failed check rather than an
    // endless loop.
    while (receiver_->calls == 0 && framesToCallback < 200) {
        frame();
        ++framesToCallback;
    }
    EXPECT_EQ(receiver_->calls, 1);
    // a (0.5 s) then three passes of b (0.25 s each): about 75 frames.
    EXPECT_GE(framesToCallback, 74);
    // The bounds leave one frame below and five above the expected 75, because the end of a pass
    // can only be noticed on a whole frame.
    EXPECT_LE(framesToCallback, 80);
    // Two more seconds, four times the length of c, so c would show in the trace if the queue went
    // on.
    frames(120);
    // The first two passes of b share the entry "b~"; the third is the plain "b".
    EXPECT_EQ(trace_, (std::vector<std::string>{"a", "b~", "b"}))
        << "the last pass does not loop; c never plays";
    // Counted from zero, 2 is the entry c: the index has already moved past b when the callback
    // stops the queue.
    EXPECT_EQ(skeleton_->getCurrentIndex(), 2);
    EXPECT_FALSE(skeleton_->isQueueChecking());
}

TEST_F(MySkeletonTest, EntriesWithoutCallbackChainAndTheQueueEndsHoldingThePose) {
    skeleton_->clearList();
    skeleton_->addAnimationToList("a", 1);
    skeleton_->addAnimationToList("b", 2);
    trace_.clear();
    skeleton_->startAnim();
    // The queue needs 0.5 + 2 * 0.25 = 1 s, or 60 frames; the other 60 run with nothing left to
    // play.
    frames(120);
    EXPECT_EQ(trace_, (std::vector<std::string>{"a", "b~", "b", "-"}));
    // The root starts at x 0 and the last key of b puts it at 100, so a return to the setup pose
    // would fail here.
    EXPECT_NEAR(skeleton_->getSkeleton()->findBone("root")->x, 100, 1e-3f) << "frozen in the last pose of b";
    EXPECT_FALSE(skeleton_->isQueueChecking());
}

TEST_F(MySkeletonTest, LoopForeverRunsNoCheckAndNeverCallsBack) {
    // A pass count of -1 means forever. The callback is handed over only to show that it is not
    // called.
    skeleton_->setAnimation("b", -1, receiver_.get(), &Receiver::done);
    EXPECT_FALSE(skeleton_->isQueueChecking());
    trace_.clear();
    // 200 frames are about 3.3 s, more than 13 lengths of b. The track time checked below is
    // therefore not wrapped at 0.25 s.
    frames(200);
    EXPECT_EQ(receiver_->calls, 0);
    EXPECT_EQ(trace_, (std::vector<std::string>{"b~"}));
    EXPECT_GT(skeleton_->getTrackTime(), 3.0f) << "a looping track's time keeps growing";
}

TEST_F(MySkeletonTest, AClearedQueueHoldsThePoseAndDoesNothing) {
    skeleton_->setAnimation("b", 3, receiver_.get(), &Receiver::done);
    // About 0.33 s, inside the second of three passes. Left alone, the queue would end after 45
    // frames, well within the 100 that follow the clearing.
    frames(20);
    skeleton_->clearList();
    EXPECT_FALSE(skeleton_->isQueueChecking());
    frames(100);
    EXPECT_EQ(receiver_->calls, 0);
    EXPECT_TRUE(skeleton_->getAnimList().empty());
}

TEST_F(MySkeletonTest, AMissingAnimationIsSkippedAndItsCallbackStillRuns) {
    skeleton_->clearList();
    skeleton_->addAnimationToList("nope", 1);
    // Reached only if the entry before it, which has no callback, is skipped and the queue moves
    // on.
    skeleton_->addAnimationToList("nope", -1, receiver_.get(), &Receiver::done);
    skeleton_->startAnim();
    frames(5);
    EXPECT_EQ(receiver_->calls, 1) << "even a forever entry that cannot play must not freeze the chain";
    EXPECT_TRUE(logged("Khong co anim nope!"));

    // A callback that asks for the missing animation again loops frame by frame, never recursing.
    int calls = 0;
    // The function captures itself and the counter by reference, so frames may run only while both
    // locals are alive.
    std::function<void()> again = [&] {
        ++calls;
        skeleton_->setAnimation("nope", 1, nullptr, again);
    };
    skeleton_->setAnimation("nope", 1, nullptr, again);
    frames(10);
    // Ten frames allow at most one call each. The lower bound shows that the chain keeps going,
    // the upper one that a request made inside a callback waits for a later frame.
    EXPECT_GE(calls, 4);
    EXPECT_LE(calls, 10);
}

TEST_F(MySkeletonTest, TimeDuringAnswersTheDurationAndRestartsTheCurrentEntry) {
    EXPECT_FLOAT_EQ(skeleton_->getTimeDuring("c"), 0.5f);
    EXPECT_FLOAT_EQ(skeleton_->getTimeDuring("nope"), 0.0f) << "never negative";
    skeleton_->setAnimation("a", 1, receiver_.get(), &Receiver::done);
    frames(20);
    // Asking about b restarts a, the entry being played: the question has a side effect on the
    // track even when it concerns another animation.
    EXPECT_FLOAT_EQ(skeleton_->getTimeDuring("b"), 0.25f);
    ASSERT_NE(skeleton_->getCurrentAnimation(), nullptr);
    EXPECT_EQ(skeleton_->getCurrentAnimation()->getName(), "a");
    EXPECT_FLOAT_EQ(skeleton_->getTrackTime(), 0.0f) << "restarted from its beginning";
    // 45 frames since setAnimation but only 25, about 0.42 s, since the restart. Without the
    // restart, a would have ended and called back by now.
    frames(25);
    EXPECT_EQ(receiver_->calls, 0);
    frames(10);
    EXPECT_EQ(receiver_->calls, 1);
}

TEST_F(MySkeletonTest, LeavingTheStageStopsTheQueueAndReenteringAnimatesAgain) {
    skeleton_->setAnimation("b", 5, receiver_.get(), &Receiver::done);
    frames(5);
    RefPtr<MySkeleton> keep = skeleton_;
    skeleton_->removeFromParent();
    scene_->addChild(skeleton_);
    float before = skeleton_->getTrackTime();
    // Five passes of b take 1.25 s, or 75 frames, so a queue that had survived the removal would
    // call back within these 200.
    frames(200);
    EXPECT_GT(skeleton_->getTrackTime(), before + 1.0f) << "the per-frame update runs again";
    EXPECT_EQ(receiver_->calls, 0) << "the queue does not continue";
    EXPECT_FALSE(skeleton_->isQueueChecking());
}

TEST_F(MySkeletonTest, SlotRectangleOpacityAndTheirFailures) {
    skeleton_->setPosition(200, 100);
    skeleton_->setScale(2);
    // The head is 50 above the root, so at scale 2 the centre of the face is at (200, 100 + 100).
    // The 40 x 20 attachment becomes 80 x 40 around it, which puts the lower left corner at (160,
    // 180).
    Rect rect = skeleton_->getRectBySlotName("face");
    EXPECT_NEAR(rect.minX(), 200 - 40, 1e-3f);
    EXPECT_NEAR(rect.minY(), 100 + 100 - 20, 1e-3f);
    EXPECT_NEAR(rect.size.width, 80, 1e-3f);
    EXPECT_NEAR(rect.size.height, 40, 1e-3f);
    skeleton_->setScaleX(-2); // the pet turned round
    // A negative scale swaps left and right. The smaller edge has to be picked again, since the
    // corner that was on the left now lies at x 240.
    EXPECT_NEAR(skeleton_->getRectBySlotName("face").minX(), 200 - 40, 1e-3f);
    // Two different failures give the same empty rectangle: "empty" is a slot without an
    // attachment, "tail" is no slot at all. Only the logged line tells them apart.
    EXPECT_EQ(skeleton_->getRectBySlotName("empty"), Rect());
    EXPECT_TRUE(logged("Attachment khong ton tai!"));
    EXPECT_EQ(skeleton_->getRectBySlotName("tail"), Rect());
    EXPECT_TRUE(logged("Slot khong ton tai!"));
    skeleton_->setOpacityBySlotName("face", 0.25f);
    EXPECT_FLOAT_EQ(skeleton_->findSlot("face")->color.a, 0.25f);
    skeleton_->setOpacityBySlotName("tail", 0.5f); // ignored
}

TEST_F(MySkeletonTest, TheSameFileIsParsedOnce) {
    // SetUp loaded the short name "blob". The full names must lead to the same cached document and
    // the same skeleton data, so the parse count stays at 1.
    RefPtr<MySkeleton> second = MySkeleton::createWithFile("blob.json", "blob.txt", 1.0f);
    ASSERT_TRUE(second);
    EXPECT_EQ(SkeletonManager::getIns()->parseCount(), 1);
    EXPECT_EQ(second->getSkeletonData(), skeleton_->getSkeletonData());
    EXPECT_NE(SkeletonManager::getIns()->getJson("blob.json"), nullptr);
    // False because the document is already in the cache.
    EXPECT_FALSE(SkeletonManager::getIns()->cacheJsonData("blob.json"));
    EXPECT_FALSE(MySkeleton::createWithFile("none")) << "a missing file gives null, logged";
}

} // namespace
} // namespace glimbo
