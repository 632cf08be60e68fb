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
#include "engine/storage/KeyValueStore.h"
#include "game/app/LayerBackStack.h"
#include "game/app/LoadingScene.h"
#include "game/app/NativeEntry.h"
#include "game/app/PlatformInterface.h"
#include "game/app/PreventMultipleTouch.h"
#include "game/app/SceneManager.h"
#include "game/app/TableViewManager.h"
#include "game/data/ConfigLoader.h"
#include "game/data/NotificationManager.h"
#include "game/data/ProfileInfo.h"
#include "game/data/UserVO.h"
#include "game/minigames/BaseMiniGameController.h"
#include "game/minigames/ListMiniGameView.h"
#include "game/pet/Kuvo.h"
#include "game/pet/PetSoundManager.h"
#include "game/pet/ThinkNode.h"
#include "game/progress/DailyGift.h"
#include "game/progress/DailyGiftVO.h"
#include "game/progress/DailyQuestButton.h"
#include "game/progress/DailyQuestManagerFinal.h"
#include "game/progress/LevelUp.h"
#include "game/progress/ProfileView.h"
#include "game/progress/Setting.h"
#include "game/progress/TargetTouch.h"
#include "game/progress/TutorialGift.h"
#include "game/progress/TutorialManager.h"
#include "game/rooms/BacteriaManager.h"
#include "game/rooms/BathRoom.h"
#include "game/rooms/BedRoom.h"
#include "game/rooms/FlyManager.h"
#include "game/rooms/GoldBonusManager.h"
#include "game/rooms/Kitchen.h"
#include "game/rooms/MainView.h"
#include "game/rooms/RoomNavigator.h"
#include "game/rooms/RoomView.h"
#include "game/rooms/Soap.h"
#include "game/rooms/TrashManager.h"
#include "game/shop/BaseMoneyView.h"
#include "game/shop/BuildingRoom.h"
#include "game/shop/BuyCoin.h"
#include "game/shop/ShopGame.h"
#include "game/shop/ShopPet.h"
#include "game/shop/ShopView.h"
#include "game/shop/TranformLayout.h"
#include "game/social/Friend.h"
#include "game/social/FriendInfoView.h"
#include "game/social/FriendLayout.h"
#include "game/social/HttpSender.h"
#include "game/social/MoneyOfFriends.h"
#include "game/social/SocialManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/DialogUtil.h"
#include "game/ui/SpriteWithColorReloadObj.h"

#include <algorithm>
#include <ctime>

namespace glimbo {

namespace {
bool loadingFinished = false;
bool welcomeSkipped = false; // --skip-welcome: no tutorial, no daily gift

// What wireGame() installed; released by resetGameWorld().
HookTokens& worldHooks() {
    static auto* tokens = new HookTokens();
    return *tokens;
}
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

    // ---- The engine
    Random::seed(options_.seed ? *options_.seed : static_cast<long>(Clock::now()));
    Director* director = Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    director->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
    FileUtils* files = FileUtils::getInstance();
    // Downloaded and side-loaded files win over the shipped ones.
    files->setSearchPaths({"/sdcard/Vexa/", files->getWritablePath(), "static", "kanu"});
    openSoundOutput();

    // ---- The services, each before the ones that use it
    PlatformInterface::getIns(); // the bridge to the host
    ConfigLoader::getInstance()->setDeviceFrameSize(director->getFrameSize());
    LayerBackStack::getInst(); // the back key
    SoundManager::getInstance()->loadSetting();
    HttpSender::getInst()->setServer(options_.server); // the game server
    SocialManager::getIns();                           // waits for the host's social answers from now on

    // ---- The hooks between the subsystems
    wireGame();

    // ---- Scripts that test something else start past the tutorial and the day's gift
    welcomeSkipped = options_.skipWelcome;
    if (welcomeSkipped) TutorialManager::getIns()->completeWithoutTour();

