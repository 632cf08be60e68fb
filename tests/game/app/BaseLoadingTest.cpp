// The loading work, on files each test makes: every file counted exactly once whatever becomes of
// it, so the loading always ends; what the threads made reaching the caches; missing files fetched
// into folders that did not exist, or given up; the worker stopped when the loading goes; and,
// headless, the same count on the same frame in every run. These tests also run under
// ThreadSanitizer (the loader_tsan tests of `make sanitize`).
#include "game/app/BaseLoading.h"

#include "game/app/BridgeCommands.h"

#include "engine/base/Clock.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/GameApp.h"
#include "game/app/PlistCacheUtil.h"
#include "game/sound/QLAudioEngine.h"
#include "game/sound/SoundManager.h"
#include "tests/engine/render/GLTestFixture.h"
#include "tests/game/app/RecordingHost.h"
#include "tests/support/TempDir.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace glimbo::test {
namespace {

namespace fs = std::filesystem;

// A loading layer that records what it shows and when it finishes.
class TestLoading : public BaseLoading {
public:
    static RefPtr<TestLoading> create() { return RefPtr<TestLoading>(new TestLoading()); }
    std::vector<int> shown; // the percent of each frame
    int finishedAfter = -1; // the frames shown when it finished

protected:
    // The loading calls this once a frame, so the position in `shown` is the frame number less
    // one: shown[9] is the tenth frame.
    void showProgress(int percent) override { shown.push_back(percent); }
    // Taken from the size of `shown`, so 1 means the first frame. It stays -1 until the finish,
    // and runUntilFinished loops on exactly that.
    void onLoadingFinish() override { finishedAfter = static_cast<int>(shown.size()); }
};

// The tests fill this with nested braces and no names, so the order of the fields is part of every
// list they write: images, plists, sounds, others.
struct Lists {
    std::vector<std::string> images, plists, sounds, others;
};

// Gives each test two folders of its own, one for shipped content and one for saved data, with a
// scene on stage, a virtual clock and a host that reports no network. A test writes its files
// first, hands their names to start() and then steps the frames by hand.
class BaseLoadingTest : public testing::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        GameApp::resetGameWorld();
        Clock::useVirtualTime(1.8e9);
        // Both roots are set before the search paths, because getWritablePath() is read while the
        // list is built. The writable folder comes first in the search and the shipped "static"
        // folder second.
        FileUtils* files = FileUtils::getInstance();
        files->setContentRoot(content_.path());
        files->setDataFolder(data_.path());
        files->setSearchPaths({files->getWritablePath(), "static"});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its store.
        ASSERT_TRUE(KeyValueStore::getInstance()->open(data_.path()));
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        frames(1);
        // The host answers before the call that asks it returns, so a missing file learns at once
        // whether there is a network. Offline is the default, and tests that fetch call
        // online(true).
        host_.answerInsideCall = true;
        online(false);
    }

    // Undoes SetUp from the inside out: the test's references to the layer and the scene go first,
    // then the game world, and the GL context last, while nothing of the test still needs it.
    void TearDown() override {
        loading_.reset();
        scene_.reset();
        GameApp::resetGameWorld();
        GLTest::TearDown();
    }

    // The spelling matters: the bridge takes "True" with a capital as connected and "true" as not.
    void online(bool yes) { host_.answers[kCmdNetwork] = yes ? "True" : "False"; }
    std::string inStatic(const std::string& name) const { return content_.path() + "/static/" + name; }
    std::string written(const std::string& name) const {
        return FileUtils::getInstance()->getWritablePath() + name;
    }

    // Encodes through a real file, then reads it back whole. The bytes are copied into the result
    // before the locals are destroyed, and the stream, declared after the folder, closes before
    // the folder goes.
    static std::vector<uint8_t> pngBytes(Color4B colour) {
        TempDir scratch;
        Image::create(8, 8, colour)->saveToFile(scratch / "p.png");
        std::ifstream in(scratch / "p.png", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        // Lets a name carry folders, as "room/b.png" does, without the test making them first.
        fs::create_directories(fs::path(path).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is complete before the worker can look for it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static void writeText(const std::string& path, const std::string& text) {
        writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Returns the name it was given, so a file can be written in the middle of a list initialiser,
    // as the Lists in the tests do. sound() and text() work the same way.
    std::string picture(const std::string& name, Color4B colour = {90, 200, 140, 255}) {
        writeBytes(inStatic(name), pngBytes(colour));
        return name;
    }
    // A tenth of a second of a quiet tone, as a 16-bit mono WAV.
    std::string sound(const std::string& name) {
        constexpr uint32_t kRate = 22050, kFrames = kRate / 10;
        std::vector<uint8_t> wav;
        // Appends the low `bytes` bytes of the value, lowest first, as WAV wants them: put(22050,
        // 4) gives 22 56 00 00 in hex.
        auto put = [&wav](uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                wav.push_back(static_cast<uint8_t>(value >> (8 * i)));
        };
        wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
        // The RIFF size leaves out its own first 8 bytes. 2205 frames of 2 bytes are 4410, and the
        // 36 bytes of headers after this field make it 4446.
        put(36 + kFrames * 2, 4);
        wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        // The format block in order: its length of 16, PCM, one channel, the rate, 44100 bytes a
        // second, 2 bytes a frame, 16 bits a sample. Changing the channels or the sample width
        // means changing the last four together.
        put(16, 4), put(1, 2), put(1, 2), put(kRate, 4), put(kRate * 2, 4), put(2, 2), put(16, 2);
        wav.insert(wav.end(), {'d', 'a', 't', 'a'});
        put(kFrames * 2, 4);
        // Each step is 0.1 radian, about 351 Hz at this rate. The cast to a signed 16-bit value
        // and then to an unsigned one keeps the two's complement bits of the negative half of the
        // wave.
        for (uint32_t i = 0; i < kFrames; ++i)
            put(static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i * 0.1))), 2);
        writeBytes(inStatic(name), wav);
        return name;
    }
    std::string text(const std::string& name, const std::string& contents) {
        writeText(inStatic(name), contents);
        return name;
    }

    // Queues the four lists, puts the layer on the scene and only then starts it. The reference
    // returned is good while loading_ holds the layer, so a later start() or a reset ends its use.
    TestLoading& start(const Lists& lists) {
        loading_ = TestLoading::create();
        loading_->addImageListToList(lists.images);
        loading_->addPlistListToList(lists.plists);
        loading_->addSoundListToList(lists.sounds);
        loading_->addOrtherListToList(lists.others);
        scene_->addChild(loading_);
        loading_->startLoading();
        return *loading_;
    }
    // Runs frames until the loading has finished, `limit` at most; the frames run.
    int runUntilFinished(int limit = 200) {
        int run = 0;
        // Reaching the limit is no failure here; a test has to look at finishedAfter itself. The
        // count returned covers this call alone, while finishedAfter counts from the layer's first
        // frame.
        while (loading_->finishedAfter < 0 && run < limit) {
            frames(1);
            ++run;
        }
        return run;
    }
    // Every frame carries the same step, so a wait inside the loading takes the same number of
    // frames on a slow machine as on a fast one.
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->drawScene(static_cast<float>(Clock::kFrameSeconds));
    }
    static bool isCachedPicture(const std::string& name) {
        Texture2D* texture = TextureCache::getInstance()->getTextureForKey(name);
        // A placeholder texture may stand under the key of a picture that could not be had, so
        // finding a texture is not enough.
        return texture && !TextureCache::getInstance()->isPlaceholder(texture);
    }
    static bool isCachedSound(const std::string& name) {
        // The audio engine knows a sound by its path, not by the bare name in the list.
        return QLAudioEngine::getIns()->isLoaded(SoundManager::getSoundPath(name));
    }

    TempDir content_, data_;
    RecordingHost host_;
    RefPtr<Scene> scene_;
    RefPtr<TestLoading> loading_;
    HookTokens hooks_;
};

