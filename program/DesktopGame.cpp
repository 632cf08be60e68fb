// Setting up the desktop's game and host around GameApp.
#include "program/DesktopGame.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "game/app/NativeEntry.h"
#include "host/DesktopHost.h"

#include <ctime>

namespace glimbo {

// The order matters. The clock is set before anything else runs, and the data folder is created
// before the log and the save are opened in it. The log opens ahead of the content and save checks
// so that their errors reach it. Neither failure stops the game.
int playOnDesktop(const GameOptions& options, const std::function<void(GameApp&)>& beforePlay) {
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
    KeyValueStore::getInstance()->setTraceWrites(options.trace);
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
    // Declared after app, so destroyed before it; the callback that captures app therefore never
    // outlives it.
    DesktopHost host(hostOptions);
    nativeInitActiveObject(&host);
    app.addFrameTask([&host] { host.update(); });
    if (beforePlay) beforePlay(app);

    int exitCode = app.play();
    // The host is a local of this function, so the pointer to it is withdrawn before it goes away.
    // The save is closed only once play has ended.
    nativeInitActiveObject(nullptr);
    KeyValueStore::getInstance()->close();
    return exitCode;
}

} // namespace glimbo