    // ---- The loading screen, run directly: it reads the tables and the saved models they load,
    // writes a new player's defaults, pre-loads what the house needs first and then opens the intro
    // or the house, which becomes the root of the scene list and marks the game as loaded.
    director->runWithScene(LoadingScene::scene());
    return true;
}

void GameApp::wireGame() {
    HookTokens& world = worldHooks();
    world.release();

    // ---- Out to the host: analytics, reminders (unless the player turned them off), messages
    world += UserVO::links().analyticAction.install([](int id, const std::string& text, int a, int b) {
        PlatformInterface::getIns()->callOutAnalyticAction(id, text, a, b);
    });
    world += NotificationManager::sender().install(
        Setting::honourNotificationSwitch([](int slot, long delay, const std::string& text) {
            PlatformInterface::getIns()->pushNotification(slot, delay, text);
        }));
    world += PlatformInterface::messageBox().install(&DialogUtil::showMessage);

    // ---- The needs model and the profile show themselves on the status bar and the pet
    NeedsLinks& needs = ProfileInfo::links();
    world += needs.isVisiting.install([] {
        RoomNavigator* house = RoomNavigator::getInst();
        return house && house->isVisiting();
    });
    world += needs.currentRoom.install([] { return RoomNavigator::currentRoom; });
    world += needs.showNeed.install([](int tag, float value, bool show) {
        if (ProfileView::hasInstance()) ProfileView::getIns()->updateProgress(tag, value, show);
    });
    world += needs.showOwnPet.install([] {
        if (ProfileView::hasInstance()) ProfileView::getIns()->loadStatusOfFriends(false);
    });
    world += needs.setSkinDirt.install([](float strength) {
        if (!Kuvo::hasInstance()) return;
        Kuvo::getInst()->setDirty("banL", strength);
        Kuvo::getInst()->setDirty("banR", strength);
    });
    world += needs.skinDirt.install([](const char* slot) {
        return Kuvo::hasInstance() ? std::optional<float>(Kuvo::getInst()->getDirty(slot)) : std::nullopt;
    });
    // ---- A sick pet's germs: they come at health 0, hide while the rooms slide and while visiting,
    // and go when the pet is well again
    world += needs.releaseGerms.install([] {
        if (RoomView* rooms = RoomView::getInstance()) rooms->setBacteria(BacteriaItem::kLarge, {0, 0});
    });
    world += needs.clearBacteria.install([] { BacteriaManager::getIns()->clear(); });
    world += RoomNavigator::links().showBacteria.install([] { BacteriaManager::getIns()->actShow(); });
    world += RoomNavigator::links().hideBacteria.install([] { BacteriaManager::getIns()->actHide(); });
    world += ProfileView::links().hideBacteria.install([] { BacteriaManager::getIns()->actHide(); });

    ProfileLinks& profile = UserVO::links();
    world += profile.setLevelProgress.install([](float percent) {
        if (ProfileView::hasInstance()) ProfileView::getIns()->updateLevelPercent(percent);
    });
    world += profile.refreshStatusBar.install([] {
        if (ProfileView::hasInstance()) ProfileView::getIns()->loadStatus();
    });
    world += ProfileView::links().currentRoom.install([] { return RoomNavigator::currentRoom; });

    // ---- A level-up shows its screen over the house (what it brought is already settled)
    world += ProfileView::links().showLevelUp.install([] {
        RefPtr<LevelUp> screen = LevelUp::create(UserVO::takeLevelUp());
        Node* over = RoomView::getInstance();
        if (!over) over = Director::getInstance()->getRunningScene();
        if (!screen || !over) return;
        screen->startEffect();
        over->addChild(screen, LevelUp::kZOrderInHouse);
    });

    // ---- The pet shop, from the level-up screen; a switch brings the house back to the hall with the new
    // pet
    world += LevelUp::links().openPetShop.install(&ShopPet::open);
    world += ShopPet::links().sendHouseToHall.install([] {
        if (RoomView* rooms = RoomView::getInstance())
            if (auto* bedroom = dynamic_cast<BedRoom*>(rooms->getRoomAt(RoomView::kBedRoom)))
                bedroom->stopFlySound();
        RoomNavigator::currentRoom = RoomView::kHall;
        if (ProfileView::hasInstance()) ProfileView::getIns()->updatePage(RoomView::kHall);
    });
    auto reloadHouse = [] {
        if (RoomNavigator* house = RoomNavigator::getInst()) house->reload();
    };
    world += ShopPet::links().reloadHouse.install(reloadHouse);
    world += TranformLayout::links().welcomeNewPet.install([reloadHouse] {
        if (Kuvo::hasInstance()) Kuvo::getInst()->switchPet(false);
        reloadHouse();
    });

    // ---- The daily quests: made ready before the house opens, they hear of the actions, and the
    // house shows their button
    auto reportQuest = [](const std::string& kind, int value, float amount) {
        DailyQuestManagerFinal::getInst()->onDoQuest(kind, value, amount);
    };
    world += Kitchen::links().doQuest.install(reportQuest);
    world += BathRoom::links().reportQuest.install(reportQuest);
    world += Kuvo::links().reportQuest.install(reportQuest);
    world += FlyManager::links().reportQuest.install(reportQuest);
    world += TrashManager::links().reportQuest.install(reportQuest);
    world += BaseMiniGameController::links().reportQuest.install(reportQuest);
    world += LoadingScene::links().prepareQuests.install(
        [] { DailyQuestManagerFinal::getInst()->initQuestList(); });
    world += RoomNavigator::links().createDailyQuestButton.install(
        [] { return RefPtr<Node>(DailyQuestButton::create().get()); });

    // ---- The shops: the house's shop button pops up the shop menu (closed again when the house hides
    // its menus), whose buttons open the item shop, decoration, the pet shop and the coin packs; the
    // counters and the item shop's missing coins lead to the coin packs too
    world +=
        RoomView::links().showShop.install([] { ShopGame::getInst()->addToParent(RoomView::getInstance()); });
    world += RoomNavigator::links().shopMenuHides.install([] {
        if (ShopGame::hasInstance()) ShopGame::getInst()->getActionShop();
    });
    world += ShopGame::links().openItemShop.install(&ShopView::open);
    world += ShopGame::links().openPetShop.install(&ShopPet::open);
    world += ShopGame::links().openDecoration.install([](int room) { BuildingRoom::open(room); });
    world += BaseMoneyView::links().openCoinShop.install(&BuyCoin::open);
    world += ShopView::links().openCoinShop.install(&BuyCoin::open);

    // ---- Once the saved models are loaded: a new player's tutorial, and the day's gift (unless a
    // script started past both)
    world += LoadingScene::links().prepareWelcome.install([] {
        TutorialManager::getIns()->start();
        if (!welcomeSkipped) DailyGiftVO::getIns()->init();
    });

    // ---- The house's entrance: the tutorial's guide over a new player's house, else the day's gift
    world += MainView::links().welcome.install([](MainView& house) {
        TutorialManager* tutorial = TutorialManager::getIns();
        if (tutorial->isComplete()) {
            DailyGift::showIfDue(&house);
            return;
        }
        RefPtr<TargetTouch> guide = TargetTouch::create();
        house.addChild(guide, TargetTouch::kZOrderInHouse);
        tutorial->pushTargetTouchLayer(guide.get());
    });

    // ---- The tutorial's hand and tip follow what the player is doing; its gift follows the fling
    auto showHand = [](bool shown) { TutorialManager::getIns()->setHandVisible(shown); };
    world += Kitchen::links().showTutorialHand.install(showHand);
    world += BathRoom::links().showTutorialHand.install(showHand);
    world += Kuvo::links().showTutorialHint.install([](bool visible) {
        TutorialManager::getIns()->setHandVisible(visible);
        TutorialManager::getIns()->setTipVisible(visible);
    });
    world += Kuvo::links().giveTutorialGift.install([] { TutorialGift::bringOut(); });
    world += TargetTouch::links().soapPoint.install([]() -> std::optional<Vec2> {
        RoomView* rooms = RoomView::getInstance();
        BaseRoom* bathroom = rooms ? rooms->getRoomAt(RoomView::kBathRoom) : nullptr;
        Node* soap = bathroom ? bathroom->getItem(Soap::kType) : nullptr;
        if (!soap) return std::nullopt;
        Vec2 at = soap->getPosition(), anchor = soap->getAnchorPoint();
        Size size = soap->getContentSize();
        return bathroom->convertToWorldSpace(
            {at.x + 0.5f - anchor.x * size.width + 50, at.y + 0.5f - anchor.y * size.height - 10});
    });

    world += TargetTouch::links().rubPoint.install([]() -> std::optional<Vec2> {
        Rect area = Soap::rubArea();
        if (area.size.width <= 0) return std::nullopt;
        // Above the water line, where rubbing makes foam.
        return Vec2(area.origin.x + area.size.width / 2,
                    std::max(area.origin.y + area.size.height / 2, BathRoom::kTubWaterY + 75));
    });

    // ---- A gift collected: Nibby greets it and the kitchen shows gifted food
    world += GiftWindow::links().greetPet.install([] {
        if (!Kuvo::hasInstance()) return;
        Kuvo::getInst()->stopAllVoice();
        if (!ProfileInfo::getInstance()->isAsleep()) Kuvo::getInst()->animLogin1();
    });
    world += GiftWindow::links().refreshKitchen.install([] {
        RoomView* rooms = RoomView::getInstance();
        if (auto* kitchen = rooms ? dynamic_cast<Kitchen*>(rooms->getRoomAt(RoomView::kKitchen)) : nullptr)
            kitchen->refeshFood();
    });

    // ---- The house's games button opens the mini-game list; the kitchen's add-food button the item
    // shop, and the level-up screen's food button the shop at the booth it unlocked
    world += RoomView::links().showGame.install(
        [] { SceneManager::getIns()->push(ListMiniGameView::scene().get()); });
    world += Kitchen::links().openFoodShop.install(&ShopView::open);
    world += LevelUp::links().openFoodBooth.install(&ShopView::openAtBooth);
    // ---- The level-up screen's furniture button opens the decoration at the room item it unlocked
    world += LevelUp::links().openDecoration.install(&BuildingRoom::openAtNewItem);

    // ---- The pet's thought bubbles and its voice
    KuvoLinks& pet = Kuvo::links();
    world += pet.createThinkBubble.install([](Size petSize) -> RefPtr<ThinkBubble> {
        Vec2 scale = Kuvo::hasInstance() ? Vec2(Kuvo::getInst()->getScaleX(), Kuvo::getInst()->getScaleY())
                                         : Vec2(1, 1);
        return ThinkNode::create(petSize, scale);
    });
    world += pet.playVoice.install([](const std::string& path, float delay, int loops) {
        PetSoundManager::attachToPet()->playSound(path, delay, loops);
    });
    world += pet.stopVoice.install([] { PetSoundManager::attachToPet()->stopSound(); });
    world += pet.stopAllVoice.install([] { PetSoundManager::attachToPet()->stopSoundAll(); });

    // ---- Friends: the house's friends button and its touches keep the profile current; a visited
    // friend's house carries their bar and coins
    RoomNavigator::Links& house = RoomNavigator::links();
    world += house.openFriends.install(&FriendLayout::openFromHouse);
    world += house.refreshSocialHeader.install([] { SocialManager::getIns()->refreshHeader(); });
    world += house.createFriendBar.install([](const FriendHouse& visited) -> RefPtr<Node> {
        return FriendInfoView::create(visited.name,
                                      Friend::getIns()->getFriendInfoBySid(visited.socialId).avatarUrl);
    });
    world += house.createFriendCoins.install(
        [](int gold) -> RefPtr<Node> { return MoneyOfFriends::create(gold); });
    // A friend's house shows the trash kept for that friend, until the visit ends
    world += SocialManager::links().readFriendTrash.install(
        [](const std::string& socialId) { TrashVO::getIns()->readData(socialId); });
    world += SocialManager::links().cleanFriendTrash.install([] { TrashManager::getIns()->clean(); });

    // ---- While the house is on stage it slides for the status bar, shows the visited friend's pet,
    // takes the coins and the experience stars the pet gives out and is where collected coins fly
    world += RoomNavigator::whileOnStage().install([](RoomNavigator& house) {
        HookTokens onStage;
        StatusBarLinks& bar = ProfileView::links();
        onStage += bar.slideHouse.install(
            [&house](int room, const std::vector<RoomSlide>& plan) { house.slideTo(room, plan); });
        onStage += bar.visitedPet.install([&house](std::array<float, 4>& friendNeeds, int& exp) {
            if (!house.isVisiting()) return false;
            friendNeeds = house.getVisitedFriend().petNeeds;
            exp = house.getVisitedFriend().petExp;
            return true;
        });
        onStage += Kuvo::links().showGoldBonus.install([&house](int count, int value, Vec2 at, int zOrder) {
            if (BaseRoom* room = house.getCurrentRoomNode())
                house.showGoldBonus(count, value, room->convertToNodeSpace(at), zOrder);
        });
        onStage += Kuvo::links().showExpBonus.install([&house](Vec2 launch) { house.showExpBonus(launch); });
        onStage += GoldBonusManager::counterPoint().install([&house] { return house.getCoinCounterPoint(); });
        return onStage;
    });
}

void GameApp::resetGameWorld() {
    worldHooks().release();
    Singletons::purgeAll();
    Director::getInstance()->reset();
    Director::purgeCachedData();
    KeyValueStore::getInstance()->close();
    Clock::useRealTime();
    loadingFinished = false;
    welcomeSkipped = false;
    RoomNavigator::currentRoom = 0;
    forgetReachedPlaceholders();
    wireGame();
}

void GameApp::applicationWillTerminate() {
    // Quitting keeps what the last seconds changed, and the house goes while its services still stand.
    if (isLoadingFinished() && ProfileInfo::hasInstance()) ProfileInfo::getInstance()->saveData();
    MainView::purgeInstance();
}

void GameApp::applicationDidEnterBackground() {
    GLIMBO_LOG("applicationDidEnterBackground");
    if (isLoadingFinished()) {
        if (ProfileInfo::hasInstance()) {
            BacteriaManager::getIns()->updatHealth(); // the germs killed heal the pet
            ProfileInfo::getInstance()->saveData();
        }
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
        SocialManager::getIns()->onEnterForeground();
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