TEST_F(BaseLoadingTest, NothingToLoadFinishesInTheFirstFrame) {
    TestLoading& loading = start({});
    frames(1);
    EXPECT_EQ(loading.getTotal(), 0);
    // With a total of 0 there is no share to work out, and the one frame shows 0 rather than 100.
    EXPECT_EQ(loading.shown, std::vector<int>{0});
    EXPECT_EQ(loading.finishedAfter, 1);
}

TEST_F(BaseLoadingTest, HeadlessEveryRunCountsAlikeFrameByFrameAndWhatWasLoadedIsInTheCaches) {
    // A sheet with one 4 by 4 frame, whose picture is the 8 by 8 sheetpacker.png of the same stem.
    // That picture is not in the image list: it comes in with the plist, and leaf.png is then
    // looked for among the sprite frames.
    text("sheetpacker.plist",
         R"(<plist version="1.0"><dict><key>frames</key><dict><key>leaf.png</key><dict>)"
         R"(<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>)"
         R"(<key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict></dict>)"
         R"(<key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>)");
    picture("sheetpacker.png");
    // Three pictures, two plists, three sounds and two others make the 10 files counted below. The
    // initialisers write each file as they run, before start() is called.
    Lists lists{{picture("a.png"), picture("room/b.png"), picture("c.png")},
                {text("fx/puff.plist", "<plist><dict><key>speed</key><real>2.5</real></dict></plist>"),
                 "sheetpacker.plist"},
                {sound("one.wav"), sound("two.wav"), sound("three.wav")},
                {text("kanu.txt", "a table"), text("notes.txt", "more")}};
    TestLoading& loading = start(lists);
    runUntilFinished();

    ASSERT_EQ(loading.getTotal(), 10);
    // Frame n shows n / 20 of the files, whatever the threads' speed; 100 % stays up one frame.
    ASSERT_EQ(loading.shown.size(), 21u);
    // Frame 1 may show 10 * 1 / 20, half a file, which rounds down to none. Frame 10 shows 5
    // files, 50 %; frame 19 shows 9.5, so 9 files and 90 %; frame 20 shows all ten, and frame 21
    // is the extra one at 100 %.
    EXPECT_EQ(loading.shown[0], 0);
    EXPECT_EQ(loading.shown[9], 50);
    EXPECT_EQ(loading.shown[18], 90);
    EXPECT_EQ(loading.shown[19], 100);
    EXPECT_EQ(loading.shown[20], 100);
    EXPECT_EQ(loading.finishedAfter, 21);
    EXPECT_EQ(loading.getLoaded(), 10);

    for (const std::string& name : lists.images)
        EXPECT_TRUE(isCachedPicture(name)) << name;
    for (const std::string& name : lists.sounds)
        EXPECT_TRUE(isCachedSound(name)) << name;
    const PlistEntry* puff = PlistCacheUtil::getInstance()->getPlist("fx/puff.plist");
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(Json::getDouble(puff->dictionary, "speed"), 2.5);
    // The folder is kept with its closing slash, so names inside the plist can be appended to it.
    EXPECT_EQ(puff->folder, content_.path() + "/static/fx/");
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("leaf.png"), nullptr);
}

