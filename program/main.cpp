// The glimbo program: reads the command line, opens the save and the log, puts the desktop host in
// the place of the phone's host application, and plays.
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/CommandLine.h"
#include "game/app/GameApp.h"
#include "game/app/NativeEntry.h"
#include "host/DesktopHost.h"

#include <cstdio>
#include <ctime>

using namespace glimbo;

int main(int argc, char** argv) {
    GameOptions options;
    std::string error;
    if (!CommandLine::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "glimbo: %s\n\n%s", error.c_str(), CommandLine::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }

    // Headless time is virtual so that a seeded run repeats; in a window --now only shifts the clock.
    double start = options.now ? *options.now : static_cast<double>(std::time(nullptr));
    if (options.headless)
        Clock::useVirtualTime(start);
    else if (options.now)
        Clock::advance(*options.now - Clock::now());

    FileUtils& files = *FileUtils::getInstance();
    files.setContentRoot(options.contentDir);
    files.setDataFolder(options.dataDir);
    files.createDirectory(options.dataDir);
    Log::openFile(options.dataDir + "/glimbo.log");
    Log::setConsoleLevel(options.trace ? LogLevel::Debug : LogLevel::Warning);
    if (!files.isDirectoryExist(options.contentDir))
        GLIMBO_ERROR("no content at %s: pictures and tables will be missing", options.contentDir.c_str());
    if (!KeyValueStore::getInstance()->open(options.dataDir))
        GLIMBO_ERROR("the save in %s could not be opened: nothing will be kept", options.dataDir.c_str());

    GameApp app(options);
    DesktopHost::Options hostOptions;
    hostOptions.headless = options.headless;
    hostOptions.storeApproves = options.storeApproves;
    hostOptions.serverConfigured = !options.server.empty();
    hostOptions.dataDir = options.dataDir;
    hostOptions.callIn = nativeCallIn;
    hostOptions.socialAnswer = nativeCallback;
    hostOptions.rotateWindow = [&app](bool portrait) { app.setOrientation(portrait); };
    DesktopHost host(hostOptions);
    nativeInitActiveObject(&host);
    app.addFrameTask([&host] { host.update(); });

    int exitCode = app.play();
    nativeInitActiveObject(nullptr);
    KeyValueStore::getInstance()->close();
    return exitCode;
}
