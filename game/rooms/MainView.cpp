// The house screen's root and what building it sets in motion.
#include "game/rooms/MainView.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ProfileInfo.h"
#include "game/progress/ProfileView.h"
#include "game/rooms/RoomView.h"
#include "game/sound/SoundManager.h"

namespace glimbo {

MainView::Links& MainView::links() {
    static Links links;
    return links;
}

MainView* MainView::getInstance() {
    return Singleton<MainView>::get([](MainView& view) { view.init(); });
}

void MainView::purgeInstance() {
    Singleton<MainView>::purge();
}

void MainView::onPurge() {
    if (getParent()) removeFromParent();
}

RefPtr<Scene> MainView::scene() {
    auto scene = Scene::create();
    scene->setTag(kSceneTag);
    MainView* view = getInstance();
    RefPtr<MainView> keep(view);
    if (view->getParent()) view->removeFromParent(false);
    scene->addChild(view);
    return scene;
}

int MainView::openingRoom() {
    return KeyValueStore::getInstance()->getBoolForKey(ProfileInfo::kSleepKey, false) ? RoomView::kBedRoom
                                                                                      : RoomView::kHall;
}

bool MainView::init() {
    KeyValueStore& store = *KeyValueStore::getInstance();
    bool wentToSleep = openingRoom() == RoomView::kBedRoom;
    // On a first start the greeting would set the music; until it exists the house starts it too.
    if (!store.getBoolForKey("isFirstTimeLogin", true)) SoundManager::getInstance()->stopMusic();
    // A sleeping pet wakes to a quiet house.
    if (!wentToSleep) SoundManager::getInstance()->musicIngames();
    PlatformInterface::getIns()->setWakeLock(1);

    roomView_ = RoomView::create();
    addChild(roomView_);
    roomView_->changeRoom(openingRoom());
    if (ProfileView::hasInstance()) ProfileView::getIns()->updatePage(RoomNavigator::currentRoom);

    loadingFinish_ = true;
    GameApp::setLoadingFinished(true);
    links().welcome(*this);
    return true;
}

void MainView::onEnter() {
    Layer::onEnter();
}

} // namespace glimbo
