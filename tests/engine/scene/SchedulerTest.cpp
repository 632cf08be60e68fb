// The frame scheduler: update order, timer rates over 1/60 s frames, and what callbacks may do to
// the scheduler while it runs them (unschedule, schedule, pause), plus work handed over from threads.
#include "engine/scene/Scheduler.h"

#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace glimbo {
namespace {

// One sixtieth has no exact float value, so a sum of many frames is slightly off. The timer cases
// still expect exact frames, such as the tenth call of a one-second timer on frame 600.
constexpr float kFrame = 1.0f / 60.0f;

// Reports its own destruction through a flag, which has to outlive it. A null flag turns the
// report off.
struct Target : Ref {
    explicit Target(bool* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Target() override {
        if (destroyed_) *destroyed_ = true;
    }
    bool* destroyed_;
};

// Each test gets its own scheduler and drives it directly, without a director.
class SchedulerTest : public ::testing::Test {
protected:
    RefPtr<Scheduler> scheduler = makeRef<Scheduler>();
    int frame = 0;

    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted up before the update, so callbacks see the number of the frame they run in,
            // starting at 1.
            ++frame;
            scheduler->update(kFrame);
        }
    }
};

// ---- update order ----------------------------------------------------------------------------

struct PriorityCase {
    const char* name;
    std::vector<int> priorities;    // in the order they are scheduled
    // For priorities 5, -1, 0, 5, -1 this is 1, 4, 2, 0, 3: the two of -1 in order of arrival,
    // then the 0, then the two of 5.
    std::vector<int> expectedOrder; // indices into priorities, in call order
};

class UpdateOrderTest : public SchedulerTest, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(UpdateOrderTest, LowerPriorityFirstThenArrival) {
    const PriorityCase& c = GetParam();
    std::vector<RefPtr<Target>> targets;
    std::vector<int> calls;
    for (size_t i = 0; i < c.priorities.size(); ++i) {
        // Each entry needs a target of its own, because a second scheduleUpdate for the same
        // target replaces the first.
        targets.push_back(makeRef<Target>());
        // The index is captured by value, since the loop variable changes and is gone when the
        // callbacks run.
        scheduler->scheduleUpdate(targets.back(), c.priorities[i], false,
                                  [&calls, i](float) { calls.push_back(static_cast<int>(i)); });
    }
    // Two frames show that the order holds from one frame to the next, so the expected list is
    // repeated once.
    run(2);
    std::vector<int> twice = c.expectedOrder;
    twice.insert(twice.end(), c.expectedOrder.begin(), c.expectedOrder.end());
    EXPECT_EQ(calls, twice);
}

