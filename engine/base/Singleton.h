// One instance of a class for the whole run, made on first use. Every singleton of the game is kept
// this way: `PetVO::getIns()` is `Singleton<PetVO>::get()`, whatever the accessor's name.
//
// get(setUp) stores the new instance before it runs setUp, so set-up code may already reach the
// instance through its accessor. purge() drops the instance and the next get() makes a fresh one;
// Singletons::purgeAll() drops every instance made so far, the last made first, which is how a test
// starts from a fresh world. An instance that must let go of something before it is dropped (leave
// the scene, stop its schedules) defines `void onPurge()`. A class with a private constructor
// befriends Singleton<T>.
//
// The instances are never destroyed at exit: nodes that unregister from a manager as they go may
// still be leaving then.
#pragma once

#include "engine/base/Ref.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

namespace glimbo {

class Singletons {
public:
    // Drops every instance, the last made first.
    static void purgeAll() {
        std::vector<void (*)()>& made = purges();
        while (!made.empty())
            made.back()(); // each purge takes itself off the list
    }

private:
    template <typename> friend class Singleton;
    static std::vector<void (*)()>& purges() {
        static auto* list = new std::vector<void (*)()>();
        return *list;
    }
    static void add(void (*purge)()) { purges().push_back(purge); }
    static void remove(void (*purge)()) { std::erase(purges(), purge); }
};

template <typename T> class Singleton {
public:
    static T* get() {
        return get([](T&) {});
    }

    template <typename SetUp> static T* get(SetUp&& setUp) {
        Holder& held = slot();
        if (!held) {
            held = Holder(new T());
            setUp(*held);
            // Listed after its set-up: whatever that made is dropped after it.
            Singletons::add(&purge);
        }
        return held.get();
    }

    // The instance if there is one; never makes it.
    static T* find() { return slot().get(); }

    static void purge() {
        Singletons::remove(&purge);
        Holder held = std::move(slot());
        slot() = Holder();
        if constexpr (requires(T & instance) { instance.onPurge(); })
            if (held) held->onPurge();
    }

private:
    using Holder = std::conditional_t<std::is_base_of_v<Ref, T>, RefPtr<T>, std::unique_ptr<T>>;
    static Holder& slot() {
        static auto* held = new Holder();
        return *held;
    }
};

} // namespace glimbo
