// The per-frame scheduler: update callbacks every frame in priority order, then timed callbacks.
//
// A target is any Ref (usually a node); the scheduler holds it while a callback is scheduled for it.
// Callbacks may schedule and unschedule anything, themselves included, while the scheduler runs:
// an entry removed during a frame is never called again, and one added during a frame first runs
// on the next frame. Time only accumulates from the frame after a callback was scheduled.
#pragma once

#include "engine/base/Ref.h"

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glimbo {

using SchedulerFunc = std::function<void(float)>;

class Scheduler : public Ref {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;
    // The action manager runs before every other update.
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler() override;

    // Called every frame with the frame's time; a lower priority runs first, equal ones in the order
    // they were scheduled. One update a target: scheduling again replaces the callback and priority.
    void scheduleUpdate(Ref* target, int priority, bool paused, SchedulerFunc callback);
    void unscheduleUpdate(Ref* target);

    // Calls `callback` once `delay` seconds have passed, then every `interval` seconds (every frame
    // when 0), `repeat` more times (kRepeatForever for ever). Given the elapsed time since the last call.
    // A (target, key) pair names one timer; scheduling it again changes its interval only.
    void schedule(SchedulerFunc callback, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, Ref* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
    }
    void scheduleOnce(SchedulerFunc callback, Ref* target, float delay, const std::string& key) {
        schedule(std::move(callback), target, 0.0f, 0, delay, false, key);
    }
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, Ref* target) const;

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Runs `fn` on the main thread at the start of the next frame. Safe to call from any thread.
    void performFunctionInMainThread(std::function<void()> fn);
    // Runs what other threads have handed over so far, now. Every frame starts with it; a frame that
    // waits for another thread's work (the loading screen, headless) calls it while it waits.
    void runMainThreadFunctions();

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

    // A key for a member-function callback, so `unschedule(Scheduler::keyOf(&Room::tick), this)` works.
    template <typename T> static std::string keyOf(void (T::*method)(float)) {
        std::string key(sizeof(method), '\0');
        std::memcpy(key.data(), &method, sizeof(method));
        return "member:" + key;
    }

private:
    struct Entry;
    Entry* findTimer(const std::string& key, Ref* target) const;
    Entry* findUpdate(Ref* target) const;
    void insertUpdate(std::unique_ptr<Entry> entry);
    void purgeRemoved();
    template <typename Fn> void forEachEntryOf(Ref* target, Fn fn);

    std::vector<std::unique_ptr<Entry>> updates_;        // sorted by priority, then arrival
    std::vector<std::unique_ptr<Entry>> pendingUpdates_; // scheduled during a frame, sorted in after it
    std::vector<std::unique_ptr<Entry>> timers_;         // arrival order
    bool updating_ = false;
    float timeScale_ = 1.0f;

    std::mutex mainThreadMutex_;
    std::vector<std::function<void()>> mainThreadFunctions_;
};

} // namespace glimbo
