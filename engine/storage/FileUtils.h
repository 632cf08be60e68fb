// Where the game's files are: search paths over the content root, whole-file reads, atomic writes,
// the writable folder `<data>/writable/`, and the phone's external folder.
//
// The game was written for a phone, so it names files under "/sdcard/..." (its downloads live in
// "/sdcard/Vexa/"). Every absolute path that starts with "/sdcard/" is mapped to `<data>/sdcard/...`,
// in lookups, reads and writes alike, so the desktop never touches a real /sdcard.
//
// Lookups are not cached: the game downloads and writes files while it runs, and a stale cache
// would hide them. Roots and search paths are set on the main thread before any worker reads files.
// Writes go to a temporary file beside the target and are renamed over it, so a crash mid-write
// leaves the old file or the new one, never a torn one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glimbo {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Relative search paths and relative names resolve against the content root.
    void setContentRoot(const std::string& dir);
    const std::string& getContentRoot() const { return contentRoot_; }
    // Saved state, logs and writable files live here.
    void setDataFolder(const std::string& dir);
    const std::string& getDataFolder() const { return dataFolder_; }
    // `<data>/writable/` with the trailing slash; the folder is created on the first call.
    std::string getWritablePath() const;

    // Entries are absolute ("/sdcard/Vexa/", the writable path) or relative to the content root ("static").
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void addSearchPath(const std::string& path, bool front = false);

    // The first search path holding the file, else the content root's own file, else "" (logged).
    // An absolute name is returned (mapped) as it is when the file exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    static bool isAbsolutePath(const std::string& path);
    // "/sdcard/..." to `<data>/sdcard/...`; any other path unchanged.
    std::string mapExternalPath(const std::string& path) const;

    // The whole file, found like fullPathForFilename; empty (logged) when missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    // Told of every whole file read above, with its full path and size, on the thread that read it
    // (for benchmarks and diagnostics: which files a screen needs). Null stops it. Set like the
    // roots, while no worker reads.
    using ReadObserver = std::function<void(const std::string& fullPath, size_t bytes)>;
    void setReadObserver(ReadObserver observer) { readObserver_ = std::move(observer); }

    // Absolute (mapped) or relative to the content root.
    bool isDirectoryExist(const std::string& path) const;

    // The functions below take absolute paths (mapped as above); a relative path is refused and logged.
    // Writes create missing folders and replace the file atomically.
    bool writeStringToFile(std::string_view text, const std::string& path) const;
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const;
    bool createDirectory(const std::string& path) const; // with every missing parent
    bool removeFile(const std::string& path) const;
    bool renameFile(const std::string& from, const std::string& to) const;
    // The names (not paths) of the entries in a folder, sorted; empty when it does not exist.
    std::vector<std::string> listFiles(const std::string& folder) const;

    // For names from outside (a server's file name, a friend's id): folder + "/" + name when the name
    // stays inside the folder, else "" (logged). Refused: empty, absolute, any ".." component,
    // backslashes, NUL and other control characters, and a name that is the folder itself (".").
    static std::string joinInside(const std::string& folder, const std::string& name);

private:
    std::string resolveSearchPath(const std::string& entry) const;
    std::string findFile(const std::string& name) const;
    std::string checkedAbsolute(const std::string& path, const char* operation) const;
    bool writeBytes(const void* bytes, size_t size, const std::string& path) const;

    std::string contentRoot_;
    std::string dataFolder_;
    std::vector<std::string> searchPaths_;
    ReadObserver readObserver_;
};

} // namespace glimbo