TEST_F(BaseLoadingTest, FilesThatAreThereButCannotBeReadAreCountedSoTheLoadingEnds) {
    // Each file fails in its own way: text under a picture's name, a key without a value, a sheet
    // with neither frames nor a picture beside it, and bytes that are no sound.
    Lists lists{{text("torn.png", "not a picture")},
                {text("broken.plist", "<plist><dict><key>a</key></dict></plist>"),
                 text("lonelypacker.plist", "<plist><dict/></plist>")},
                {text("noise.mp3", "not a sound")},
                {}};
    TestLoading& loading = start(lists);
    runUntilFinished();
    // The same 21 frames as for good files: a failure neither shortens nor stretches the count.
    EXPECT_EQ(loading.finishedAfter, 21);
    EXPECT_EQ(loading.getLoaded(), 4);
    EXPECT_FALSE(isCachedPicture("torn.png"));
    EXPECT_FALSE(isCachedSound("noise.mp3"));
    EXPECT_EQ(PlistCacheUtil::getInstance()->getPlist("broken.plist"), nullptr);
    // The sheet is named without its extension, so the log may name either its plist or its
    // picture.
    for (const char* name : {"torn.png", "broken.plist", "lonelypacker", "noise.mp3"})
        EXPECT_TRUE(logged(name)) << name << " is named in the log";
}

