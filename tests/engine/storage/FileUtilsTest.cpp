// File lookup order, the external folder and writable path, whole-file reads, atomic writes (also
// under a kill), and the guard for names from outside.
#include "engine/storage/FileUtils.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

namespace glimbo {
namespace {

using test::LogCapture;
using test::putFile;
using test::readFile;
using test::TempDir;

// Checks how FileUtils turns names into paths and how it reads, writes and lists files on a real
// disk. The fixture points the shared FileUtils instance at a content root and a data folder below
// one temporary root, and clears those settings after each test. Lookup cases lay out files and
// compare the path found, while the write tests also read the disk directly, past the code under
// test. One test lets a second process rewrite a file during the reads. The guard tests need no
// folders, since they only compare joined text.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.setContentRoot(content);
        files.setDataFolder(data);
        files.setSearchPaths({});
    }
    // The instance is shared and outlives the fixture, so settings left here would still point at
    // this test's temporary root when later code in the same process asks for a file.
    void TearDown() override {
        files.setSearchPaths({});
        files.setContentRoot("");
        files.setDataFolder("");
    }

    // Must stay above content and data: members are initialised in declaration order, and both
    // strings are built from root.
    TempDir root;
    const std::string content = root / "content";
    const std::string data = root / "data";
    LogCapture logs;
    FileUtils& files = *FileUtils::getInstance();
};

struct LookupCase {
    std::vector<std::string> searchPaths;
    std::string name;     // an absolute name starting with "@" is made absolute under the temp folder
    std::string expected; // relative to the temp folder; "" for not found
};

// GoogleTest finds this by argument type when it prints a parameter. The name a.txt with the paths
// static and kanu gives the label a.txt-static-kanu.
void PrintTo(const LookupCase& c, std::ostream* os) {
    std::string label = c.name;
    for (const std::string& path : c.searchPaths)
        label += "-" + path;
    test::printLabel(label, os);
}

class FileUtilsLookupTest : public FileUtilsTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(FileUtilsLookupTest, FindsTheFileInTheFirstSearchPathThatHoldsIt) {
    // a.txt lies in three places, so only the search order decides which path comes back.
    putFile(content + "/static/a.txt", "static");
    putFile(content + "/kanu/a.txt", "kanu");
    putFile(content + "/kanu/only-kanu.txt", "kanu");
    putFile(content + "/top.txt", "top");
    // A path that begins with /sdcard/Vexa is looked up below the data folder, so the external
    // files are laid out there.
    putFile(data + "/sdcard/Vexa/a.txt", "external");
    putFile(data + "/sdcard/Vexa/dl.txt", "external");

    const LookupCase& c = GetParam();
    files.setSearchPaths(c.searchPaths);
    // Parameters are built before the fixture has a temporary folder, so the table cannot hold a
    // full path. "@content/kanu/a.txt" loses its first character here and is joined to root.
    std::string name = c.name[0] == '@' ? root / c.name.substr(1) : c.name;
    std::string expected = c.expected.empty() ? "" : root / c.expected;
    EXPECT_EQ(files.fullPathForFilename(name), expected);
    EXPECT_EQ(files.isFileExist(name), !expected.empty());
}

// The order of the paths decides between equal names, and a trailing slash on a path makes no
// difference. top.txt is in no listed path, which shows that the content root itself is searched
// as well. An absolute name is found although the search paths do not cover it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileUtilsLookupTest,
    ::testing::Values(LookupCase{{"static", "kanu"}, "a.txt", "content/static/a.txt"},
                      LookupCase{{"kanu", "static"}, "a.txt", "content/kanu/a.txt"},
                      LookupCase{{"static/", "kanu/"}, "only-kanu.txt", "content/kanu/only-kanu.txt"},
                      LookupCase{{"static"}, "top.txt", "content/top.txt"},
                      LookupCase{{"/sdcard/Vexa/", "static"}, "a.txt", "data/sdcard/Vexa/a.txt"},
                      LookupCase{{"static", "/sdcard/Vexa"}, "dl.txt", "data/sdcard/Vexa/dl.txt"},
                      LookupCase{{"static"}, "/sdcard/Vexa/dl.txt", "data/sdcard/Vexa/dl.txt"},
                      LookupCase{{"static"}, "@content/kanu/a.txt", "content/kanu/a.txt"},
                      LookupCase{{"static", "kanu"}, "missing.txt", ""},
                      LookupCase{{"static"}, "kanu", ""}, // a folder is not a file
                      LookupCase{{"static"}, "/sdcard/Vexa/missing.txt", ""}));