// The "system_first" case places kPrioritySystem ahead of -1000, and an entry with the largest int
// still runs, after the others.
INSTANTIATE_TEST_SUITE_P(Scheduler, UpdateOrderTest,
                         ::testing::Values(PriorityCase{"mixed", {5, -1, 0, 5, -1}, {1, 4, 2, 0, 3}},
                                           PriorityCase{"equal", {0, 0, 0, 0}, {0, 1, 2, 3}},
                                           PriorityCase{"system_first",
                                                        {-1000, Scheduler::kPrioritySystem, 0, INT_MAX},
                                                        {1, 0, 2, 3}},
                                           PriorityCase{"descending", {3, 2, 1}, {2, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A target has one update entry. The third call gives a both a new callback and a new place behind
// b, so the lowercase 'a' is never recorded.
TEST_F(SchedulerTest, ReschedulingAnUpdateWithANewPriorityMovesIt) {
    auto a = makeRef<Target>(), b = makeRef<Target>();
    std::vector<char> calls;
    scheduler->scheduleUpdate(a, 0, false, [&](float) { calls.push_back('a'); });
    scheduler->scheduleUpdate(b, 1, false, [&](float) { calls.push_back('b'); });
    scheduler->scheduleUpdate(a, 2, false, [&](float) { calls.push_back('A'); });
    run(1);
    EXPECT_EQ(calls, (std::vector<char>{'b', 'A'}));
}

// ---- timers over many frames -------------------------------------------------------------------

struct TimerCase {
    const char* name;
    // Zero fires on each frame.
    float interval;
    // Counts the calls after the first one, so 2 means three calls and 0 means one.
    unsigned repeat;
    // When set, the first call comes at the end of the delay, not one interval later. A delay of 2
    // s with an interval of 1 s fires on frames 120, 180 and so on up to 600, which is 9 calls.
    float delay;
    int frames;
    int expectedCalls;
    int expectedFirstFrame;
    int expectedLastFrame;
};

class TimerRateTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerRateTest, FiresOnTheExpectedFrames) {
    const TimerCase& c = GetParam();
    auto target = makeRef<Target>();
    std::vector<int> frames;
    scheduler->schedule([&](float) { frames.push_back(frame); }, target, c.interval, c.repeat, c.delay, false,
                        "t");
    run(c.frames);
    // This must stop the test on a wrong count, because front and back below are undefined on an
    // empty vector. For the same reason a case has to expect at least one call.
    ASSERT_EQ(static_cast<int>(frames.size()), c.expectedCalls);
    EXPECT_EQ(frames.front(), c.expectedFirstFrame);
    EXPECT_EQ(frames.back(), c.expectedLastFrame);
}

// In the last case the delay ends on frame 60 and the repeat of 3 adds frames 61, 62 and 63, so a
// zero interval does not make the timer fire during its delay.
INSTANTIATE_TEST_SUITE_P(
    Scheduler, TimerRateTest,
    ::testing::Values(TimerCase{"every_second", 1.0f, Scheduler::kRepeatForever, 0, 600, 10, 60, 600},
                      TimerCase{"every_frame", 0.0f, Scheduler::kRepeatForever, 0, 600, 600, 1, 600},
                      TimerCase{"half_second", 0.5f, Scheduler::kRepeatForever, 0, 600, 20, 30, 600},
                      TimerCase{"tenth_second", 0.1f, Scheduler::kRepeatForever, 0, 600, 100, 6, 600},
                      TimerCase{"repeat_two_means_three_calls", 1.0f, 2, 0, 600, 3, 60, 180},
                      TimerCase{"repeat_zero_is_once", 0.25f, 0, 0, 600, 1, 15, 15},
                      TimerCase{"delay_then_interval", 1.0f, Scheduler::kRepeatForever, 2.0f, 600, 9, 120,
                                600},
                      TimerCase{"delay_then_every_frame", 0.0f, 3, 1.0f, 600, 4, 60, 63}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterItsDelayAndIsForgotten) {
    auto target = makeRef<Target>();
    std::vector<int> frames;
    scheduler->scheduleOnce([&](float) { frames.push_back(frame); }, target, 0.5f, "once");
    // Half a second is 30 frames, so this stops one frame short of the call.
    run(29);
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(scheduler->isScheduled("once", target));
    run(100);
    EXPECT_EQ(frames, std::vector<int>{30});
    EXPECT_FALSE(scheduler->isScheduled("once", target));
}

TEST_F(SchedulerTest, SchedulingAnExistingKeyAgainChangesOnlyItsInterval) {
    auto target = makeRef<Target>();
    int first = 0, second = 0;
    scheduler->schedule([&](float) { ++first; }, target, 1.0f, false, "k");
    // The key is already in use for this target, so the new callback is dropped and the timer
    // keeps the first one at the new interval. The 120 frames are 2 s, which gives 4 calls at 0.5
    // s.
    scheduler->schedule([&](float) { ++second; }, target, 0.5f, false, "k");
    run(120);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, TimeScaleSlowsTimersAndUpdates) {
    auto target = makeRef<Target>();
    int calls = 0;
    float updateDt = 0;
    scheduler->setTimeScale(0.5f);
    scheduler->schedule([&](float) { ++calls; }, target, 1.0f, false, "t");
    scheduler->scheduleUpdate(target, 0, false, [&](float dt) { updateDt = dt; });
    // Ten seconds at half speed are 5 s for the timer, hence 5 calls. The update still runs on
    // each frame but is given half the time step.
    run(600);
    EXPECT_EQ(calls, 5);
    EXPECT_FLOAT_EQ(updateDt, kFrame / 2);
}

// ---- changes made from inside callbacks --------------------------------------------------------

TEST_F(SchedulerTest, TimerUnschedulingItselfIsNotCalledAgain) {
    auto target = makeRef<Target>();
    int calls = 0;
    scheduler->schedule(
        [&](float) {
            // The timer removes itself while it is being called, and the seven frames left in the
            // run must not call it again.
            if (++calls == 3) scheduler->unschedule("self", target);
        },
        target, 0.0f, false, "self");
    run(10);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(scheduler->isScheduled("self", target));
}

TEST_F(SchedulerTest, UnschedulingALaterEntryInTheSameFrameSkipsIt) {
    auto a = makeRef<Target>(), b = makeRef<Target>();
    int bUpdates = 0, bTimer = 0;
    // This runs first in the frame because of its lower priority, when both entries of b are
    // already due. Neither may run any more, not even in this same frame.
    scheduler->scheduleUpdate(a, 0, false, [&](float) {
        scheduler->unscheduleUpdate(b);
        scheduler->unschedule("later", b);
    });
    scheduler->scheduleUpdate(b, 1, false, [&](float) { ++bUpdates; });
    scheduler->schedule([&](float) { ++bTimer; }, b, 0.0f, false, "later");
    run(3);
    EXPECT_EQ(bUpdates, 0);
    EXPECT_EQ(bTimer, 0);
}

TEST_F(SchedulerTest, UnscheduleAllForItsTargetStopsEveryEntryOfThatTargetOnly) {
    auto target = makeRef<Target>(), other = makeRef<Target>();
    int updates = 0, firstTimer = 0, secondTimer = 0, otherTimer = 0;
    scheduler->scheduleUpdate(target, 0, false, [&](float) { ++updates; });
    scheduler->schedule(
        [&](float) {
            ++firstTimer;
            // The update has already run in this frame, which leaves its count at 1. The second
            // timer is still waiting for its turn and must be skipped, while the timer of the
            // other target goes on for all 5 frames.
            scheduler->unscheduleAllForTarget(target);
        },
        target, 0.0f, false, "first");
    scheduler->schedule([&](float) { ++secondTimer; }, target, 0.0f, false, "second");
    scheduler->schedule([&](float) { ++otherTimer; }, other, 0.0f, false, "other");
    run(5);
    EXPECT_EQ(updates, 1); // updates run before timers within the frame
    EXPECT_EQ(firstTimer, 1);
    EXPECT_EQ(secondTimer, 0);
    EXPECT_EQ(otherTimer, 5);
}

TEST_F(SchedulerTest, TargetHeldOnlyByTheSchedulerOutlivesItsOwnUnscheduling) {
    bool destroyed = false;
    // Kept as a raw pointer so that the test holds no reference and the scheduler is the sole
    // owner.
    Target* raw = new Target(&destroyed);
    scheduler->schedule(
        [&, raw](float) {
            // This removes the entry that is now being called, and with it the reason to hold the
            // target. The scheduler has to keep the target alive until the callback returns, and
            // let go of it by the end of the frame.
            scheduler->unscheduleAllForTarget(raw);
            EXPECT_FALSE(destroyed) << "deleted while its callback runs";
        },
        raw, 0.0f, false, "t");
    run(1);
    EXPECT_TRUE(destroyed);
}

TEST_F(SchedulerTest, EntriesScheduledDuringAFrameFirstRunOnTheNextFrame) {
    auto owner = makeRef<Target>(), added = makeRef<Target>();
    std::vector<std::string> calls;
    scheduler->scheduleUpdate(owner, 0, false, [&](float) {
        // Without this check the update would schedule the same entries again on frame 2.
        if (frame != 1) return;
        // Priority -5 would come before the owner, yet the entry waits for frame 2 like the
        // others. The timer added next waits too, although the timers of frame 1 have not run yet.
        scheduler->scheduleUpdate(added, -5, false,
                                  [&](float) { calls.push_back("update@" + std::to_string(frame)); });
        scheduler->schedule([&](float) { calls.push_back("timer@" + std::to_string(frame)); }, added, 0.0f,
                            false, "t");
    });
    scheduler->schedule(
        [&](float) {
            if (frame == 1)
                scheduler->scheduleOnce([&](float) { calls.push_back("once@" + std::to_string(frame)); },
                                        added, 0, "once");
        },
        owner, 0.0f, false, "spawner");
    run(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"update@2", "timer@2", "once@2"}));
}

TEST_F(SchedulerTest, TimerScheduledDuringAFrameStartsCountingOnTheNextFrame) {
    auto owner = makeRef<Target>(), added = makeRef<Target>();
    std::vector<int> frames;
    scheduler->scheduleUpdate(owner, 0, false, [&](float) {
        if (frame == 1) scheduler->schedule([&](float) { frames.push_back(frame); }, added, 0.5f, false, "t");
    });
    run(70);
    // Added on frame 1, the timer counts from frame 2, so its 30 frames end on frame 31 and the
    // next 30 on frame 61. A third call would fall on frame 91, beyond the run.
    EXPECT_EQ(frames, (std::vector<int>{31, 61}));
}

TEST_F(SchedulerTest, UpdateReplacingItsOwnCallbackKeepsRunningSafely) {
    auto target = makeRef<Target>();
    std::vector<std::string> calls;
    // A capture too large for std::function's inline storage, so a replaced callback frees it.
    std::string firstName(64, 'a');
    scheduler->scheduleUpdate(target, 0, false, [&, firstName](float) {
        // This replaces the callback that is now running. The new one must wait for the next
        // frame, so "second" is recorded on frames 2 and 3.
        scheduler->scheduleUpdate(target, 0, false, [&](float) { calls.push_back("second"); });
        // Reads a capture of the replaced callback, which works only if the scheduler keeps the
        // old function alive until it returns.
        calls.push_back(firstName.substr(0, 1));
    });
    run(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "second", "second"}));
}

