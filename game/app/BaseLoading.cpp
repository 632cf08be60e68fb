// The loading work: counting, the worker and its hand-over, pictures, missing files, the pace.
#include "game/app/BaseLoading.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/PlatformInterface.h"
#include "game/app/PlistCacheUtil.h"
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>

namespace glimbo {

namespace {
// A sound that takes longer than this to decode, half a millisecond, has its time logged by the
// worker.
constexpr long long kSlowSoundMicroseconds = 500;
// Headless, how long a frame waits for the threads before it goes on regardless (they are stuck).
constexpr double kPaceWaitSeconds = 60;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A texture packer's sheet: its plist's name ends in "packer" and ".plist", its picture beside it ends
// in "packer" and ".png".
bool isPackerSheet(const std::string& name) {
    // "pets_packer.plist" without its last 6 characters is "pets_packer", which ends in "packer";
    // "pets.plist" is an ordinary plist.
    return endsWith(name, ".plist") && endsWith(name.substr(0, name.size() - 6), "packer");
}

// The resource server names a pack list after the pack: "<pack>_config" and ".txt".
std::string packListOf(const std::string& pack) {
    return pack + "_config" + ".txt";
}

// Folder and name are joined as plain text, so `writable` has to end in a separator. The error
// code keeps a failing look at the disk from throwing, which on the worker would end the program.
bool existsIn(const std::string& name, const std::string& writable) {
    if (FileUtils::getInstance()->isFileExist(name)) return true;
    std::error_code ignored;
    return !FileUtils::isAbsolutePath(name) && !writable.empty() &&
           std::filesystem::is_regular_file(writable + name, ignored);
}
} // namespace

// Held jointly by the layer, the worker and the callbacks still waiting, so it outlives the layer
// for as long as one of them may use it.
struct BaseLoading::Shared {
    // What the worker made of one file.
    struct Handed {
        std::string name;
        bool missing = false;
        bool packer = false;                    // a sheet: its picture is loaded on the main thread
        std::unique_ptr<PlistEntry> plist;      // null when the plist could not be read
        std::shared_ptr<const AudioClip> sound; // null when the sound could not be decoded
    };

    std::atomic<int> loaded{0};
    // Set when the layer stops and not cleared again, so the same layer cannot load plists or
    // sounds a second time.
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::vector<Handed> handed; // under mutex
    // The main thread's alone: the layer while it loads, null once it has gone.
    BaseLoading* owner = nullptr;

    // A file is handed over before it is counted, so whatever the count says is loaded is there to take.
    void hand(Handed item, bool counted) {
        {
            std::lock_guard lock(mutex);
            handed.push_back(std::move(item));
        }
        // Raising the count first would let the main thread see the last file as loaded, take an
        // empty hand-over and finish without it.
        if (counted) loaded.fetch_add(1, std::memory_order_release);
    }
};

LoadingLinks& BaseLoading::links() {
    static auto* table = new LoadingLinks();
    return *table;
}

BaseLoading::BaseLoading()
    : writable_(FileUtils::getInstance()->getWritablePath()), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
}

// Destroying a joinable std::thread ends the program, so the worker is joined here too, for a
// layer that goes without onExit.
BaseLoading::~BaseLoading() {
    stopWorker();
}

void BaseLoading::onExit() {
    stopWorker();
    Layer::onExit();
}

// Harmless when repeated. The flag goes up before the join, which then waits for the file in hand
// at most instead of the rest of the lists.
void BaseLoading::stopWorker() {
    shared_->stopping = true;
    if (worker_.joinable()) worker_.join();
    shared_->owner = nullptr;
}

// ---- The lists

void BaseLoading::addImageListToList(const std::vector<std::string>& names) {
    images_.insert(images_.end(), names.begin(), names.end());
}
void BaseLoading::addPlistListToList(const std::vector<std::string>& names) {
    plists_.insert(plists_.end(), names.begin(), names.end());
}
void BaseLoading::addSoundListToList(const std::vector<std::string>& names) {
    sounds_.insert(sounds_.end(), names.begin(), names.end());
}
void BaseLoading::addOrtherListToList(const std::vector<std::string>& names) {
    others_.insert(others_.end(), names.begin(), names.end());
}

int BaseLoading::getLoaded() const {
    return shared_->loaded.load(std::memory_order_acquire);
}

bool BaseLoading::fileIsExist(const std::string& name) const {
    if (existsIn(name, writable_)) return true;
    GLIMBO_WARN("file %s not exist!", name.c_str());
    return false;
}

// ---- Starting

