// The loading screen: its pictures, what it puts in the lists, the progress and what follows.
#include "game/app/LoadingScene.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/NewPlayerDefaults.h"
#include "game/app/PlatformInterface.h"
#include "game/app/SceneManager.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ConfigLoader.h"
#include "game/data/ItemRoomVO.h"
#include "game/data/LevelConfig.h"
#include "game/data/PetVO.h"
#include "game/pet/MySkeleton.h"
#include "game/rooms/MainView.h"
#include "game/shop/GetCoinVO.h"
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <cstdio>

namespace glimbo {

namespace {

// The furniture types, room by room, in the order their pictures are listed.
constexpr int kPictureTypes[] = {20, 21, 22, 23, 25, 26, 27, 0,  1,  2,  3,  4,  40, 41, 42,
                                 43, 44, 45, 46, 47, 48, 60, 61, 62, 63, 64, 65, 66, 67, 68};
constexpr const char* kPetShadow = "Pet_Skeleton/shadow.png";
constexpr const char* kBusySpinner = "all_gui/waitting.png";
// The pet's and the rooms' effects, pre-loaded when effects are on.
constexpr const char* kEffects[] = {
    st_SoundPath::PET_DRAG_UP, st_SoundPath::IMPACT,  st_SoundPath::SLEEPY,       st_SoundPath::SOAP,
    st_SoundPath::TAP,         st_SoundPath::TAP_TAP, st_SoundPath::PET_THROW,    st_SoundPath::PET_SHOWER,
    st_SoundPath::PET_BUBBLE,  st_SoundPath::DRINK,   st_SoundPath::PET_PLAYGAME, st_SoundPath::EAT,
    st_SoundPath::PRE_EAT,     st_SoundPath::DENY,    st_SoundPath::SLEEPING};
constexpr int kHappyVoices = 4; // PET_DRAG_DOWN_123 with 1 to 4

// The logo: it waits a moment, springs to its size and then floats, for as long as the screen lasts.
constexpr float kLogoDelay = 0.1f, kLogoSpring = 0.8f;
constexpr float kFloatDown = 2.5f, kFloatUp = 2.0f, kFloatBy = 6.0f;
constexpr unsigned kFloats = 10000;

std::string percentText(int percent) {
    char text[32];
    std::snprintf(text, sizeof text, "Loading %d%%", percent);
    return text;
}

} // namespace

LoadingSceneLinks& LoadingScene::links() {
    static auto* table = new LoadingSceneLinks();
    return *table;
}

RefPtr<Scene> LoadingScene::scene() {
    RefPtr<Scene> scene = Scene::create();
    if (RefPtr<LoadingScene> layer = create()) scene->addChild(layer);
    return scene;
}

RefPtr<LoadingScene> LoadingScene::create() {
    RefPtr<LoadingScene> layer(new LoadingScene());
    if (!layer->init()) return nullptr;
    return layer;
}

bool LoadingScene::init() {
    PlatformInterface::getIns()->callOutCheckNetworkConnection(); // asked again for a missing file
    initLoadingLayer();
    cacheData();
    SoundManager::getInstance()->musicLoading();
    return true;
}

void LoadingScene::initLoadingLayer() {
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();
    // How far a tall screen's visible area sits above the design's bottom, in steps of 160 pixels.
    float k = origin.y / 160;

    background_ = Sprite::create(kBackground);
    background_->setAnchorPoint({0, 0});
    background_->setPosition(0, origin.y - 75 * k);
    addChild(background_);

    Size frame = background_->getContentSize();
    logo_ = Sprite::create(kLogo);
    logo_->setPosition(frame.width / 2, frame.height - 123 - logo_->getContentSize().height / 2 - 115 * k);
    logo_->setScale(0);
    background_->addChild(logo_);
    RefPtr<FiniteTimeAction> floating =
        Sequence::create(EaseSineInOut::create(MoveBy::create(kFloatDown, {0, -kFloatBy})),
                         EaseSineInOut::create(MoveBy::create(kFloatUp, {0, kFloatBy})));
    logo_->runAction(Sequence::create(DelayTime::create(kLogoDelay),
                                      EaseElasticOut::create(ScaleTo::create(kLogoSpring, 1 - 0.1f * k)),
                                      Repeat::create(floating, kFloats)));

    label_ = LabelBMFont::create("0%", kFont);
    label_->setPosition(visible.width / 2 + origin.x, kLabelPlace.y + origin.y);
    addChild(label_);

    PlatformInterface::getIns()->setWakeLock(1);
    setPosition(0, 0);
}

void LoadingScene::cacheData() {
    loadTables();
    resetDataDefault();
    cacheItemUsing();
    cacheSound();
    addFile();
    char skeleton[64];
    std::snprintf(skeleton, sizeof skeleton, "Pet_Skeleton/pet%d.json",
                  PetVO::getIns()->getCurPetDataConfig().type % 2000);
    SkeletonManager::getIns()->cacheJsonData(skeleton);
    startLoading();
    showProgress(0);
}

void LoadingScene::loadTables() {
    ConfigLoader* loader = ConfigLoader::getInstance();
    loader->loadLookupTransformPet();
    ConfigConstance::getIns()->loadData();
    LevelConfig::getInstance()->loadLookupData(); // the player's profile comes with it
    GLIMBO_LOG("LevelConfig finish");
    loader->loadTextConfig();
    loader->loadLookupData(); // the daily gift, the room items, the food and the quests come with it
    GetCoinVO::GetIns()->loadData();
}

void LoadingScene::resetDataDefault() {
    writeNewPlayerDefaults();
    links().prepareWelcome();
}

void LoadingScene::cacheItemUsing() {
    ItemRoomVO* items = ItemRoomVO::getIns();
    int firstRoom = MainView::openingRoom();
    for (int type : kPictureTypes) {
        const st_ItemRoom* item = items->getItem(items->getItemUsingByType(type));
        if (!item || item->resource == "null") continue;
        std::string picture = items->getFilePathPNG(item->id);
        if (items->getRoomOfType(type) == firstRoom)
            addImageListToList({picture});
        else
            addOrtherFileToList(picture);
    }
    addImageListToList({kPetShadow, kBusySpinner});
}

void LoadingScene::cacheSound() {
    SoundManager* sound = SoundManager::getInstance();
    auto add = [this](const std::string& path) {
        const std::vector<std::string>& listed = getSoundList();
        if (std::find(listed.begin(), listed.end(), path) == listed.end()) addSoundFileToList(path);
    };
    if (sound->isSoundEnable()) {
        for (const char* effect : kEffects)
            add(effect);
        for (int voice = 1; voice <= kHappyVoices; ++voice) {
            char path[64];
            std::snprintf(path, sizeof path, st_SoundPath::PET_DRAG_DOWN_123, voice);
            add(path);
        }
    }
    if (KeyValueStore::getInstance()->getBoolForKey(kKeyFirstTimeLogin, true)) add(st_SoundPath::MUSIC_INTRO);
}

void LoadingScene::showProgress(int percent) {
    label_->setString(percentText(percent));
}

void LoadingScene::onLoadingFinish() {
    if (finished_) return;
    finished_ = true;
    label_->setString("Init data");
    SoundManager::getInstance()->stopMusic();
    links().prepareQuests();
    KeyValueStore* store = KeyValueStore::getInstance();
    if (store->getBoolForKey(kKeyFirstTimeLogin, true)) {
        // Cleared whether the intro is there or not: it is the first start's alone, never a later one's.
        store->setBoolForKey(kKeyFirstTimeLogin, false);
        if (links().playIntro()) return;
    }
    SceneManager::getIns()->replace(MainView::scene().get());
}

void LoadingScene::onExit() {
    BaseLoading::onExit();
    // The screen's two large pictures are not needed again.
    TextureCache::getInstance()->removeTextureForKey(kBackground);
    TextureCache::getInstance()->removeTextureForKey(kLogo);
}

} // namespace glimbo