TEST_F(BaseLoadingTest, AMissingFileOfflineIsLostAndTheLoadingEndsAllTheSame) {
    TestLoading& loading = start({{picture("here.png"), "gone.png"}, {}, {"gone.wav"}, {"gone.txt"}});
    runUntilFinished();
    EXPECT_EQ(loading.finishedAfter, 21);
    EXPECT_EQ(loading.getLoaded(), 4);
    // The cast gives null both when no child has the tag and when it is no label, so the assertion
    // has to come before the text is read.
    auto* notice = dynamic_cast<LabelBMFont*>(loading.getChildByTag(BaseLoading::kNoNetworkTag));
    ASSERT_NE(notice, nullptr) << "the player is told";
    EXPECT_EQ(notice->getString(), BaseLoading::kNoNetworkText);
    for (const char* name : {"gone.png", "gone.wav", "gone.txt"})
        EXPECT_TRUE(logged(std::string("redownload fail ") + name)) << name;
    EXPECT_TRUE(logged("loading done: 4 files, 3 of them lost"));
    // Three files are missing and here.png is not, so there are three network questions: the
    // answer for one lost file is not reused for the next.
    EXPECT_EQ(std::count(host_.commands.begin(), host_.commands.end(), int(kCmdNetwork)), 3)
        << "asked each time";
}

TEST_F(BaseLoadingTest, AMissingFileOnlineIsFetchedIntoFoldersThatDidNotExistAndCountedOnce) {
    online(true);
    std::string asked, packList;
    std::function<void(FetchedFile)> deliver;
    // Keeps `done` instead of calling it, which leaves the fetch open until the test delivers the
    // answer itself.
    hooks_ += BaseLoading::links().fetchFile.install(
        [&](const std::string& serverName, const std::string& pack, std::function<void(FetchedFile)> done) {
            asked = serverName;
            packList = pack;
            deliver = std::move(done);
            return true;
        });
    TestLoading& loading = start({{picture("here.png"), "deep/new/c.png"}, {}, {}, {text("t.txt", "x")}});
    // Sixty frames are well past the 21 a full count takes, so what still holds the loading back
    // is the fetch.
    runUntilFinished(60);
    EXPECT_EQ(asked, "static/deep/new/c.png");
    EXPECT_EQ(packList, "deep/new/c_config.txt");
    EXPECT_EQ(loading.finishedAfter, -1) << "it waits for the file";
    EXPECT_EQ(loading.shown.back(), 66) << "2 of 3, the whole part";
    EXPECT_EQ(loading.getFetching(), 1);

    // Calling an empty std::function throws, so the test stops here if the fetch was never asked
    // for.
    ASSERT_TRUE(deliver);
    deliver({200, "", pngBytes({250, 180, 60, 255})});
    runUntilFinished(5);
    EXPECT_GT(loading.finishedAfter, 0);
    EXPECT_EQ(loading.getLoaded(), 3) << "counted once";
    // Neither deep nor deep/new existed under the writable folder; the fetch has to make both
    // before it can write.
    EXPECT_TRUE(fs::is_regular_file(written("deep/new/c.png")));
    EXPECT_TRUE(isCachedPicture("deep/new/c.png"));
}

