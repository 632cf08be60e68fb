// A loading layer that knows nothing of the game: four lists of files (pictures, plists, sounds and
// other files) loaded and counted while its screen shows the count, and the recovery of files that
// are missing. LoadingScene, the game's loading screen, decides what goes in the lists.
//
// Pictures go through the texture cache's own decoding thread. Plists and sounds are read and
// decoded on a worker thread of the layer's, which shares exactly two things with the main thread:
// the count of files loaded (an atomic) and, under a lock, the hand-over of what it made (parsed
// plists, decoded sounds, the names of missing files). The main thread puts what it is handed into
// the caches and recovers the missing files, so no cache, queue or request is touched by both. The
// worker stops when the layer leaves the stage or goes, even in the middle of its lists, and the
// answers that arrive later (pictures, fetched files) find nobody to call.
//
// Every file is counted exactly once, whatever becomes of it, so the loading always finishes: a file
// that loads; one that is there but cannot be read as what it claims to be (logged, the game goes on
// without it); one that is missing and cannot be had. A missing file is asked of the resource server
// (links().fetchFile) when the host says the device is online: a fetched file is written under the
// writable folder by the name the game asked for (its folders made as needed), where the search
// paths find it, and is loaded then. Offline, when the server does not have it, when it cannot be
// written or when no answer comes within kFetchPatienceSeconds, it counts as lost.
//
// Headless (virtual time) the loading keeps pace with the frames instead of the machine: frame n
// shows n / kVirtualFrames of the files loaded, the frame waiting for the threads if they lag, so a
// headless run shows the same count on the same frame on any machine and ends on a fixed frame.
#pragma once

#include "engine/base/Hook.h"
#include "engine/scene/Layer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace glimbo {

class Texture2D;

// A file the resource server was asked for.
struct FetchedFile {
    int status = 0; // 200 when `bytes` are the file; otherwise why not (an HTTP status, or the downloader's)
    std::string message;
    std::vector<uint8_t> bytes;
};

struct LoadingLinks {
    // Asks the resource server for a missing file: its name there ("static/..."), and the pack list
    // that holds it ("..._config.txt"). False when nothing was asked; otherwise `done` is called once,
    // on the main thread.
    Hook<bool(const std::string& serverName, const std::string& packList,
              std::function<void(FetchedFile)> done)>
        fetchFile{notBuiltYet("the resource server's downloader", false)};
};

class BaseLoading : public Layer {
public:
    static constexpr int kVirtualFrames = 20;
    static constexpr float kFetchPatienceSeconds = 15;
    static constexpr int kNoNetworkTag = 123123;
    static constexpr const char* kNoNetworkText = "Khong co mang sao ma download";
    static constexpr const char* kFont = "fonts/font.fnt";

    static LoadingLinks& links();

    ~BaseLoading() override;

    // ---- The lists; names are relative (through the search paths) or full paths.
    void addImageListToList(const std::vector<std::string>& names);
    void addPlistListToList(const std::vector<std::string>& names);
    void addSoundListToList(const std::vector<std::string>& names);
    void addOrtherListToList(const std::vector<std::string>& names);
    void addPlistFileToList(const std::string& name) { plists_.push_back(name); }
    void addSoundFileToList(const std::string& name) { sounds_.push_back(name); }
    void addOrtherFileToList(const std::string& name) { others_.push_back(name); }
    const std::vector<std::string>& getImageList() const { return images_; }
    const std::vector<std::string>& getSoundList() const { return sounds_; }
    const std::vector<std::string>& getOtherList() const { return others_; }

    // Counts the lists and starts loading them: pictures and other files from here, plists and
    // sounds on the worker; from the next frame on, onUpdateProgress runs every frame.
    void startLoading();
    // Once a frame: takes what the threads have finished, gives up the fetches that took too long
    // and, headless, keeps pace with the frames; shows the whole percent loaded (total 0 counts as 1).
    // When every file is counted and its 100 % has been shown for a frame (at once when there was
    // nothing to load), it stops and the loading finishes.
    void onUpdateProgress(float dt);
    int getTotal() const { return total_; }
    int getLoaded() const;
    // The files waiting for the resource server.
    int getFetching() const { return static_cast<int>(fetches_.size()); }

    // Through the search paths, or in the writable folder; a missing one is logged.
    bool fileIsExist(const std::string& name) const;
    // Loads one file by the end of its name (".png" and ".jpg" pictures, ".plist" plists, anything
    // else an other file), counting it in the total first when `count` is set.
    void cacheFileUndefineType(const std::string& name, bool count);

    // The resource server's pack list that holds a file named "static/...".
    static std::string getConfigFileName(const std::string& serverName);
    // A file's name on the resource server: from its first "static" on ("static/" + name without one).
    static std::string serverNameOf(const std::string& name);

    void onExit() override;

protected:
    BaseLoading();
    virtual void showProgress(int percent) = 0;
    virtual void onLoadingFinish() = 0;

private:
    struct Shared;
    struct Fetch {
        int id;
        std::string name;
        float waited = 0;
    };

    static void loadThreadFunc(std::shared_ptr<Shared> shared, std::vector<std::string> plists,
                               std::vector<std::string> sounds, std::string writable);
    void stopWorker();
    // How many files to show as loaded this frame.
    int collectProgress(float dt);
    void takeHandedOver();
    void keepPaceWithFrames();
    int paceTarget() const;
    void countLoaded(const std::string& name);
    void countLost(const std::string& name, const char* why);

    void cacheImg(const std::string& name);
    void cachePlistFile(const std::string& name);
    void cachePackerSheet(const std::string& plist);
    void cacheOrtherFile(const std::string& name);
    void pictureLoaded(const std::string& name, Texture2D* texture);

    void reDownload(const std::string& name);
    void reDownloadComplete(int fetchId, FetchedFile file);
    void showNoNetwork();
    void giveUpOverdueFetches(float dt);

    std::vector<std::string> images_, plists_, sounds_, others_;
    int total_ = 0;
    int frames_ = 0;
    std::string writable_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::vector<Fetch> fetches_;
    std::set<std::string> fetched_; // asked of the server once already
    int lastFetchId_ = 0;
    int lost_ = 0; // counted, but missing and not to be had
    bool completeShown_ = false;
};

} // namespace glimbo
