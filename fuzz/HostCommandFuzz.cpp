// Fuzz target: the game's command messages through the desktop host's DesktopHost::callOut.
//
// The host runs headless with its files in the scratch folder: a purchase is answered by the test
// store, links are only logged, and the copy to the external folder may only read the writable folder
// and only write inside the external one. The answers queued for the next frame are run after each
// message, so what they carry reaches the (empty) answer callbacks.
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "host/DesktopHost.h"

#include <filesystem>
#include <memory>
#include <string>

using namespace glimbo;

namespace {
DesktopHost& desktopHost() {
    static std::unique_ptr<DesktopHost> host = [] {
        DesktopHost::Options options;
        options.headless = true;
        options.storeApproves = true;
        options.dataDir = fuzz::scratchFolder() + "/host";
        std::filesystem::create_directories(options.dataDir);
        options.callIn = [](int, const std::string&) {};
        options.socialAnswer = [](int, const char*) {};
        FileUtils& files = *FileUtils::getInstance();
        files.writeStringToFile("saved picture", files.getWritablePath() + "a.jpg");
        return std::make_unique<DesktopHost>(options);
    }();
    return *host;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DesktopHost& host = desktopHost();
    host.callOut(std::string(fuzz::asText(data, size)));
    Director::getInstance()->getScheduler()->update(0.0f);
    host.update();
    // The analytics file only grows; start it afresh so a long run does not fill the disk.
    std::error_code ignored;
    std::filesystem::remove(fuzz::scratchFolder() + "/host/analytics.jsonl", ignored);
    // Whatever the copy did, nothing may appear outside the external folder and the writable folder.
    std::filesystem::path scratch(fuzz::scratchFolder());
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "data")) {
        std::string name = entry.path().filename();
        fuzz::check(name == "writable" || name == "sdcard", "a file was written outside the external folder");
    }
    return 0;
}
