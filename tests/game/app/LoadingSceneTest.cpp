// The game's loading screen on the built content: it counts to 100 % on its frames, writes a new
// player's defaults, pre-loads the first room and the effects, and opens the intro on the very first
// start (the house while there is none) and the house on every later one.
#include "game/app/LoadingScene.h"

#include "engine/base/Clock.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/BridgeCommands.h"
#include "game/app/GameApp.h"
#include "game/app/NewPlayerDefaults.h"
#include "game/data/ItemRoomVO.h"
#include "game/rooms/MainView.h"
#include "game/sound/QLAudioEngine.h"
#include "game/sound/SoundManager.h"
#include "tests/engine/render/GLTestFixture.h"
#include "tests/game/app/RecordingHost.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdio>

namespace glimbo::test {
namespace {

// Runs the real loading scene frame by frame. startGame can be called again within a test to play
// a later start, because the save folder, the host and the intro counter belong to the fixture and
// survive the reset.
class LoadingSceneTest : public testing::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        startGame();
        // Set after the first startGame, so commands sent while that first screen was built got no
        // answer. From here on the network command is answered "False" before callOut returns.
        host_.answerInsideCall = true;
        host_.answers[kCmdNetwork] = "False";
    }
    void TearDown() override {
        // The fixture's own reference is dropped before the world is reset, so the screen does not
        // outlive the objects it was built on.
        loading_.reset();
        GameApp::resetGameWorld();
        GLTest::TearDown();
    }

    // A start of the game over the save, as far as the loading screen.
    void startGame() {
        loading_.reset();
        GameApp::resetGameWorld();
        Clock::useVirtualTime(1.8e9);
        FileUtils* files = FileUtils::getInstance();
        files->setContentRoot(GLIMBO_CONTENT_ROOT);
        files->setDataFolder(data_.path());
        files->setSearchPaths({files->getWritablePath(), "static", "kanu"});
        // The same folder on every start in a test: what one start saved is what the next one
        // finds, and this makes the second start a later one.
        ASSERT_TRUE(KeyValueStore::getInstance()->open(data_.path()));
        SoundManager::getInstance()->loadSetting();
        // Returning false tells the loading scene that no intro took over, so it goes on to the
        // house; the counter still shows that it asked.
        hooks_ += LoadingScene::links().playIntro.install([this] {
            ++intros_;
            return false;
        });
        RefPtr<Scene> scene = LoadingScene::scene();
        // Null when the scene is empty or its first child is something else, which is why the
        // tests assert loading() before they use it.
        loading_ = scene->getChildren().empty()
                       ? nullptr
                       : dynamic_cast<LoadingScene*>(scene->getChildren().front().get());
        Director::getInstance()->runWithScene(scene);
    }
    LoadingScene* loading() const { return loading_.get(); }
    // Each drawn frame advances by the fixed kFrameSeconds, so progress depends on the number of
    // frames and not on the speed of the machine.
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->drawScene(static_cast<float>(Clock::kFrameSeconds));
    }
    static bool listed(const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    }
    // The picture of the item a room shows of a type.
    static std::string furniture(int type) {
        return ItemRoomVO::getIns()->getFilePathPNG(ItemRoomVO::getIns()->getItemUsingByType(type));
    }
    // Gives an empty text when the music is loaded but not playing, so a comparison with a path
    // checks both at once.
    static std::string playingMusic() {
        const st_PlayingSound& music = QLAudioEngine::getIns()->getMusic();
        return QLAudioEngine::getIns()->isPlaying(music) ? music.path : "";
    }

    TempDir data_;
    // Keeps the screen alive after the director has moved on, so its label and lists can still be
    // read.
    RefPtr<LoadingScene> loading_;
    RecordingHost host_;
    HookTokens hooks_;
    int intros_ = 0;
};

