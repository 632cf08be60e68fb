/*
 * Exercises three things: what GameApp does on moves between background and foreground, what a
 * world reset does to cached pictures, and how command-line arguments become GameOptions. The
 * GameAppTest cases drive a GameApp directly and read the outcome from the commands the
 * RecordingHost kept, the key-value store, the Director and the registered tables. The
 * loading-finished flag is static in GameApp and outlives each app object, so the fixture clears
 * it on both sides of a test. The CommandLineTest cases need no fixture: they hand argument arrays
 * to the parser and compare options or the exact error text.
 */
#include "engine/base/Clock.h"
#include "engine/render/AlphaMask.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "game/app/CommandLine.h"

#include "game/app/BridgeCommands.h"
#include "game/app/GameApp.h"
#include "game/app/TableViewManager.h"
#include "tests/game/app/RecordingHost.h"
#include "tests/game/data/GameDataFixture.h"
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

namespace glimbo::test {
namespace {

class GameAppTest : public GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        writePet("[60,60,60,60]");
        GameApp::setLoadingFinished(false);
    }
    void TearDown() override {
        GameApp::setLoadingFinished(false);
        GameDataFixture::TearDown();
    }
    // Counts over the whole test, since nothing clears host_.commands; the expected numbers are
    // therefore running totals, not adverts per return.
    int adverts() const {
        return static_cast<int>(
            std::count(host_.commands.begin(), host_.commands.end(), int(kCmdInterstitial)));
    }
    // Registers itself as the active host in its constructor and withdraws in its destructor, so
    // as a fixture member it is in place before SetUp and until after TearDown.
    RecordingHost host_;
};

TEST_F(GameAppTest, EveryThirdReturnAfterLoadingShowsAnAdvert) {
    GameApp app{GameOptions()};
    app.applicationWillEnterForeground(); // before loading: neither counted nor shown
    EXPECT_EQ(app.getForegroundCount(), 0);
    GameApp::setLoadingFinished(true);
    std::vector<int> advertsAfter;
    for (int i = 0; i < 7; ++i) {
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
        advertsAfter.push_back(adverts());
    }
    // The third and the sixth return each add one advert. The return made before loading is not
    // part of the count; if it were, the first advert would already show at the second entry.
    EXPECT_EQ(advertsAfter, (std::vector<int>{0, 0, 1, 1, 1, 2, 2}));

    KeyValueStore::getInstance()->setBoolForKey("payment", true); // a paying player sees none
    // These are returns eight to ten. Any three in a row include one that is due, here the ninth,
    // so the total could not stay at 2 by luck of the count.
    for (int i = 0; i < 3; ++i)
        app.applicationWillEnterForeground();
    EXPECT_EQ(adverts(), 2);
}

TEST_F(GameAppTest, GoingToTheBackgroundSavesTheNeedsAndStopsTheFrames) {
    GameApp app{GameOptions()};
    GameApp::setLoadingFinished(true);
    // Changes only the live need. Reading 42 back from the store below shows that the move to the
    // background wrote it.
    ProfileInfo::getInstance()->fun().setValue(42);
    app.applicationDidEnterBackground();
    EXPECT_FLOAT_EQ(KeyValueStore::getInstance()->getFloatForKey("statusFunKey"), 42);
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
}

// Stands for a list on screen and counts how often it is told to reload.
struct CountingTable : ReloadableTable {
    int reloads = 0;
    void reloadData() override { ++reloads; }
};

TEST_F(GameAppTest, ComingBackReloadsEveryListEvenBeforeLoading) {
    GameApp app{GameOptions()};
    CountingTable first, second;
    TableViewManager::getIns()->push(&first);
    TableViewManager::getIns()->push(&second);
    // The loading flag is still false here, so list reloading must not sit behind the same
    // condition as the adverts.
    app.applicationWillEnterForeground();
    TableViewManager::getIns()->remove(&first);
    // Removing a table a second time must be harmless and must not take out another one: second
    // still gets its reload on the next return.
    TableViewManager::getIns()->remove(&first);
    app.applicationWillEnterForeground();
    // The manager was given the address of a local variable, so the table is taken out before the
    // test ends and the object goes away.
    TableViewManager::getIns()->remove(&second);
    EXPECT_EQ(first.reloads, 1);
    EXPECT_EQ(second.reloads, 2);
}

// Each test has a content root of its own: a picture kept from the last world under the same name
// would be drawn, and hit-tested, from a folder that is gone.
TEST_F(GameAppTest, AFreshWorldReadsItsPicturesFromItsOwnContent) {
    // A failed ASSERT inside a lambda leaves the lambda only, and the test goes on; the
    // placeholder checks after each addImage then stop it.
    auto drawPicture = [](const std::string& root, int width, int height, uint8_t alpha) {
        ASSERT_TRUE(
            Image::create(width, height, {200, 120, 90, alpha})->saveToFile(root + "/kanu/probe.png"));
    };
    drawPicture(content_.path(), 10, 10, 255);
    Texture2D* before = TextureCache::getInstance()->addImage("probe.png");
    // Without this check a picture that was not found could pass for a loaded one, and its size
    // and mask would say nothing about the file.
    ASSERT_FALSE(TextureCache::getInstance()->isPlaceholder(before));
    ASSERT_NE(before->alphaMask(), nullptr);
    EXPECT_EQ(before->alphaMask()->alphaAt(5, 5), 255);

    TempDir next;
    // The reset comes first, then the new root and search path are set, the same order as in a
    // start of the game. The pointer in before is not used again after this line.
    GameApp::resetGameWorld();
    std::filesystem::create_directories(next.path() + "/kanu");
    FileUtils::getInstance()->setContentRoot(next.path());
    FileUtils::getInstance()->setSearchPaths({"kanu"});
    drawPicture(next.path(), 20, 30, 0);
    Texture2D* after = TextureCache::getInstance()->addImage("probe.png");
    ASSERT_FALSE(TextureCache::getInstance()->isPlaceholder(after));
    // The second picture differs in size (20 by 30 against 10 by 10) and in alpha (0 against 255),
    // so a kept texture and a kept mask each show up on their own. The point (5, 5) lies inside
    // both pictures.
    EXPECT_EQ(std::pair(after->getPixelsWide(), after->getPixelsHigh()), std::pair(20, 30));
    ASSERT_NE(after->alphaMask(), nullptr) << "the mask is read from the picture that is there now";
    EXPECT_EQ(after->alphaMask()->alphaAt(5, 5), 0);
}

