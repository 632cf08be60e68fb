// The animation queue and its per-frame check, slot rectangles, and the cache of skeleton documents.
//
// The check runs as a timer of the node, so it comes after the node's update has moved the track on
// for the frame: a pass is complete when the track time has reached the animation's duration.
#include "game/pet/MySkeleton.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Json.h"
#include "game/data/PetVO.h"

#include <algorithm>
#include <cstdio>

namespace glimbo {

// The document is cached first, because getSkeletonData looks only in the cache. Data built there
// belongs to the manager; data from the fallback is held by fromFiles, so the bare pointer stays
// valid for the rest of this function.
RefPtr<MySkeleton> MySkeleton::createWithFile(const std::string& jsonPath, const std::string& atlasPath,
                                              float scale) {
    SkeletonManager* manager = SkeletonManager::getIns();
    manager->cacheJsonData(jsonPath);
    SkeletonData* data = manager->getSkeletonData(jsonPath, atlasPath, scale);
    RefPtr<SkeletonData> fromFiles;
    if (!data) { // no document in the cache: the engine reads the files and reports what is wrong
        fromFiles = SkeletonData::createFromFile(jsonPath, {atlasPath}, scale);
        data = fromFiles.get();
    }
    if (!data) return nullptr;
    RefPtr<MySkeleton> skeleton(new MySkeleton());
    if (!skeleton->initWithData(data) || !skeleton->init()) return nullptr;
    return skeleton;
}

RefPtr<MySkeleton> MySkeleton::createWithFile(const std::string& basePath) {
    return createWithFile(basePath + ".json", basePath + ".txt", 1.0f);
}

RefPtr<MySkeleton> MySkeleton::createPetPreview(int petId, float height) {
    st_PetDataConfig config = PetVO::getIns()->getDataConfigByIndex(petId);
    if (config.id < 0) return nullptr;
    char preview[64], atlas[64];
    // The remainder picks the file: a type of 2003 gives preview3.json. Both names fit their 64
    // bytes for any int.
    std::snprintf(preview, sizeof preview, "Pet_Skeleton/preview%d.json", config.type % 2000);
    std::snprintf(atlas, sizeof atlas, "Pet_Skeleton/pet%d.txt", petId);
    RefPtr<MySkeleton> figure = createWithFile(preview, atlas, 1);
    if (!figure) return nullptr;
    for (const char* overlay : {"status", "nuocdai", "banL", "banR"})
        figure->setOpacityBySlotName(overlay, 0);
    // With a config height of 200, a wanted height of 100 gives scale 0.5. A config height of zero
    // would divide by zero and a negative one would flip the figure, so 240 is used for both.
    figure->setScale(height / (config.size.height > 0 ? config.size.height : 240));
    figure->setAnimation("idle", -1);
    return figure;
}

MySkeleton::~MySkeleton() = default;

bool MySkeleton::init() {
    enteredOnce_ = false;
    return true;
}

void MySkeleton::onEnter() {
    SkeletonNode::onEnter();
    if (enteredOnce_) scheduleUpdate(); // a re-entry: the exit stopped it
    enteredOnce_ = true;
}

void MySkeleton::onExit() {
    SkeletonNode::onExit();
    if (enteredOnce_) setActiveSchedule(false);
}

void MySkeleton::addAnimationToList(const std::string& name, int loops, int startTime, Ref* target,
                                    std::function<void()> callback) {
    animList_.push_back({name, loops, startTime, 0, target, std::move(callback)});
}

// The index goes to 0, which equals the size of the empty queue, so the next entry added is the
// one startAnim plays. Track 0 is left as it is.
void MySkeleton::clearList() {
    animList_.clear();
    currentIndex_ = 0;
    playCount_ = 0;
    skipping_ = false;
    unschedule(kCheckKey); // an empty queue has nothing to check
}

void MySkeleton::setAnimation(const std::string& name, int loops, int startTime, Ref* target,
                              std::function<void()> callback) {
    clearList();
    addAnimationToList(name, loops, startTime, target, std::move(callback));
    startAnim();
}

void MySkeleton::scheduleCheck() {
    unschedule(kCheckKey);
    schedule([this](float dt) { updateLoop(dt); }, kCheckKey);
}

// An index equal to the size is legal and means the end: with two entries, 0 and 1 play, 2 clears
// the track and stops the check, and 3 is only logged. playCount_ is not reset here; clearList and
// finishEntry do that.
void MySkeleton::playAnimAtIndex(int index) {
    int size = static_cast<int>(animList_.size());
    if (index < 0 || index > size) {
        GLIMBO_ERROR("MySkeleton: entry %d of a queue of %d", index, size);
        return;
    }
    currentIndex_ = index;
    skipping_ = false;
    if (index == size) {
        clearTrack(0);
        unschedule(kCheckKey);
        GLIMBO_DEBUG("het");
        return;
    }
    const st_SkeAnimList& entry = animList_[static_cast<size_t>(index)];
    clearTrack(0);
    // Any count but 1 starts looping; for a count of 2 or more, updateLoop swaps in a non-looping
    // last pass.
    if (!SkeletonNode::setAnimation(0, entry.name, entry.loops != 1, static_cast<float>(entry.startTime),
                                    -1)) {
        GLIMBO_WARN("Khong co anim %s!", entry.name.c_str());
        skipping_ = true; // ended by the next check, so a callback that plays it again cannot recurse
        scheduleCheck();
        return;
    }
    if (entry.loops != -1)
        scheduleCheck();
    else
        unschedule(kCheckKey);
}

// Leaves the queue index and the pass count alone, so updateLoop can use it for the last pass of
// the current entry. With a name other than that entry's, the check finds no match and waits.
void MySkeleton::playAnimOnce(const std::string& name, int startTime) {
    clearTrack(0);
    SkeletonNode::setAnimation(0, name, false, static_cast<float>(startTime), -1);
    scheduleCheck();
}

// The duration is read by really putting the animation on track 0, so whatever was playing there
// is cut. The current entry then starts again with its pass count kept. Before the queue is first
// used the index is -1, and the probed animation stays on the track.
float MySkeleton::getTimeDuring(const std::string& name) {
    SkeletonNode::setAnimation(0, name, false, 0, -1);
    const Animation* animation = getCurrentAnimation(0);
    float duration = 0;
    if (!animation || animation->getName() != name)
        GLIMBO_WARN("Khong co anim %s!", name.c_str());
    else
        duration = animation->getDuration();
    if (currentIndex_ != -1) playAnimAtIndex(currentIndex_);
    return duration;
}

void MySkeleton::updateLoop(float) {
    if (currentIndex_ < 0 || currentIndex_ >= static_cast<int>(animList_.size())) {
        unschedule(kCheckKey);
        return;
    }
    if (skipping_) {
        skipping_ = false;
        finishEntry();
        return;
    }
    const st_SkeAnimList& entry = animList_[static_cast<size_t>(currentIndex_)];
    const Animation* animation = getCurrentAnimation(0);
    if (!animation || animation->getName() != entry.name) return; // somebody else set an animation
    if (getTrackTime(0) < animation->getDuration()) return;
    // For loops 3, the first end makes the count 1 and the looping goes on, the second makes it 2
    // and playAnimOnce starts the last pass, and the third makes it 3 and the entry finishes.
    ++playCount_;
    // Without this the time would stay past the duration, and each later frame would count as
    // another pass.
    setTrackTime(0, 0);
    if (entry.loops - 1 == playCount_)
        playAnimOnce(entry.name, entry.startTime);
    else if (entry.loops == playCount_ || entry.loops == 1)
        finishEntry();
}

void MySkeleton::finishEntry() {
    RefPtr<MySkeleton> keepAlive(this); // a callback may take the skeleton off the stage for good
    // The timer and the count are cleared before the callback runs, so a check that the callback
    // starts by setting a new animation survives.
    unschedule(kCheckKey);
    playCount_ = 0;
    // A copy, because the callback may call setAnimation, which clears the list and would destroy
    // the function while it runs.
    std::function<void()> callback = animList_[static_cast<size_t>(currentIndex_)].callback;
    // Advanced before the callback, so playAnimAtIndex(getCurrentIndex()) inside it goes on with
    // the next entry.
    ++currentIndex_;
    if (callback)
        callback();
    else
        playAnimAtIndex(currentIndex_);
}

Rect MySkeleton::getRectBySlotName(const std::string& slotName) {
    Slot* slot = findSlot(slotName);
    if (!slot) {
        GLIMBO_WARN("Slot khong ton tai! (%s)", slotName.c_str());
        return {};
    }
    Vec2 corners[4];
    if (!getAttachmentWorldCorners(slotName, corners)) {
        GLIMBO_WARN("Attachment khong ton tai! (%s)", slotName.c_str());
        return {};
    }
    // Starting from a real corner and not from 0 keeps the origin out of the box. Corners (1,0),
    // (2,1), (1,2) and (0,1) give {0, 0, 2, 2}.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void MySkeleton::setOpacityBySlotName(const std::string& slotName, float alpha) {
    if (Slot* slot = findSlot(slotName)) slot->color.a = clampf(alpha, 0, 1);
}

void MySkeleton::setActiveSchedule(bool active) {
    if (active) {
        scheduleUpdate();
        return;
    }
    unscheduleAllCallbacks();
    for (const RefPtr<Node>& child : getChildren())
        child->cleanup();
}

SkeletonManager* SkeletonManager::getIns() {
    return Singleton<SkeletonManager>::get();
}

// True says only that the path was new; getJson tells whether a document came of it.
bool SkeletonManager::cacheJsonData(const std::string& path) {
    if (std::find(paths_.begin(), paths_.end(), path) != paths_.end()) return false;
    paths_.push_back(path);
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) return true;
    auto document = std::make_unique<rapidjson::Document>();
    ++parses_;
    if (Json::parse(text, *document, path.c_str())) documents_[path] = std::move(document);
    return true;
}

const rapidjson::Document* SkeletonManager::getJson(const std::string& path) const {
    auto found = documents_.find(path);
    return found == documents_.end() ? nullptr : found->second.get();
}

SkeletonData* SkeletonManager::getSkeletonData(const std::string& jsonPath, const std::string& atlasPath,
                                               float scale) {
    // to_string writes six decimals, so scale 1 ends the key in 1.000000, and scales that differ
    // only beyond that share one skeleton.
    std::string key = jsonPath + "|" + atlasPath + "|" + std::to_string(scale);
    auto found = built_.find(key);
    if (found != built_.end()) return found->second.get();
    const rapidjson::Document* document = getJson(jsonPath);
    if (!document) return nullptr;
    std::vector<RefPtr<Atlas>> atlases;
    if (RefPtr<Atlas> atlas = Atlas::createFromFile(atlasPath)) atlases.push_back(atlas);
    RefPtr<SkeletonData> data = SkeletonData::create(*document, atlases, scale, jsonPath);
    // A failed build is not stored, so the next call tries again.
    if (!data) return nullptr;
    built_[key] = data;
    return data.get();
}

} // namespace glimbo