void BaseLoading::startLoading() {
    total_ += static_cast<int>(images_.size() + plists_.size() + sounds_.size() + others_.size());
    // Reset before the loops, because an other file that exists is counted inside this very call;
    // a later reset would lose it and the total would not be reached.
    shared_->loaded = 0;
    for (const std::string& name : images_)
        cacheImg(name);
    for (const std::string& name : others_)
        GLIMBO_LOG("str %s", name.c_str());
    for (const std::string& name : others_)
        cacheOrtherFile(name);
    // The worker gets copies of the lists and the folder. Assigning over a thread not yet joined
    // would end the program, so startLoading is for one call per layer.
    if (!plists_.empty() || !sounds_.empty())
        worker_ = std::thread(loadThreadFunc, shared_, plists_, sounds_, writable_);
    schedule(&BaseLoading::onUpdateProgress);
}

void BaseLoading::loadThreadFunc(std::shared_ptr<Shared> shared, std::vector<std::string> plists,
                                 std::vector<std::string> sounds, std::string writable) {
    // Each name in turn, until the loading stops: a missing file goes to the main thread to be
    // recovered; `load` fills in the rest and answers whether the file is counted now.
    auto each = [&shared, &writable](const std::vector<std::string>& names, auto&& load) {
        for (const std::string& name : names) {
            if (shared->stopping) return;
            Shared::Handed item;
            item.name = name;
            item.missing = !existsIn(name, writable);
            // A missing file skips `load` and stays uncounted here; the main thread counts it once
            // its recovery has succeeded or failed.
            bool counted = !item.missing && load(item);
            shared->hand(std::move(item), counted);
        }
    };
    each(plists, [&writable](Shared::Handed& item) {
        // The frames need the sheet's texture, so only the name is passed on and cachePackerSheet
        // counts it from the picture's callback.
        if (isPackerSheet(item.name)) {
            item.packer = true; // counted once its picture is in
            return false;
        }
        std::string path =
            FileUtils::getInstance()->isFileExist(item.name) ? item.name : writable + item.name;
        item.plist = PlistCacheUtil::read(path); // a broken one counts all the same
        return true;
    });
    each(sounds, [](Shared::Handed& item) {
        auto start = std::chrono::steady_clock::now();
        item.sound = SoundManager::decodeSound(item.name); // one that cannot be decoded counts all the same
        auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        if (took.count() > kSlowSoundMicroseconds)
            GLIMBO_LOG("sound %s took %lld us to load", item.name.c_str(),
                       static_cast<long long>(took.count()));
        return true;
    });
}

// ---- One file of each kind, on the main thread

void BaseLoading::cacheFileUndefineType(const std::string& name, bool count) {
    if (count) ++total_;
    // The last three characters decide, case included: "a.plist" gives "ist", while "a.PNG" and
    // "a.jpeg" are treated as other files. A shorter name is compared whole, since the subtraction
    // would wrap.
    std::string kind = name.size() >= 3 ? name.substr(name.size() - 3) : name;
    if (kind == "png" || kind == "jpg")
        cacheImg(name);
    else if (kind == "ist")
        cachePlistFile(name);
    else
        cacheOrtherFile(name);
}

void BaseLoading::cacheImg(const std::string& name) {
    if (!fileIsExist(name)) {
        reDownload(name);
        return;
    }
    std::shared_ptr<Shared> shared = shared_;
    TextureCache::getInstance()->addImageAsync(name, [shared, name](Texture2D* texture) {
        if (shared->owner) shared->owner->pictureLoaded(name, texture);
    });
}

void BaseLoading::pictureLoaded(const std::string& name, Texture2D* texture) {
    if (TextureCache::getInstance()->isPlaceholder(texture))
        GLIMBO_WARN("%s cannot be read as a picture: the game goes on without it", name.c_str());
    countLoaded(name);
}

void BaseLoading::cachePlistFile(const std::string& name) {
    if (!fileIsExist(name)) {
        reDownload(name);
    } else if (isPackerSheet(name)) {
        cachePackerSheet(name);
    } else {
        PlistCacheUtil::getInstance()->addPlist(name);
        countLoaded(name);
    }
}

void BaseLoading::cachePackerSheet(const std::string& plist) {
    // "ui_packer.plist" becomes "ui_packer.png"; both callers rely on isPackerSheet, so the 6
    // characters cut are ".plist". Sheet and picture count as one file.
    std::string picture = plist.substr(0, plist.size() - 6) + ".png";
    std::shared_ptr<Shared> shared = shared_;
    TextureCache::getInstance()->addImageAsync(picture, [shared, plist](Texture2D* texture) {
        if (!shared->owner) return;
        if (!TextureCache::getInstance()->isPlaceholder(texture))
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture);
        else
            GLIMBO_WARN("the sheet %s has no picture: the game goes on without it", plist.c_str());
        shared->owner->countLoaded(plist);
    });
}