TEST_F(LoadingSceneTest, AFirstStartCountsTo100ThenOpensTheHouseAndLaterStartsGoStraightThere) {
    ASSERT_NE(loading(), nullptr);
    // Valid only until the next startGame, which lets go of the object; the code after that call
    // asks loading() again.
    LoadingScene& screen = *loading();
    EXPECT_TRUE(listed(screen.getImageList(), furniture(20))) << "the hall is pre-loaded";
    EXPECT_TRUE(listed(screen.getImageList(), "Pet_Skeleton/shadow.png"));
    EXPECT_TRUE(listed(screen.getOtherList(), furniture(0))) << "the kitchen only checked";
    EXPECT_TRUE(listed(screen.getSoundList(), st_SoundPath::EAT));
    EXPECT_TRUE(listed(screen.getSoundList(), st_SoundPath::MUSIC_INTRO));
    // Compared as a whole text, so the order of the keys and the spacing count.
    EXPECT_TRUE(std::find(host_.messages.begin(), host_.messages.end(),
                          R"({"functionName":17,"params":[1]})") != host_.messages.end())
        << "the screen stays on";
    EXPECT_EQ(playingMusic(), SoundManager::getSoundPath(st_SoundPath::MUSIC_LOADING));

    frames(10);
    // Stays -1 when the label does not have the expected form, and then fails the range check.
    int halfWay = -1;
    std::sscanf(screen.getProgressLabel()->getString().c_str(), "Loading %d%%", &halfWay);
    // Ten of the twenty loading frames have passed. With an odd number of files the half is not
    // whole: 15 of 31, for instance, shows 48.
    EXPECT_TRUE(halfWay >= 45 && halfWay <= 50) << "half the files, rounded down: " << halfWay;
    frames(10);
    EXPECT_EQ(screen.getProgressLabel()->getString(), "Loading 100%");
    EXPECT_EQ(intros_, 0);
    // 100 % is shown for a frame of its own. Frame 21 prepares the data and asks for the intro,
    // and frame 22 runs the scene that follows, which is why the other tests step 22 frames.
    frames(1);
    EXPECT_EQ(screen.getProgressLabel()->getString(), "Init data");
    EXPECT_EQ(intros_, 1) << "the first start asks for the intro";
    EXPECT_EQ(playingMusic(), SoundManager::getSoundPath(st_SoundPath::MUSIC_INGAME))
        << "the house's music follows";
    frames(1);
    ASSERT_NE(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getTag(), MainView::kSceneTag)
        << "no intro: the house";
    EXPECT_TRUE(GameApp::isLoadingFinished());
    KeyValueStore& store = *KeyValueStore::getInstance();
    // Each default is the opposite of the expected value, so a key that was never written fails
    // the check.
    EXPECT_FALSE(store.getBoolForKey(LoadingScene::kKeyFirstTimeLogin, true));
    EXPECT_TRUE(store.getBoolForKey(kFirstPlayKey, false));
    EXPECT_EQ(store.getIntegerForKey("it_40", 0), 4000);

    startGame();
    ASSERT_NE(loading(), nullptr);
    // The finished first start cleared the first-login flag, so the intro's music is no longer
    // wanted.
    EXPECT_FALSE(listed(loading()->getSoundList(), st_SoundPath::MUSIC_INTRO));
    frames(22);
    EXPECT_EQ(intros_, 1) << "only the first start";
    ASSERT_NE(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getTag(), MainView::kSceneTag);
}

TEST_F(LoadingSceneTest, WithEffectsOffOnlyTheIntroMusicIsPreloadedAndTheLoadingMusicStillPlays) {
    SoundManager::getInstance()->setSound(false);
    // The screen made in SetUp collected its sounds with effects still on, so a new one is needed.
    // It still counts as the first start, because no frame of the earlier screen was drawn.
    startGame();
    ASSERT_NE(loading(), nullptr);
    EXPECT_EQ(loading()->getSoundList(), std::vector<std::string>{st_SoundPath::MUSIC_INTRO});
    EXPECT_EQ(playingMusic(), SoundManager::getSoundPath(st_SoundPath::MUSIC_LOADING));
    // Runs this first start to its end. Only then is the next one a later start, with neither
    // effects nor intro music to load.
    frames(22);
    startGame();
    ASSERT_NE(loading(), nullptr);
    EXPECT_TRUE(loading()->getSoundList().empty());
}

TEST_F(LoadingSceneTest, AnIntroThatIsThereTakesTheFirstStartOver) {
    // Installed after the fixture's hook and asked in its place. An intro that returns true must
    // have changed the scene itself, as this one does.
    hooks_ += LoadingScene::links().playIntro.install([] {
        Director::getInstance()->replaceScene(Scene::create());
        return true;
    });
    frames(22);
    EXPECT_EQ(Singleton<MainView>::find(), nullptr) << "the house waits for the intro";
    // The flag is cleared even though the house has not opened, so the intro is not offered again
    // on the next start.
    EXPECT_FALSE(KeyValueStore::getInstance()->getBoolForKey(LoadingScene::kKeyFirstTimeLogin, true));
}

} // namespace
} // namespace glimbo::test
