#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace glimbo {

namespace {
constexpr float kTimeTolerance = 1e-4f;
} // namespace

struct Scheduler::Entry {
    RefPtr<Ref> holder; // keeps the target alive while scheduled
    Ref* target = nullptr;
    SchedulerFunc callback;
    std::string key;
    int priority = 0;
    float interval = 0;
    float delay = 0;
    unsigned repeat = 0; // calls left after the first
    bool firstCallDone = false;
    float elapsed = 0;
    bool paused = false;
    bool removed = false;

    void setTarget(Ref* t) {
        target = t;
        holder = t;
    }
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

template <typename Fn> void Scheduler::forEachEntryOf(Ref* target, Fn fn) {
    for (auto* list : {&updates_, &pendingUpdates_, &timers_})
        for (auto& e : *list)
            if (e->target == target) fn(*e);
}

Scheduler::Entry* Scheduler::findUpdate(Ref* target) const {
    for (const auto* list : {&updates_, &pendingUpdates_})
        for (const auto& e : *list)
            if (!e->removed && e->target == target) return e.get();
    return nullptr;
}

Scheduler::Entry* Scheduler::findTimer(const std::string& key, Ref* target) const {
    for (const auto& e : timers_)
        if (!e->removed && e->target == target && e->key == key) return e.get();
    return nullptr;
}

void Scheduler::insertUpdate(std::unique_ptr<Entry> entry) {
    auto position = std::upper_bound(updates_.begin(), updates_.end(), entry->priority,
                                     [](int priority, const auto& e) { return priority < e->priority; });
    updates_.insert(position, std::move(entry));
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, SchedulerFunc callback) {
    if (Entry* existing = findUpdate(target)) {
        // Not while updating: the callback being replaced may be the one running now.
        if (existing->priority == priority && !updating_) {
            existing->callback = std::move(callback);
            existing->paused = paused;
            return;
        }
        existing->removed = true;
    }
    auto entry = std::make_unique<Entry>();
    entry->setTarget(target);
    entry->callback = std::move(callback);
    entry->priority = priority;
    entry->paused = paused;
    if (updating_)
        pendingUpdates_.push_back(std::move(entry)); // the sorted list is under iteration
    else
        insertUpdate(std::move(entry));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    if (Entry* e = findUpdate(target)) e->removed = true;
    if (!updating_) purgeRemoved();
}

void Scheduler::schedule(SchedulerFunc callback, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (Entry* existing = findTimer(key, target)) {
        existing->interval = interval;
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->setTarget(target);
    entry->callback = std::move(callback);
    entry->key = key;
    entry->interval = std::max(0.0f, interval);
    entry->delay = std::max(0.0f, delay);
    entry->repeat = repeat;
    entry->paused = paused;
    timers_.push_back(std::move(entry));
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (Entry* e = findTimer(key, target)) e->removed = true;
    if (!updating_) purgeRemoved();
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    forEachEntryOf(target, [](Entry& e) { e.removed = true; });
    if (!updating_) purgeRemoved();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &pendingUpdates_, &timers_})
        for (auto& e : *list)
            e->removed = true;
    if (!updating_) purgeRemoved();
}

void Scheduler::pauseTarget(Ref* target) {
    forEachEntryOf(target, [](Entry& e) { e.paused = true; });
}

void Scheduler::resumeTarget(Ref* target) {
    forEachEntryOf(target, [](Entry& e) { e.paused = false; });
}

bool Scheduler::isTargetPaused(Ref* target) const {
    for (const auto* list : {&updates_, &pendingUpdates_, &timers_})
        for (const auto& e : *list)
            if (!e->removed && e->target == target) return e->paused;
    return false;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard lock(mainThreadMutex_);
    mainThreadFunctions_.push_back(std::move(fn));
}

void Scheduler::runMainThreadFunctions() {
    std::vector<std::function<void()>> pending;
    {
        std::lock_guard lock(mainThreadMutex_);
        pending.swap(mainThreadFunctions_);
    }
    for (auto& fn : pending)
        fn();
}

void Scheduler::purgeRemoved() {
    // Entries are moved out before they are destroyed: releasing a holder may delete a node whose
    // destructor unschedules again, which must find consistent lists.
    std::vector<std::unique_ptr<Entry>> dead;
    auto sweep = [&dead](std::vector<std::unique_ptr<Entry>>& list) {
        auto keep =
            std::stable_partition(list.begin(), list.end(), [](const auto& e) { return !e->removed; });
        std::move(keep, list.end(), std::back_inserter(dead));
        list.erase(keep, list.end());
    };
    sweep(updates_);
    sweep(timers_);
    dead.clear();
}

void Scheduler::update(float dt) {
    runMainThreadFunctions();
    dt *= timeScale_;
    updating_ = true;
    // Timers that the update callbacks add below wait for the next frame as well.
    const size_t timerCount = timers_.size();

    for (const auto& e : updates_)
        if (!e->removed && !e->paused) e->callback(dt);

    // An index, not an iterator: callbacks may schedule new timers, which start next frame.
    for (size_t i = 0; i < timerCount; ++i) {
        Entry* e = timers_[i].get();
        if (e->removed || e->paused) continue;
        e->elapsed += dt;
        float threshold = (!e->firstCallDone && e->delay > 0) ? e->delay : e->interval;
        // Frame times add up with rounding error: sixty frames of 1/60 s make one whole second.
        if (e->elapsed < threshold - kTimeTolerance) continue;
        // Carry the remainder so that a one-second timer keeps its rate over 1/60 s frames, but call
        // at most once a frame: a long frame does not replay a burst of missed calls.
        e->elapsed = threshold > 0 ? std::clamp(e->elapsed - threshold, 0.0f, threshold) : 0;
        bool last = e->firstCallDone ? (e->repeat != kRepeatForever && --e->repeat == 0) : e->repeat == 0;
        e->firstCallDone = true;
        if (last) e->removed = true;
        e->callback(threshold > 0 ? threshold : dt);
    }

    updating_ = false;
    for (auto& e : pendingUpdates_)
        insertUpdate(std::move(e));
    pendingUpdates_.clear();
    purgeRemoved();
}

} // namespace glimbo
