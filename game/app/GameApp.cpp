#include "game/app/GameApp.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "game/app/InterimScene.h"
#include "game/app/LayerBackStack.h"
#include "game/app/PreventMultipleTouch.h"
#include "game/app/TableViewManager.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ConfigLoader.h"
#include "game/data/LevelConfig.h"
#include "game/data/ProfileInfo.h"

#include <ctime>

namespace glimbo {

namespace {
bool loadingFinished = false;
} // namespace

void GameApp::setLoadingFinished(bool finished) { loadingFinished = finished; }

bool GameApp::isLoadingFinished() { return loadingFinished; }

std::function<void()>& GameApp::interstitialAdvertisement()
{
    static std::function<void()> show = [] { GLIMBO_LOG("interstitial advertisement requested"); };
    return show;
}

GameApp::GameApp(const GameOptions& options) : options_(options) {}

int GameApp::play()
{
    if (!options_.script.empty()) {
        std::string error;
        if (!script_.load(options_.script, error)) {
            GLIMBO_ERROR("script %s: %s", options_.script.c_str(), error.c_str());
            return 2;
        }
        setFrameHook([this](long) { return script_.step(*this); });
    }
    Options run;
    run.headless = options_.headless;
    run.frames = options_.frames;
    run.screenshot = options_.screenshot;
    return Application::run(run);
}

bool GameApp::applicationDidFinishLaunching()
{
    // The order matters: later steps read what earlier ones set up.
    Random::seed(options_.seed ? *options_.seed : static_cast<long>(Clock::now()));
    // The bridge to the host comes first of all once it exists.
    Director* director = Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    ConfigLoader::getInstance()->setDeviceFrameSize(director->getFrameSize());
    FileUtils& files = FileUtils::getInstance();
    // Downloaded and side-loaded files win over the shipped ones.
    files.setSearchPaths({"/sdcard/Vexa/", files.getWritablePath(), "static", "kanu"});
    LayerBackStack::getInst();
    director->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);

    loadTables();
    auto scene = InterimScene::create();
    director->runWithScene(scene);
    setLoadingFinished(true);
    return true;
}

void GameApp::loadTables()
{
    ConfigLoader* loader = ConfigLoader::getInstance();
    loader->loadLookupTransformPet();
    ConfigConstance::getIns()->loadData();
    LevelConfig::getInstance()->loadLookupData();
    loader->loadTextConfig();
    loader->loadLookupData();
}

void GameApp::applicationDidEnterBackground()
{
    GLIMBO_LOG("applicationDidEnterBackground");
    if (isLoadingFinished() && ProfileInfo::hasInstance()) ProfileInfo::getInstance()->saveData();
    PreventMultipleTouchManager::getIns()->setPreventTouchEnable(false);
    Application::applicationDidEnterBackground(); // stops the frame loop
}

void GameApp::applicationWillEnterForeground()
{
    Application::applicationWillEnterForeground(); // restarts the frame loop
    GLIMBO_LOG("applicationWillEnterForeground");
    if (isLoadingFinished()) {
        ProfileInfo* needs = ProfileInfo::getInstance();
        if (!needs->isVisiting()) needs->loadStatus();
        if (++foregroundCounter_ % 3 == 0) interstitialAdvertisement()();
    }
    TableViewManager::getIns()->reloadData();
}

void GameApp::backKey() { Director::getInstance()->getKeypadDispatcher()->dispatchBack(); }

void GameApp::tilt(float x, float y, float z)
{
    Acceleration reading;
    reading.x = x;
    reading.y = y;
    reading.z = z;
    reading.timestamp = Clock::now();
    Director::getInstance()->getAccelerometer()->dispatch(reading);
}

void GameApp::advanceClock(double minutes) { Clock::advance(minutes * 60.0); }

void GameApp::hostAnswer(int command, const std::string& text)
{
    GLIMBO_LOG("host answer %d: %s (no bridge listens yet)", command, text.c_str());
}

void GameApp::screenshot(const std::string& path)
{
    if (!saveScreenshot(path)) GLIMBO_ERROR("could not write the screenshot %s", path.c_str());
}

} // namespace glimbo