TEST(CommandLineTest, ReadsEveryOptionAndRefusesWhatItCannotRead) {
    // Thirteen entries, the program name included. The options without a value, --headless and
    // --trace, stand first and last, so neither may swallow the next argument or ask for one at
    // the end.
    const char* argv[] = {"glimbo",  "--headless", "--data-dir", "/tmp/d", "--frames",
                          "1300",    "--seed",     "7",          "--now",  "2027-01-05T10:00:00Z",
                          "--store", "approve",    "--trace"};
    GameOptions options;
    std::string error;
    ASSERT_TRUE(CommandLine::parse(13, argv, options, error)) << error;
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.trace);
    EXPECT_TRUE(options.storeApproves);
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.frames, 1300);
    EXPECT_EQ(options.seed, 7);
    EXPECT_EQ(options.now, utc(2027, 1, 5, 10, 0));

    // Each row has a single mistake: a missing value, a word or a negative number for a count, an
    // unknown choice, month 13, a time without T and Z, and an unknown option. The message is
    // compared whole, so a change of wording has to be made here too.
    const struct {
        std::vector<const char*> args;
        const char* error;
    } bad[] = {
        {{"glimbo", "--frames"}, "--frames needs a value"},
        {{"glimbo", "--frames", "ten"}, "cannot read --frames 'ten'"},
        {{"glimbo", "--frames", "-3"}, "cannot read --frames '-3'"},
        {{"glimbo", "--store", "maybe"}, "cannot read --store 'maybe'"},
        {{"glimbo", "--now", "2027-13-01T10:00:00Z"}, "cannot read --now '2027-13-01T10:00:00Z'"},
        {{"glimbo", "--now", "2027-01-05 10:00"}, "cannot read --now '2027-01-05 10:00'"},
        {{"glimbo", "--fly"}, "unknown option '--fly'"},
    };
    for (const auto& c : bad) {
        // Fresh options for each row, and never looked at: the test makes no promise about what a
        // refused command line leaves in them.
        GameOptions ignored;
        std::string message;
        EXPECT_FALSE(CommandLine::parse(static_cast<int>(c.args.size()), c.args.data(), ignored, message));
        EXPECT_EQ(message, c.error);
    }
    // Seconds may be left out. The refused "2027-01-05 10:00" above therefore fails for its form,
    // not for its missing seconds.
    EXPECT_EQ(Clock::parseUtcTime("2027-01-05T10:00Z"), utc(2027, 1, 5, 10, 0));
}

// The file layer and the host's store take absolute paths only: folders given relative to where the
// program starts, or a default built without HOME, come out absolute.
TEST(CommandLineTest, TheDataAndContentFoldersComeOutAbsolute) {
    const std::string here = std::filesystem::current_path().string();
    // Paths are tidied as well as made absolute: "../c/" becomes c in the parent folder without
    // the last slash, and "/var/./glimbo/" becomes "/var/glimbo".
    const struct {
        std::vector<const char*> args;
        std::string dataDir, contentDir;
    } cases[] = {
        {{"glimbo", "--data-dir", "d", "--content", "../c/"},
         here + "/d",
         std::filesystem::current_path().parent_path().string() + "/c"},
        {{"glimbo", "--data-dir", "/var/./glimbo/", "--content", "/opt/c"}, "/var/glimbo", "/opt/c"},
    };
    for (const auto& c : cases) {
        GameOptions options;
        std::string error;
        ASSERT_TRUE(CommandLine::parse(static_cast<int>(c.args.size()), c.args.data(), options, error))
            << error;
        EXPECT_EQ(options.dataDir, c.dataDir);
        EXPECT_EQ(options.contentDir, c.contentDir);
    }

    // Copies, not the pointers from getenv, which may no longer be valid once the variables are
    // unset. The empty optional remembers that a variable was not set at all, so it is not brought
    // back as an empty one.
    std::optional<std::string> home, xdg;
    if (const char* value = std::getenv("HOME")) home = value;
    if (const char* value = std::getenv("XDG_DATA_HOME")) xdg = value;
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    const char* plain[] = {"glimbo"};
    GameOptions options;
    std::string error;
    // EXPECT and not ASSERT: the environment belongs to the whole process, and an early return
    // would skip the two lines that restore it.
    EXPECT_TRUE(CommandLine::parse(1, plain, options, error));
    EXPECT_EQ(options.dataDir, here + "/.local/share/glimbo");
    if (home) setenv("HOME", home->c_str(), 1);
    if (xdg) setenv("XDG_DATA_HOME", xdg->c_str(), 1);
}

TEST(CommandLineTest, TheHelpSaysWhereScriptCoordinatesStart) {
    // The searched text spans a line break, so wrapping the help differently fails this test even
    // when the words stay the same.
    EXPECT_NE(CommandLine::usage().find("origin at the bottom left\nand y going up"), std::string::npos)
        << CommandLine::usage();
}

} // namespace
} // namespace glimbo::test