// ---- pausing ---------------------------------------------------------------------------------

TEST_F(SchedulerTest, PausedTargetNeitherRunsNorAccumulatesTime) {
    auto target = makeRef<Target>(), other = makeRef<Target>();
    std::vector<int> timerFrames;
    int updates = 0, otherUpdates = 0;
    scheduler->schedule([&](float) { timerFrames.push_back(frame); }, target, 1.0f, false, "t");
    scheduler->scheduleUpdate(target, 0, false, [&](float) { ++updates; });
    scheduler->scheduleUpdate(other, 0, false, [&](float) { ++otherUpdates; });
    run(30);
    scheduler->pauseTarget(target);
    EXPECT_TRUE(scheduler->isTargetPaused(target));
    EXPECT_FALSE(scheduler->isTargetPaused(other));
    // The timer has 30 of its 60 frames behind it when the pause starts. These 100 frames add
    // nothing, so it needs 30 more after resuming and fires on frame 160.
    run(100);
    EXPECT_EQ(updates, 30);
    EXPECT_TRUE(timerFrames.empty());
    scheduler->resumeTarget(target);
    run(30);
    EXPECT_EQ(timerFrames, std::vector<int>{160});
    EXPECT_EQ(updates, 60);
    EXPECT_EQ(otherUpdates, 160);
}

