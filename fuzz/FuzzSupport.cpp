// Scratch files and log settings for the fuzz targets.
#include "fuzz/FuzzSupport.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace glimbo::fuzz {

namespace {
struct ScratchFolder {
    ScratchFolder() {
        // mkdtemp fills in the X's in place, so this must be a writable array; path copies the
        // result before the array goes away.
        char pattern[] = "/tmp/glimbo-fuzz-XXXXXX";
        if (char* made = ::mkdtemp(pattern)) path = made;
        check(!path.empty(), "mkdtemp failed");
    }
    ~ScratchFolder() {
        // With an error code, a failed removal is ignored; an exception leaving a destructor would
        // end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};
} // namespace

void quietLogs() {
    const char* verbose = std::getenv("GLIMBO_FUZZ_VERBOSE");
    if (!verbose || std::string(verbose) != "1") Log::setConsoleLevel(LogLevel::Error);
}

const std::string& scratchFolder() {
    // Destroyed at normal exit only: std::abort in check runs no destructors, so the folder
    // outlives a failed check.
    static ScratchFolder folder;
    return folder.path;
}

std::string useScratchFiles() {
    std::string content = scratchFolder() + "/content";
    std::string data = scratchFolder() + "/data";
    std::filesystem::create_directories(content);
    std::filesystem::create_directories(data);
    FileUtils::getInstance()->setContentRoot(content);
    FileUtils::getInstance()->setDataFolder(data);
    return content;
}

void writeContent(const std::string& name, std::string_view text) {
    // The name must be relative, since joining an absolute path discards the scratch folder;
    // a/b.txt creates content/a first.
    std::filesystem::path path = std::filesystem::path(scratchFolder()) / "content" / name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes with this statement, so the text is written out before
    // returning; an existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace glimbo::fuzz

// Every target starts like this; what a target needs beyond it, it sets up on its first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    glimbo::fuzz::quietLogs();
    glimbo::fuzz::useScratchFiles();
    return 0;
}

namespace glimbo::fuzz {

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace glimbo::fuzz
