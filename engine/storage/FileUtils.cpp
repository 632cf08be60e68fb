// File lookup, reads and atomic writes over POSIX and std::filesystem (always the error_code
// overloads: a bad path is a logged failure, never an exception).
#include "engine/storage/FileUtils.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace glimbo {

namespace fs = std::filesystem;

namespace {
// Finds, reads, writes and lists files for the rest of the engine. Reads go through findFile(),
// which tries the search paths in order and then the content root, while operations that change or
// list files take absolute paths through checkedAbsolute(). Both routes pass absolute paths to
// mapExternalPath(), which moves those under this prefix into the data folder. The roots and
// search paths are shared state on the instance and are combined at each lookup, so they need to
// be set before files are asked for.
constexpr std::string_view kExternalPrefix = "/sdcard/";

// An empty folder gives the name alone, and a folder that already ends in a slash does not get a
// second one: "/a" and "/a/" with "b" both give "/a/b".
std::string joinPath(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string result = folder;
    if (result.back() != '/') result += '/';
    result += name;
    return result;
}

std::string withTrailingSlash(std::string path) {
    // An empty path stays empty; a slash added to it would name the root folder.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Appends the file's bytes to `out`. On false, `out` may hold the part read before the error, so
// the callers clear it.
template <typename Container> bool readFileInto(const std::string& path, Container& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    // The size is just a hint to save reallocations. The loop below reads until nothing comes, so
    // a failed or outdated size does not cut the content short.
    if (!ec) out.reserve(static_cast<size_t>(size));
    char buffer[16384];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.insert(out.end(), buffer, buffer + count);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// write() may take fewer bytes than asked: if 4 of 10 are written, the cursor moves by 4 and the
// loop goes on with the other 6. A call interrupted by a signal is simply repeated.
bool writeAll(int fd, const void* bytes, size_t size) {
    const char* cursor = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t written = ::write(fd, cursor, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        cursor += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setContentRoot(const std::string& dir) {
    contentRoot_ = dir;
}

void FileUtils::setDataFolder(const std::string& dir) {
    dataFolder_ = dir;
}

std::string FileUtils::getWritablePath() const {
    if (dataFolder_.empty()) {
        GLIMBO_WARN("files: no data folder set, so there is no writable path");
        return "";
    }
    std::string path = withTrailingSlash(joinPath(dataFolder_, "writable"));
    // Runs on each call, so the folder is made again if it was deleted meanwhile.
    // createDirectory() accepts absolute paths only, so the data folder has to be one. A failure
    // is logged there and the path is still returned.
    createDirectory(path);
    return path;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front)
        searchPaths_.insert(searchPaths_.begin(), path);
    else
        searchPaths_.push_back(path);
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string FileUtils::mapExternalPath(const std::string& path) const {
    std::string_view view(path);
    // The second test matches the prefix without its final slash, so "/sdcard" itself is mapped
    // while "/sdcardx" is not. With data folder "/d", "/sdcard/a.txt" becomes "/d/sdcard/a.txt".
    if (view.starts_with(kExternalPrefix) || view == kExternalPrefix.substr(0, kExternalPrefix.size() - 1))
        return joinPath(dataFolder_, view.substr(1));
    return path;
}

// Entries are stored as given and resolved here at lookup, so a later change of content root also
// moves the relative ones.
std::string FileUtils::resolveSearchPath(const std::string& entry) const {
    return withTrailingSlash(isAbsolutePath(entry) ? mapExternalPath(entry) : joinPath(contentRoot_, entry));
}

// Gives the path of the first regular file that matches, or "" for none; folders do not match. An
// absolute name is checked on its own and does not fall back to the search paths.
std::string FileUtils::findFile(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolutePath(name)) {
        std::string mapped = mapExternalPath(name);
        return isRegularFile(mapped) ? mapped : "";
    }
    for (const std::string& entry : searchPaths_) {
        std::string candidate = resolveSearchPath(entry) + name;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string underRoot = joinPath(contentRoot_, name);
    return isRegularFile(underRoot) ? underRoot : "";
}

// Logs a miss, unlike isFileExist(), which suits callers that are merely asking.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string path = findFile(name);
    if (path.empty()) GLIMBO_WARN("files: \"%s\" is in no search path", Log::printable(name).c_str());
    return path;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !findFile(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    // A relative path is looked up under the content root alone, not in the search paths.
    return fs::is_directory(isAbsolutePath(path) ? mapExternalPath(path) : joinPath(contentRoot_, path), ec);
}

// An empty result can mean a missing file, a failed read or an empty file; isFileExist() tells the
// first from the others.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string text;
    std::string path = fullPathForFilename(name);
    if (!path.empty() && !readFileInto(path, text)) {
        GLIMBO_WARN("files: cannot read %s: %s", path.c_str(), std::strerror(errno));
        text.clear();
    }
    // A file that was found but could not be read is reported too, with size 0; one that was not
    // found is not.
    if (readObserver_ && !path.empty()) readObserver_(path, text.size());
    return text;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(name);
    if (!path.empty() && !readFileInto(path, data)) {
        GLIMBO_WARN("files: cannot read %s: %s", path.c_str(), std::strerror(errno));
        data.clear();
    }
    if (readObserver_ && !path.empty()) readObserver_(path, data.size());
    return data;
}

// Returns the mapped path, or "" after logging, which callers take as the signal to stop.
// `operation` serves just the message.
std::string FileUtils::checkedAbsolute(const std::string& path, const char* operation) const {
    if (!isAbsolutePath(path)) {
        GLIMBO_WARN("files: cannot %s \"%s\": not an absolute path", operation, Log::printable(path).c_str());
        return "";
    }
    return mapExternalPath(path);
}

bool FileUtils::writeStringToFile(std::string_view text, const std::string& path) const {
    return writeBytes(text.data(), text.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const {
    return writeBytes(data.data(), data.size(), path);
}

// Writes a temporary file and renames it over the target, so a reader sees either the old content
// or the whole new one, and a failed write leaves the old file in place.
bool FileUtils::writeBytes(const void* bytes, size_t size, const std::string& path) const {
    std::string target = checkedAbsolute(path, "write");
    if (target.empty()) return false;
    fs::path targetPath(target);
    // A path ending in a slash, such as "/a/b/", has no file name.
    if (!targetPath.has_filename()) {
        GLIMBO_WARN("files: cannot write %s: it names a folder", target.c_str());
        return false;
    }
    if (!createDirectory(targetPath.parent_path().string())) return false;

    static std::atomic<unsigned> serial{0};
    // Kept in the target's folder because rename() cannot cross file systems. Process id and
    // serial keep concurrent writers apart: process 42 writing save.json first uses
    // ".save.json.tmp-42-0". O_EXCL below makes open() fail if that name already exists.
    std::string temp =
        (targetPath.parent_path() / ("." + targetPath.filename().string() + ".tmp-" +
                                     std::to_string(::getpid()) + "-" + std::to_string(serial++)))
            .string();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        GLIMBO_WARN("files: cannot write %s: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    // fsync before the rename: otherwise a power cut can leave the new name on an empty file.
    bool ok = writeAll(fd, bytes, size) && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failed write; its own result counts
    // because some write errors show up only there.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return true;
    // Saved before unlink(), which may overwrite errno.
    int error = errno;
    ::unlink(temp.c_str());
    GLIMBO_WARN("files: cannot write %s: %s", target.c_str(), std::strerror(error));
    return false;
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::string target = checkedAbsolute(path, "create the folder");
    if (target.empty()) return false;
    std::error_code ec;
    fs::create_directories(target, ec);
    // The result of create_directories() is not used, since it is false for a folder that already
    // exists; checking for a folder afterwards makes that case a success.
    if (ec || !fs::is_directory(target, ec)) {
        GLIMBO_WARN("files: cannot create the folder %s: %s", target.c_str(),
                    ec ? ec.message().c_str() : "a file is in the way");
        return false;
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) const {
    std::string target = checkedAbsolute(path, "remove");
    if (target.empty()) return false;
    std::error_code ec;
    // False without a log line when nothing was there to remove. An empty folder is removed as
    // well; one with content fails and is logged.
    bool removed = fs::remove(target, ec);
    if (ec) GLIMBO_WARN("files: cannot remove %s: %s", target.c_str(), ec.message().c_str());
    return removed;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    std::string source = checkedAbsolute(from, "rename");
    std::string target = checkedAbsolute(to, "rename to");
    // Tested after both paths are checked, so each bad one gets its own log line.
    if (source.empty() || target.empty()) return false;
    std::error_code ec;
    // Replaces an existing file at the target, and does not create the target's folder.
    fs::rename(source, target, ec);
    if (ec)
        GLIMBO_WARN("files: cannot rename %s to %s: %s", source.c_str(), target.c_str(),
                    ec.message().c_str());
    return !ec;
}

std::vector<std::string> FileUtils::listFiles(const std::string& folder) const {
    std::vector<std::string> names;
    std::string target = checkedAbsolute(folder, "list");
    if (target.empty()) return names;
    std::error_code ec;
    // Lists one level, subfolders included. increment(ec) stands in for ++, which could throw; an
    // error ends the loop and keeps the names gathered so far.
    for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified, so sorting gives callers a stable result.
    std::sort(names.begin(), names.end());
    return names;
}

// Joins a relative name to a folder by text alone, without touching the disk, and returns "" with
// a log line when it refuses. "/data/" with "a//./b.txt" gives "/data/a/b.txt".
std::string FileUtils::joinInside(const std::string& folder, const std::string& name) {
    auto refuse = [&](const char* why) {
        GLIMBO_WARN("files: refused the name \"%s\" in %s: %s", Log::printable(name).c_str(), folder.c_str(),
                    why);
        return std::string();
    };
    if (folder.empty()) return refuse("no folder");
    if (name.empty()) return refuse("empty name");
    if (name[0] == '/') return refuse("absolute path");
    for (char ch : name) {
        if (ch == '\\') return refuse("backslash");
        // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
        // negative and count as control characters.
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return refuse("control character");
    }

    std::string inside;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        std::string_view part(name.data() + start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        // Refused even where the result would stay inside, as in "a/../b". Whole components are
        // compared, so a name like "..a" passes.
        if (part == "..") return refuse("'..' component");
        if (!inside.empty()) inside += '/';
        inside += part;
    }
    // Reached by names such as "." or "./", whose components were all skipped.
    if (inside.empty()) return refuse("names the folder itself");

    std::string base = folder;
    // Stops at one character so that the root folder stays "/"; the return then avoids doubling
    // its slash.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base == "/" ? base + inside : base + "/" + inside;
}

} // namespace glimbo