TEST_F(FileUtilsTest, AMissingFileIsLoggedByName) {
    files.setSearchPaths({"static"});
    EXPECT_EQ(files.fullPathForFilename("pet/hat.png"), "");
    EXPECT_EQ(logs.count(LogLevel::Warning, "pet/hat.png"), 1);
    EXPECT_FALSE(files.isFileExist("pet/hat.png"));
    // Counts warnings of any text, so a total that is still 1 proves that isFileExist added none.
    EXPECT_EQ(logs.count(LogLevel::Warning), 1) << "asking whether a file exists is not a warning";
}

TEST_F(FileUtilsTest, TheWritablePathIsCreatedAndCanBeSearchedFirst) {
    const std::string writable = files.getWritablePath();
    EXPECT_EQ(writable, data + "/writable/");
    EXPECT_TRUE(std::filesystem::is_directory(writable));

    putFile(content + "/static/config.json", "shipped");
    files.setSearchPaths({"static"});
    ASSERT_TRUE(files.writeStringToFile("downloaded", writable + "config.json"));
    // The second argument puts the path in front of those already set; the downloaded config.json
    // then hides the shipped one of the same name.
    files.addSearchPath(writable, true);
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{writable, "static"}));
    EXPECT_EQ(files.getStringFromFile("config.json"), "downloaded");
}

TEST_F(FileUtilsTest, WholeFileReadsKeepEveryByte) {
    std::string bytes;
    // 100 rounds of all 256 byte values make 25600 bytes, with zeros and line ends among them, so
    // a read that stopped at a zero or translated line ends would show.
    for (int round = 0; round < 100; ++round)
        for (int b = 0; b < 256; ++b)
            bytes += static_cast<char>(b);
    putFile(content + "/static/blob.bin", bytes);
    files.setSearchPaths({"static"});

    std::vector<uint8_t> data = files.getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files.getStringFromFile("blob.bin"), bytes);

    EXPECT_TRUE(files.getDataFromFile("nothing.bin").empty());
    EXPECT_EQ(files.getStringFromFile("nothing.bin"), "");
    // Two failed reads, one per method, give one warning each.
    EXPECT_EQ(logs.count(LogLevel::Warning, "nothing.bin"), 2);
}

TEST_F(FileUtilsTest, WritesCreateFoldersAndReplaceTheWholeFile) {
    const std::string folder = files.getWritablePath() + "packs/room2";
    const std::string path = folder + "/list.json";
    // The long text goes first on purpose: if the second write only overwrote the start, "short"
    // would be followed by 4995 leftover letters.
    ASSERT_TRUE(files.writeStringToFile(std::string(5000, 'L'), path));
    ASSERT_TRUE(files.writeDataToFile({'s', 'h', 'o', 'r', 't'}, path));
    EXPECT_EQ(readFile(path), "short");
    EXPECT_EQ(files.listFiles(folder), (std::vector<std::string>{"list.json"}))
        << "no temporary file is left";

    // Writes map the external folder below the data folder just as lookups do, and create the
    // missing res folder.
    ASSERT_TRUE(files.writeStringToFile("x", "/sdcard/Vexa/res/v.json"));
    EXPECT_EQ(readFile(data + "/sdcard/Vexa/res/v.json"), "x");

    // A relative path is refused rather than resolved against the working directory, which the
    // exists check below confirms.
    EXPECT_FALSE(files.writeStringToFile("x", "relative/name.json"));
    EXPECT_EQ(logs.count(LogLevel::Warning, "relative/name.json"), 1);
    EXPECT_FALSE(std::filesystem::exists("relative/name.json"));

    // A regular file stands where the parent folder would have to be, so the folder cannot be
    // created and the write must report failure.
    putFile(data + "/blocker", "a file where a folder should be");
    EXPECT_FALSE(files.writeStringToFile("x", data + "/blocker/inside.txt"));
}

TEST_F(FileUtilsTest, FolderAndFileHousekeeping) {
    const std::string folder = data + "/a/b/c";
    EXPECT_TRUE(files.createDirectory(folder));
    EXPECT_TRUE(files.isDirectoryExist(folder));
    ASSERT_TRUE(files.writeStringToFile("1", folder + "/one.txt"));
    ASSERT_TRUE(files.renameFile(folder + "/one.txt", folder + "/two.txt"));
    EXPECT_EQ(files.listFiles(folder), (std::vector<std::string>{"two.txt"}));
    EXPECT_TRUE(files.removeFile(folder + "/two.txt"));
    // Removing a file that is already gone counts as failure, and so does renaming it below.
    EXPECT_FALSE(files.removeFile(folder + "/two.txt"));
    EXPECT_TRUE(files.listFiles(folder).empty());
    EXPECT_FALSE(files.renameFile(folder + "/two.txt", folder + "/three.txt"));
    // A missing folder lists as empty, the same answer as for an empty one, so callers cannot tell
    // them apart by this call.
    EXPECT_TRUE(files.listFiles(data + "/no-such-folder").empty());
}

