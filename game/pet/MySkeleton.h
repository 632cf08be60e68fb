// Every skeletal character of the game (the pet, germs, animated furniture, flying items): a skeleton
// node with a queue of named animations that play one after another, each a number of passes, with a
// callback when a chosen entry ends; world rectangles and opacity of single slots; and SkeletonManager,
// the process-wide cache of parsed skeleton documents, so the pet's file is read from disk once.
//
// Queue rules the game relies on: loops 1 plays once, then the entry's callback; loops n plays n passes,
// the last one not looping (so the pose holds when it ends); loops -1 loops until something else is set,
// with no check running. An entry with a callback stops the queue there: the callback decides what
// comes next. An emptied queue holds the pose and does nothing. An animation the skeleton lacks is
// logged and skipped on the next frame (its callback still runs), so no chain of animations freezes.
//
// Callback targets are not retained: they are the skeleton's owners (the pet, a room item), which
// outlive its queue.
#pragma once

#include "engine/base/Singleton.h"
#include "engine/skeleton/SkeletonNode.h"

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glimbo {

struct st_SkeAnimList {
    std::string name;
    int loops = 1;     // 1 once, n passes, -1 for ever
    int startTime = 0; // whole seconds into the animation
    int reserved = 0;
    Ref* target = nullptr; // the callback's receiver, for the record
    std::function<void()> callback;
};

class MySkeleton : public SkeletonNode {
public:
    // The document comes from SkeletonManager; null (logged) when the files cannot be read.
    static RefPtr<MySkeleton> createWithFile(const std::string& jsonPath, const std::string& atlasPath,
                                             float scale);
    // basePath + ".json", basePath + ".txt", scale 1.
    static RefPtr<MySkeleton> createWithFile(const std::string& basePath);
    // A pet's standing figure for cards and screens: the preview skeleton of its kind with the pet's
    // own pictures, clean and calm whatever its needs, `height` design pixels tall, playing "idle"
    // for ever, its feet at its origin. Null (logged) when its files cannot be read.
    static RefPtr<MySkeleton> createPetPreview(int petId, float height);
    ~MySkeleton() override;

    bool init();
    void onEnter() override;
    void onExit() override;

    // The queue, on track 0.
    void addAnimationToList(const std::string& name, int loops, int startTime, Ref* target,
                            std::function<void()> callback);
    void addAnimationToList(const std::string& name, int loops, Ref* target = nullptr,
                            std::function<void()> callback = {}) {
        addAnimationToList(name, loops, 0, target, std::move(callback));
    }
    template <typename T>
    void addAnimationToList(const std::string& name, int loops, int startTime, T* target,
                            void (T::*callback)()) {
        addAnimationToList(name, loops, startTime, target, bind(target, callback));
    }
    template <typename T>
    void addAnimationToList(const std::string& name, int loops, T* target, void (T::*callback)()) {
        addAnimationToList(name, loops, 0, target, bind(target, callback));
    }
    void clearList();
    void startAnim() { playAnimAtIndex(0); }

    // clearList, one entry, startAnim: the usual way to play one animation.
    using SkeletonNode::setAnimation;
    void setAnimation(const std::string& name, int loops, int startTime, Ref* target,
                      std::function<void()> callback);
    void setAnimation(const std::string& name, int loops, Ref* target = nullptr,
                      std::function<void()> callback = {}) {
        setAnimation(name, loops, 0, target, std::move(callback));
    }
    template <typename T>
    void setAnimation(const std::string& name, int loops, int startTime, T* target, void (T::*callback)()) {
        setAnimation(name, loops, startTime, target, bind(target, callback));
    }
    template <typename T>
    void setAnimation(const std::string& name, int loops, T* target, void (T::*callback)()) {
        setAnimation(name, loops, 0, target, bind(target, callback));
    }

    void playAnimAtIndex(int index);
    // One non-looping pass from startTime to the end, with the queue check running.
    void playAnimOnce(const std::string& name, int startTime);
    // The animation's duration in seconds (0, logged, when there is none); restarts the current entry.
    float getTimeDuring(const std::string& name);

    // The slot's attachment's bounding rectangle in world space; the zero rectangle (logged) without one.
    Rect getRectBySlotName(const std::string& slotName);
    // Alpha 0..1; an unknown slot is ignored.
    void setOpacityBySlotName(const std::string& slotName, float alpha);
    // True starts the per-frame update again; false stops everything scheduled on the node (the queue
    // check too) and cleans up its children.
    void setActiveSchedule(bool active);

    const std::vector<st_SkeAnimList>& getAnimList() const { return animList_; }
    int getCurrentIndex() const { return currentIndex_; }
    int getPlayCount() const { return playCount_; }
    bool isQueueChecking() const { return isScheduled(kCheckKey); }

protected:
    MySkeleton() = default;

private:
    static constexpr const char* kCheckKey = "MySkeleton::updateLoop";
    template <typename T> static std::function<void()> bind(T* target, void (T::*callback)()) {
        if (!target || !callback) return {};
        return [target, callback] { (target->*callback)(); };
    }
    void updateLoop(float dt);
    void scheduleCheck();
    void finishEntry();

    std::vector<st_SkeAnimList> animList_;
    int currentIndex_ = -1;
    int playCount_ = 0;
    bool enteredOnce_ = false;
    bool skipping_ = false; // the current entry's animation is missing: it ends on the next check
};

// Parsed skeleton documents by file path, kept for the life of the process.
class SkeletonManager {
public:
    static SkeletonManager* getIns();

    // False when the path was parsed before; otherwise reads and parses it and answers true (a file that
    // cannot be read or parsed is remembered too, with no document, so it is not read again).
    bool cacheJsonData(const std::string& path);
    const rapidjson::Document* getJson(const std::string& path) const;
    // The skeleton built from the cached document with these atlases and scale, built once.
    SkeletonData* getSkeletonData(const std::string& jsonPath, const std::string& atlasPath, float scale);
    int parseCount() const { return parses_; }

private:
    friend class Singleton<SkeletonManager>;
    SkeletonManager() = default;
    std::map<std::string, std::unique_ptr<rapidjson::Document>> documents_;
    std::vector<std::string> paths_;
    std::map<std::string, RefPtr<SkeletonData>> built_;
    int parses_ = 0;
};

} // namespace glimbo