// ---- other threads ---------------------------------------------------------------------------

TEST_F(SchedulerTest, FunctionFromAnotherThreadRunsOnTheNextUpdateOnTheUpdatingThread) {
    std::thread::id ranOn;
    int runs = 0;
    std::thread worker([&] {
        scheduler->performFunctionInMainThread([&] {
            ++runs;
            ranOn = std::this_thread::get_id();
        });
    });
    // Joining first means the request has been made and the counter can be read without a race. It
    // must still be 0, as the worker may hand the function over but not run it.
    worker.join();
    EXPECT_EQ(runs, 0);
    run(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // A second update shows that the function was removed once it had run.
    run(1);
    EXPECT_EQ(runs, 1);
}

// ---- member keys -----------------------------------------------------------------------------

class Room : public Node {
public:
    static RefPtr<Room> create() { return RefPtr<Room>(new Room()); }
    void tick(float) { ++ticks; }
    void tock(float) { ++tocks; }
    int ticks = 0, tocks = 0;
};

// Nodes are scheduled through the director here, so these tests need its fixture and a running
// scene, not a bare scheduler.
class MemberKeyTest : public test::DirectorTest {};

TEST_F(MemberKeyTest, KeysNameOneMemberEach) {
    EXPECT_EQ(Scheduler::keyOf(&Room::tick), Scheduler::keyOf(&Room::tick));
    // The two members have the same signature, so the key has to depend on the member itself and
    // not just on its type.
    EXPECT_NE(Scheduler::keyOf(&Room::tick), Scheduler::keyOf(&Room::tock));

    auto scene = Scene::create();
    auto room = Room::create();
    scene->addChild(room);
    Director::getInstance()->runWithScene(scene);
    room->schedule(&Room::tick);
    room->schedule(&Room::tock);
    // The scene is the first one to run, so its nodes are ticked from the first frame on and both
    // counters reach 2.
    runFrames(2);
    room->unschedule(&Room::tick);
    EXPECT_FALSE(room->isScheduled(Scheduler::keyOf(&Room::tick)));
    EXPECT_TRUE(room->isScheduled(Scheduler::keyOf(&Room::tock)));
    // Only tock is left, so its count goes from 2 to 5 while the other stays at 2.
    runFrames(3);
    EXPECT_EQ(room->ticks, 2);
    EXPECT_EQ(room->tocks, 5);
}

} // namespace
} // namespace glimbo