TEST_F(BaseLoadingTest, AFetchThatFailsOrNeverComesIsGivenUpAndTheLoadingEnds) {
    online(true);
    // One row for each way a fetch ends without a file. The frame limits leave room above the 21
    // frames of the count, and the last row adds 960 more, 981 in all, for the wait on a silent
    // server.
    const struct {
        const char* name;
        const char* file;
        bool installed;
        int status; // 0: no answer at all
        int framesAtMost;
        const char* logs;
    } cases[] = {
        {"the downloader is not built", "a.png", false, 200, 30,
         "not built yet: the resource server's downloader"},
        {"the server has no such file", "b.png", true, 199, 30, "not in the pack list"},
        {"a name that would leave the folder", "../c.png", true, 200, 30, "'..' component"},
        {"the server never answers", "d.png", true, 0, 21 + 60 * 16, "the resource server did not answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the hook tokens, so it outlives the hook that writes to it. Both belong
        // to one pass of the loop, and the first row runs with no fetcher installed.
        std::function<void(FetchedFile)> late;
        HookTokens fetcher;
        if (c.installed)
            fetcher += BaseLoading::links().fetchFile.install(
                [&](const std::string&, const std::string&, std::function<void(FetchedFile)> done) {
                    // Answers inside the request, before it has returned. Row two sends a good
                    // picture with status 199: the status decides, and the bytes are not used.
                    if (c.status)
                        done({c.status, "not in the pack list", pngBytes({0, 0, 255, 255})});
                    else
                        late = std::move(done);
                    return true;
                });
        TestLoading& loading = start({{c.file}, {}, {}, {}});
        EXPECT_LE(runUntilFinished(c.framesAtMost), c.framesAtMost);
        // finishedAfter is still -1 when the frame limit runs out, so this is the line that proves
        // the loading ended.
        EXPECT_GT(loading.finishedAfter, 0);
        EXPECT_EQ(loading.getLoaded(), 1);
        EXPECT_TRUE(logged(c.logs));
        EXPECT_FALSE(fs::exists(data_.path() + "/c.png")) << "nothing written outside the writable folder";
        // Set in the last row alone. The layer is still on the scene here, so the late answer
        // meets a loading that exists but has given the file up.
        if (late) {
            late({200, "", pngBytes({0, 0, 255, 255})}); // too late: not written, not counted again
            EXPECT_FALSE(fs::exists(written(c.file)));
            EXPECT_EQ(loading.getLoaded(), 1);
        }
        // Takes the layer off the scene so the next row runs beside no old loading; start() then
        // replaces the reference in loading_.
        loading.removeFromParent();
    }
}

TEST_F(BaseLoadingTest, TheWorkerStopsWhenTheLoadingGoesAndNothingItMadeIsKept) {
    Lists lists;
    // Thirty sounds give the worker a queue that is unlikely to be empty when the layer goes.
    for (int i = 0; i < 30; ++i)
        lists.sounds.push_back(sound("s" + std::to_string(i) + ".wav"));
    start(lists);
    loading_->removeFromParent(); // before its first frame: the worker is stopped and joined
    loading_.reset();
    // Frames drawn after the layer is gone give anything left behind its chance to reach the
    // cache, which the loop below would then find.
    frames(3);
    for (const std::string& name : lists.sounds)
        EXPECT_FALSE(isCachedSound(name)) << name;
}

TEST(BaseLoadingNames, TheResourceServerNamesAFileAndItsPackList) {
    // The server name starts at "static/": a leading path is cut and a missing prefix is added. In
    // the rows the pack is the first dotted part after it, the second when the name begins with
    // "game." and the third when it begins with "Asset.". With no such part the pack is empty,
    // which leaves "_config.txt".
    const struct {
        const char* name;
        const char* serverName;
        const char* packList;
    } cases[] = {
        {"room/hall/2000_wall.png", "static/room/hall/2000_wall.png", "room/hall/2000_wall_config.txt"},
        {"/sdcard/Vexa/static/fx.zz.plist", "static/fx.zz.plist", "fx_config.txt"},
        {"static/game.g11.bg.png", "static/game.g11.bg.png", "g11_config.txt"},
        {"static/Asset.x.pack1.y.png", "static/Asset.x.pack1.y.png", "pack1_config.txt"},
        {"static/Asset.x", "static/Asset.x", "_config.txt"},
        {"static/", "static/", "_config.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BaseLoading::serverNameOf(c.name), c.serverName) << c.name;
        // Fed with the server's name, not the caller's, so the pack list never sees a leading path
        // such as the one in the second row.
        EXPECT_EQ(BaseLoading::getConfigFileName(c.serverName), c.packList) << c.name;
    }
}

} // namespace
} // namespace glimbo::test