void BaseLoading::cacheOrtherFile(const std::string& name) {
    // Other files are only checked for existence, not read, so they are counted at once.
    if (fileIsExist(name))
        countLoaded(name);
    else
        reDownload(name);
}

void BaseLoading::countLoaded(const std::string& name) {
    int loaded = shared_->loaded.fetch_add(1, std::memory_order_acq_rel) + 1;
    GLIMBO_LOG("cache %d/%d (%s)", loaded, total_, name.c_str());
}

void BaseLoading::countLost(const std::string& name, const char* why) {
    GLIMBO_WARN("%s cannot be had (%s): the game goes on without it", name.c_str(), why);
    ++lost_;
    shared_->loaded.fetch_add(1, std::memory_order_acq_rel);
}

// ---- What the worker hands over

void BaseLoading::takeHandedOver() {
    std::vector<Shared::Handed> items;
    {
        // The lock covers only the swap, so the worker is not held up while the caches are filled.
        std::lock_guard lock(shared_->mutex);
        items.swap(shared_->handed);
    }
    for (Shared::Handed& item : items) {
        // An item with no flag, plist or sound is one that could not be read; the worker has
        // counted it already, so it is passed over.
        if (item.missing)
            reDownload(item.name);
        else if (item.packer)
            cachePackerSheet(item.name);
        else if (item.plist)
            PlistCacheUtil::getInstance()->add(item.name, std::move(item.plist));
        else if (item.sound)
            SoundManager::getInstance()->keepSound(item.name, std::move(item.sound));
    }
}

// ---- Missing files

std::string BaseLoading::serverNameOf(const std::string& name) {
    size_t at = name.find("static");
    return at == std::string::npos ? "static/" + name : name.substr(at);
}

// Words end at dots, not slashes. "static/game.pets.png" gives "pets" from index 12.
// "static/Asset.room.pets.png" skips "room": the search from 13 finds the dot at 17, and the word
// from 18 is "pets". Both lead to "pets_config.txt".
std::string BaseLoading::getConfigFileName(const std::string& serverName) {
    constexpr size_t kAfterStatic = 7; // "static/"
    // The text from `from` up to the next ".", or to the end.
    auto word = [&serverName](size_t from) {
        // substr throws when it starts past the end: "static/game" asks for index 12 of 11
        // characters and gets an empty word instead.
        if (from >= serverName.size()) return std::string();
        size_t dot = serverName.find('.', from);
        return serverName.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
    };
    std::string first = word(kAfterStatic);
    if (first == "game") return packListOf(word(kAfterStatic + 5)); // after "game."
    if (first == "Asset") {
        size_t dot = serverName.find('.', kAfterStatic + 6); // after "Asset."
        return packListOf(dot == std::string::npos ? std::string() : word(dot + 1));
    }
    return packListOf(first);
}

void BaseLoading::reDownload(const std::string& name) {
    if (!PlatformInterface::getIns()->callOutIsNetworkAvailible()) {
        showNoNetwork();
        GLIMBO_WARN("redownload fail %s", name.c_str());
        countLost(name, "no network");
        return;
    }
    // Recording the name limits it to one request per layer. A fetched file that still cannot be
    // found comes back here through cacheFileUndefineType and counts as lost instead of being
    // asked for endlessly.
    if (FileUtils::isAbsolutePath(name) || !fetched_.insert(name).second) {
        countLost(name,
                  FileUtils::isAbsolutePath(name) ? "not a file of the game's" : "fetched once already");
        return;
    }
    std::string serverName = serverNameOf(name);
    std::string packList = getConfigFileName(serverName);
    GLIMBO_LOG("redownload %s --- %s", serverName.c_str(), packList.c_str());
    int id = ++lastFetchId_;
    // The entry is made before the request, because the answer may come inside the fetchFile call
    // and reDownloadComplete looks for the id.
    fetches_.push_back({id, name});
    std::shared_ptr<Shared> shared = shared_;
    bool asked = links().fetchFile(serverName, packList, [shared, id](FetchedFile file) {
        if (shared->owner) shared->owner->reDownloadComplete(id, std::move(file));
    });
    // Looked up afresh, since an answer inside the call has already removed the entry, and a name
    // settled that way must not be counted again.
    auto pending =
        std::find_if(fetches_.begin(), fetches_.end(), [id](const Fetch& f) { return f.id == id; });
    if (!asked && pending != fetches_.end()) {
        fetches_.erase(pending);
        countLost(name, "nobody to fetch it");
    }
}

