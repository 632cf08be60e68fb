#include "game/app/GameApp.h"

#include "engine/audio/AudioSystem.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "game/app/LayerBackStack.h"
#include "game/app/NativeEntry.h"
#include "game/app/PlatformInterface.h"
#include "game/app/PreventMultipleTouch.h"
#include "game/app/SceneManager.h"
#include "game/app/TableViewManager.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ConfigLoader.h"
#include "game/data/LevelConfig.h"
#include "game/data/NotificationManager.h"
#include "game/data/ProfileInfo.h"
#include "game/data/UserVO.h"
#include "game/minigames/ListMiniGameView.h"
#include "game/progress/ProfileView.h"
#include "game/progress/Setting.h"
#include "game/rooms/MainView.h"
#include "game/rooms/RoomNavigator.h"
#include "game/rooms/RoomView.h"
#include "game/shop/GetCoinVO.h"
#include "game/sound/SoundManager.h"
#include "game/ui/DialogUtil.h"
#include "game/ui/SpriteWithColorReloadObj.h"

#include <ctime>

namespace glimbo {

namespace {
bool loadingFinished = false;
} // namespace

void GameApp::setLoadingFinished(bool finished) {
    loadingFinished = finished;
}

bool GameApp::isLoadingFinished() {
    return loadingFinished;
}

GameApp::GameApp(const GameOptions& options) : options_(options) {}

int GameApp::play() {
    if (!options_.script.empty()) {
        std::string error;
        if (!script_.load(options_.script, error)) {
            GLIMBO_ERROR("script %s: %s", options_.script.c_str(), error.c_str());
            return 2;
        }
    }
    bool scripted = !options_.script.empty();
    setFrameHook([this, scripted](long) {
        for (auto& task : frameTasks_)
            task();
        // Background frames too, so that a written sound file keeps pace with the game's time.
        AudioSystem::getInstance()->renderFrames(Clock::kFrameSeconds);
        return !scripted || script_.step(*this);
    });
    Options run;
    run.headless = options_.headless;
    run.frames = options_.frames;
    run.screenshot = options_.screenshot;
    int exitCode = Application::run(run);
    AudioSystem::getInstance()->closeOutput();
    return exitCode;
}

void GameApp::openSoundOutput() {
    AudioSystem& audio = *AudioSystem::getInstance();
    if (!options_.headless)
        audio.openDevice();
    else if (!options_.audioFile.empty() && !audio.openOutputFile(options_.audioFile))
        GLIMBO_ERROR("cannot write the sound to %s", options_.audioFile.c_str());
}

bool GameApp::applicationDidFinishLaunching() {
    // The order matters: later steps read what earlier ones set up.
    Random::seed(options_.seed ? *options_.seed : static_cast<long>(Clock::now()));
    PlatformInterface::getIns();
    NotificationManager::getInstance()->setSender(
        Setting::honourNotificationSwitch([](int slot, long delay, const std::string& text) {
            PlatformInterface::getIns()->pushNotification(slot, delay, text);
        }));
    UserVO::links().analyticAction = [](int id, const std::string& text, int a, int b) {
        PlatformInterface::getIns()->callOutAnalyticAction(id, text, a, b);
    };
    RoomView::links().showGame = [] { SceneManager::getIns()->push(ListMiniGameView::scene().get()); };
    Director* director = Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    ConfigLoader::getInstance()->setDeviceFrameSize(director->getFrameSize());
    FileUtils& files = *FileUtils::getInstance();
    // Downloaded and side-loaded files win over the shipped ones.
    files.setSearchPaths({"/sdcard/Vexa/", files.getWritablePath(), "static", "kanu"});
    LayerBackStack::getInst();
    director->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
    openSoundOutput();
    SoundManager::getInstance()->loadSetting();
    DialogUtil::installAsMessageBox();

    loadTables();
    // The house becomes the root of the scene list; building it marks the game as loaded.
    SceneManager::getIns()->replace(MainView::scene().get());
    return true;
}

void GameApp::applicationWillTerminate() {
    // Quitting keeps what the last seconds changed, and the house goes while its services still stand.
    if (isLoadingFinished() && ProfileInfo::hasInstance()) ProfileInfo::getInstance()->saveData();
    MainView::purgeInstance();
}

void GameApp::loadTables() {
    ConfigLoader* loader = ConfigLoader::getInstance();
    loader->loadLookupTransformPet();
    ConfigConstance::getIns()->loadData();
    LevelConfig::getInstance()->loadLookupData();
    loader->loadTextConfig();
    loader->loadLookupData();
    GetCoinVO::GetIns()->loadData();
}

void GameApp::applicationDidEnterBackground() {
    GLIMBO_LOG("applicationDidEnterBackground");
    if (isLoadingFinished()) {
        if (ProfileInfo::hasInstance()) ProfileInfo::getInstance()->saveData();
        SoundManager::getInstance()->setSoundOutApp(true);
        ListMiniGameView::isPlaying(); // a run in play pauses
    }
    PreventMultipleTouchManager::getIns()->setPreventTouchEnable(false);
    Application::applicationDidEnterBackground(); // stops the frame loop
}

void GameApp::applicationWillEnterForeground() {
    Application::applicationWillEnterForeground(); // restarts the frame loop
    GLIMBO_LOG("applicationWillEnterForeground");
    if (isLoadingFinished()) {
        // Shops, the game list and the mini-games stay muted; the house and the friend list sing again.
        Scene* running = Director::getInstance()->getRunningScene();
        if (running && running->getTag() != 0) SoundManager::getInstance()->setSoundOutApp(false);
        ProfileInfo* needs = ProfileInfo::getInstance();
        if (!needs->isVisiting()) {
            // The status bar catches the needs up and shows them; without it, the needs catch up alone.
            if (ProfileView::hasInstance())
                ProfileView::getIns()->loadStatus();
            else
                needs->loadStatus();
        }
        if (running && running->getTag() == MainView::kSceneTag && RoomNavigator::getInst())
            RoomNavigator::getInst()->reload();
        if (++foregroundCounter_ % 3 == 0) PlatformInterface::getIns()->showInterstitialAdmob();
    }
    TableViewManager::getIns()->reloadData();
    // Colour-adjusted sprites rebuild their programs a moment after the GL surface is back.
    SpriteWithColorReloadObj* shaders = SpriteWithColorReloadObj::getIns();
    GLIMBO_LOG("reload shader %d", static_cast<int>(shaders->size()));
    if (shaders->size() > 0)
        Director::getInstance()->getScheduler()->scheduleOnce(
            [shaders](float dt) { shaders->reloadShaders(dt); }, shaders, 0.1f, "reloadShaders");
}

void GameApp::backKey() {
    Director::getInstance()->getKeypadDispatcher()->dispatchBack();
}

void GameApp::tilt(float x, float y, float z) {
    Acceleration reading;
    reading.x = x;
    reading.y = y;
    reading.z = z;
    reading.timestamp = Clock::now();
    Director::getInstance()->getAccelerometer()->dispatch(reading);
}

void GameApp::advanceClock(double minutes) {
    Clock::advance(minutes * 60.0);
}

void GameApp::hostAnswer(int command, const std::string& text) {
    nativeCallIn(command, text);
}

void GameApp::screenshot(const std::string& path) {
    if (!saveScreenshot(path)) GLIMBO_ERROR("could not write the screenshot %s", path.c_str());
}

} // namespace glimbo