// A child rewrites one large file over and over with alternating contents while the parent reads it,
// then is killed part way. Every read, and the file left behind, must be one whole version.
TEST_F(FileUtilsTest, ReadersAndAKilledWriterOnlyEverSeeAWholeFile) {
    // 4 MiB per version makes each write long enough for reads and the kill to fall in the middle
    // of one.
    constexpr size_t kSize = 4 << 20;
    constexpr int kReads = 40;
    const std::string path = data + "/save/big.bin";
    ASSERT_TRUE(files.writeStringToFile(std::string(kSize, 'A'), path));
    test::ReportingChild child([&](const test::ReportingChild::Report& report) {
        const std::string versions[] = {std::string(kSize, 'B'), std::string(kSize, 'C')};
        // The loop has no normal end: the child leaves it only by a failed write, with exit code
        // 3, or by being killed.
        for (int i = 0;; ++i) {
            if (!files.writeStringToFile(versions[i % 2], path)) return 3;
            report(i);
        }
    });
    ASSERT_TRUE(child.started());
    // Each version repeats a single letter, so a mix of two versions shows as a second letter and
    // a cut one as a wrong size. The size is tested first, so bytes[0] exists when it is read.
    auto isWhole = [](const std::string& bytes) {
        return bytes.size() == kSize && bytes.find_first_not_of(bytes[0]) == std::string::npos;
    };
    int index;
    // Waiting for the first report makes the reads overlap the rewrites, and means version B has
    // already replaced the initial A.
    ASSERT_TRUE(child.next(index)) << "the writer never finished a first write";
    int torn = 0;
    for (int i = 0; i < kReads; ++i)
        torn += isWhole(readFile(path)) ? 0 : 1;
    child.kill();
    ASSERT_TRUE(test::ReportingChild::wasKilled(child.wait())) << "the writer stopped by itself";

    EXPECT_EQ(torn, 0) << "of " << kReads << " reads during the rewrites";
    std::string left = readFile(path);
    // An A here would mean that a write reported as done had not reached the file.
    EXPECT_TRUE(isWhole(left) && (left[0] == 'B' || left[0] == 'C')) << "the killed writer left a torn file";
}

struct GuardCase {
    std::string name;
    std::string expected; // "" when refused
};

void PrintTo(const GuardCase& c, std::ostream* os) {
    test::printLabel(c.name, os);
}

class FileUtilsGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(FileUtilsGuardTest, NamesFromOutsideStayInsideTheirFolder) {
    LogCapture logs;
    const GuardCase& c = GetParam();
    EXPECT_EQ(FileUtils::joinInside("/data/friends", c.name), c.expected);
    // A refusal is an empty result plus one warning; an accepted name must log nothing.
    EXPECT_EQ(logs.count(LogLevel::Warning), c.expected.empty() ? 1 : 0);
}

// Only a whole ".." component is refused, so "a..b.png" and "..hidden" pass. "a/b/../c" is refused
// even though it would stay inside. Single dots and doubled slashes are dropped, and a name with
// nothing left, such as "./", is refused. The explicit length 10 keeps the zero byte and what
// follows it; without it the string would end after "a" and be an ordinary name.
INSTANTIATE_TEST_SUITE_P(Names, FileUtilsGuardTest,
                         ::testing::Values(GuardCase{"1234567.png", "/data/friends/1234567.png"},
                                           GuardCase{"pack/room2.zip", "/data/friends/pack/room2.zip"},
                                           GuardCase{"a..b.png", "/data/friends/a..b.png"},
                                           GuardCase{"..hidden", "/data/friends/..hidden"},
                                           GuardCase{"./a//b/", "/data/friends/a/b"}, GuardCase{"", ""},
                                           GuardCase{"/etc/passwd", ""}, GuardCase{"..", ""},
                                           GuardCase{"../x", ""}, GuardCase{"a/../../x", ""},
                                           GuardCase{"a/..", ""}, GuardCase{"a/b/../c", ""},
                                           GuardCase{"..\\x", ""}, GuardCase{"a\\b", ""},
                                           GuardCase{std::string("a\0/../../x", 10), ""},
                                           GuardCase{"line\nbreak", ""}, GuardCase{".", ""},
                                           GuardCase{"./", ""}));

// A slash is added only where the folder does not end in one, so "/" gives "/x" and not "//x". An
// empty folder is refused, because the result would otherwise be a bare relative name.
TEST(FileUtilsGuardFolderTest, TheFolderKeepsItsOwnShape) {
    LogCapture logs;
    EXPECT_EQ(FileUtils::joinInside("/data/friends/", "x"), "/data/friends/x");
    EXPECT_EQ(FileUtils::joinInside("/", "x"), "/x");
    EXPECT_EQ(FileUtils::joinInside("relative", "x"), "relative/x");
    EXPECT_EQ(FileUtils::joinInside("", "x"), "");
}

} // namespace
} // namespace glimbo