void BaseLoading::reDownloadComplete(int fetchId, FetchedFile file) {
    auto pending =
        std::find_if(fetches_.begin(), fetches_.end(), [fetchId](const Fetch& f) { return f.id == fetchId; });
    // An overdue fetch was counted as lost when its entry was dropped, so using its file now would
    // count it twice.
    if (pending == fetches_.end()) {
        GLIMBO_LOG("a fetched file came after the loading had given up on it; not used");
        return;
    }
    std::string name = pending->name;
    fetches_.erase(pending);
    if (file.status != 200) {
        GLIMBO_WARN("%s", file.message.c_str());
        countLost(name, "the resource server did not give it");
        return;
    }
    std::string target = FileUtils::joinInside(writable_, name);
    if (target.empty() || !FileUtils::getInstance()->writeDataToFile(file.bytes, target)) {
        countLost(name, "it cannot be written");
        return;
    }
    // The name is in the total already, so it must not be added again.
    cacheFileUndefineType(name, false);
}

void BaseLoading::giveUpOverdueFetches(float dt) {
    // After an erase `i` stays put, because the next entry has moved into its place. With frames
    // of 0.5 s a fetch reaches 15 s, and is given up, on the 30th call.
    for (size_t i = 0; i < fetches_.size();) {
        fetches_[i].waited += dt;
        if (fetches_[i].waited < kFetchPatienceSeconds) {
            ++i;
            continue;
        }
        std::string name = fetches_[i].name;
        fetches_.erase(fetches_.begin() + static_cast<long>(i));
        countLost(name, "the resource server did not answer");
    }
}

void BaseLoading::showNoNetwork() {
    // The tag keeps it to one label however many files are missing.
    if (getChildByTag(kNoNetworkTag)) return;
    RefPtr<LabelBMFont> label = LabelBMFont::create(kNoNetworkText, kFont);
    Size window = Director::getInstance()->getWinSize();
    label->setPosition(window.width / 2, window.height / 2);
    label->setTag(kNoNetworkTag);
    addChild(label);
}

// ---- Progress

int BaseLoading::paceTarget() const {
    // Multiplied before dividing, so only the result is rounded down: 50 files on frame 3 give 50
    // * 3 / 20 = 7. From frame 20 on the target is the whole total.
    return total_ * std::min(frames_, kVirtualFrames) / kVirtualFrames;
}

void BaseLoading::keepPaceWithFrames() {
    int target = paceTarget();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    double start = Clock::steadySeconds();
    for (;;) {
        // The main thread has to do its own share while it waits: without these two calls pictures
        // would not be counted nor missing files asked for, and the wait could run to its limit.
        takeHandedOver();
        scheduler->runMainThreadFunctions(); // the texture cache's pictures
        // Files at the server count as settled here, so a slow answer does not hold the frame;
        // collectProgress still reports only the loaded ones.
        if (getLoaded() + getFetching() >= target) return;
        if (Clock::steadySeconds() - start > kPaceWaitSeconds) {
            GLIMBO_WARN("loading: the threads have not moved for %.0f s; going on without waiting",
                        kPaceWaitSeconds);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void BaseLoading::onUpdateProgress(float dt) {
    int loaded = collectProgress(dt);
    if (loaded <= total_) showProgress(loaded * 100 / std::max(total_, 1));
    if (loaded >= total_ && (completeShown_ || total_ == 0)) {
        // Unscheduled first and followed by a return, so onLoadingFinish is called once and
        // nothing of the layer is touched after it, should it end the scene.
        unschedule(&BaseLoading::onUpdateProgress);
        GLIMBO_LOG("loading done: %d files, %d of them lost", total_, lost_);
        onLoadingFinish();
        return;
    }
    completeShown_ = loaded >= total_;
}

int BaseLoading::collectProgress(float dt) {
    // Raised before the pace is kept, so the first frame already aims at 1/20 of the files.
    // Overdue fetches are given up before that too, and their loss counts in the same frame.
    ++frames_;
    giveUpOverdueFetches(dt);
    if (Clock::isVirtual()) keepPaceWithFrames();
    int loaded = getLoaded(); // read before taking: whatever it counts has been handed over
    takeHandedOver();
    // Threads that are ahead are hidden: 30 loaded with a target of 7 gives 7. The last file thus
    // shows on frame 20 at the earliest.
    return Clock::isVirtual() ? std::min(loaded, paceTarget()) : loaded;
}

} // namespace glimbo
