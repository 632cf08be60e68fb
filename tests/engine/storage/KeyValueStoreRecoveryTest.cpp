// The save when the file under it goes wrong: a damaged page found at open or met during play, a kv
// table of another shape, a full disk, and a write-ahead log that must stay small.
#include "engine/storage/KeyValueStore.h"

#include "StorageTestSupport.h"

#include "engine/base/Clock.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace glimbo {
namespace {

using test::LogCapture;
using test::TempDir;
using Rows = std::map<std::string, std::string>;

constexpr int kPageSize = 4096;
constexpr double kNow = 1767225600; // 2026-01-01, the time in the moved-aside name

struct VirtualClock {
    VirtualClock() { Clock::useVirtualTime(kNow); }
    ~VirtualClock() { Clock::useRealTime(); }
};

std::string asidePath(const TempDir& dir) {
    return dir / ("save.db.corrupt-" + std::to_string(static_cast<long long>(kNow)));
}

// Plain SQLite on a file, independent of the store.
class Database {
public:
    explicit Database(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, flags, nullptr), SQLITE_OK) << path;
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // Every row's columns as text; stops quietly at the first error.
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> result;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return result;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto& row = result.emplace_back();
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        }
        sqlite3_finalize(statement);
        return result;
    }
    // Whether the value of `key` can be read (a damaged page gives an error).
    bool readable(const std::string& key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

private:
    sqlite3* db_ = nullptr;
};

Rows tableRows(const std::string& path) {
    Rows rows;
    Database db(path, SQLITE_OPEN_READONLY);
    for (const auto& row : db.rows("SELECT key, value FROM kv"))
        rows[row[0]] = row[1];
    return rows;
}

// A store of `count` values of 200 bytes each: about 18 to a page, so the table spans many pages.
Rows fillStore(const std::string& folder, int count) {
    Rows values;
    KeyValueStore store;
    EXPECT_TRUE(store.open(folder));
    for (int i = 0; i < count; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "key/%03d", i);
        std::string value = std::to_string(i) + std::string(200, 'a' + i % 26);
        EXPECT_TRUE(store.setStringForKey(key, value));
        values[key] = value;
    }
    return values;
}

struct Page {
    int number = 0;
    int cells = 0;
};

// The middle leaf page of a b-tree of the file ("kv" the table, "sqlite_autoindex_kv_1" its index).
Page middleLeaf(const std::string& path, const std::string& btree) {
    Database db(path, SQLITE_OPEN_READONLY);
    auto leaves = db.rows("SELECT pageno, ncell FROM dbstat WHERE name = '" + btree +
                          "' AND pagetype = 'leaf' ORDER BY pageno");
    EXPECT_GE(leaves.size(), 2u) << "dbstat lists no leaves of " << btree;
    if (leaves.empty()) return {};
    const auto& leaf = leaves[leaves.size() / 2];
    return {std::stoi(leaf[0]), std::stoi(leaf[1])};
}

// Writes over one page with bytes no b-tree page starts with, as a failing flash sector would.
void damagePage(const std::string& path, int page) {
    int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::string junk(kPageSize, '\xa5');
    ASSERT_EQ(::pwrite(fd, junk.data(), junk.size(), static_cast<off_t>(page - 1) * kPageSize),
              static_cast<ssize_t>(junk.size()));
    ::close(fd);
}

struct DamageCase {
    const char* name;
    const char* btree;
    bool rowsLost; // the rows of a damaged table page are gone; a damaged index loses nothing
};
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyValueStoreDamagedPageTest : public ::testing::TestWithParam<DamageCase> {
protected:
    VirtualClock clock;
    TempDir dir;
};

TEST_P(KeyValueStoreDamagedPageTest, IsMovedAsideAtOpenAndEveryReadableRowCarriedOver) {
    const Rows values = fillStore(dir.path(), 300);
    const std::string path = dir / KeyValueStore::kFileName;
    Page page = middleLeaf(path, GetParam().btree);
    ASSERT_GT(page.cells, 0);
    damagePage(path, page.number);
    const std::string damaged = test::readFile(path);

    LogCapture logs;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(logs.count(LogLevel::Error, asidePath(dir)), 1);
    EXPECT_EQ(test::readFile(asidePath(dir)), damaged) << "the damaged file is kept as it was";
    EXPECT_TRUE(store.setStringForKey("after", "saved again"));
    store.close();

    Rows carried = tableRows(path);
    EXPECT_EQ(carried["after"], "saved again");
    carried.erase("after");
    int lost = 0;
    for (const auto& [key, value] : values) {
        auto found = carried.find(key);
        if (found == carried.end())
            ++lost;
        else
            EXPECT_EQ(found->second, value) << key;
    }
    EXPECT_EQ(carried.size() + lost, values.size()) << "no row appears that was not saved";
    EXPECT_EQ(lost, GetParam().rowsLost ? page.cells : 0);
    EXPECT_TRUE(carried.count("key/000") && carried.count("key/299")) << "both ends of the table are read";
}

INSTANTIATE_TEST_SUITE_P(Pages, KeyValueStoreDamagedPageTest,
                         ::testing::Values(DamageCase{"tablePage", "kv", true},
                                           DamageCase{"indexPage", "sqlite_autoindex_kv_1", false}));

TEST(KeyValueStoreDamageInPlayTest, AWriteThatMeetsADamagedPageReplacesTheFileOnceAndIsKept) {
    VirtualClock clock;
    TempDir dir;
    const Rows values = fillStore(dir.path(), 300);
    const std::string path = dir / KeyValueStore::kFileName;
    const Page page = middleLeaf(path, "kv");

    LogCapture logs;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    damagePage(path, page.number);
    std::vector<std::string> lost;
    {
        // Another writer's commit makes the store drop the pages it holds in memory and read the file.
        Database other(path);
        ASSERT_EQ(other.exec("INSERT INTO kv VALUES('zz/other', 'x')"), SQLITE_OK);
        for (const auto& [key, value] : values)
            if (!other.readable(key)) lost.push_back(key);
    }
    ASSERT_EQ(static_cast<int>(lost.size()), page.cells);

    EXPECT_TRUE(store.setIntegerForKey(lost[0], 7)) << "the write goes to the fresh store";
    EXPECT_EQ(logs.count(LogLevel::Error, "met during play"), 1);
    EXPECT_EQ(store.getIntegerForKey(lost[0]), 7);
    EXPECT_EQ(store.getStringForKey(lost[1], "gone"), "gone");
    EXPECT_EQ(store.getStringForKey("key/000"), values.at("key/000"));
    EXPECT_EQ(store.getStringForKey("zz/other"), "x");
    EXPECT_TRUE(std::filesystem::exists(asidePath(dir)));
    store.close();
}

struct ShapeCase {
    const char* name;
    const char* schema;
    const char* rows; // and what is done to it after the schema
    bool movedAside;
};
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyValueStoreShapeTest : public ::testing::TestWithParam<ShapeCase> {
protected:
    VirtualClock clock;
    TempDir dir;
};

TEST_P(KeyValueStoreShapeTest, AKvTableOfAnotherShapeIsMovedAsideWithItsValues) {
    const ShapeCase& c = GetParam();
    const std::string path = dir / KeyValueStore::kFileName;
    {
        Database db(path);
        ASSERT_EQ(db.exec(c.schema), SQLITE_OK);
        ASSERT_EQ(db.exec(c.rows), SQLITE_OK);
    }
    LogCapture logs;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(std::filesystem::exists(asidePath(dir)), c.movedAside);
    EXPECT_EQ(logs.count(LogLevel::Error), c.movedAside ? 1 : 0);
    EXPECT_EQ(store.getIntegerForKey("coins"), 25) << "the last value written is the one carried";
    EXPECT_EQ(store.getStringForKey("name"), "Nibby");
    ASSERT_TRUE(store.setIntegerForKey("coins", 30));
    ASSERT_TRUE(store.setStringForKey("fresh", "yes"));
    store.close();

    Database db(path, SQLITE_OPEN_READONLY);
    using Table = std::vector<std::vector<std::string>>;
    EXPECT_EQ(db.rows("SELECT key, value FROM kv ORDER BY key"),
              (Table{{"coins", "30"}, {"fresh", "yes"}, {"name", "Nibby"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, KeyValueStoreShapeTest,
    ::testing::Values(ShapeCase{"noUniqueKey", "CREATE TABLE kv(key TEXT, value TEXT)",
                                "INSERT INTO kv VALUES('coins','10'),('name','Nibby'),('coins','25')", true},
                      ShapeCase{"extraNotNullColumn",
                                "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT, at INTEGER NOT NULL)",
                                "INSERT INTO kv VALUES('coins','25',1),('name','Nibby',2)", true},
                      ShapeCase{"triggerRefusingWrites", "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT)",
                                "INSERT INTO kv VALUES('coins','25'),('name','Nibby');"
                                "CREATE TRIGGER no BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no'); END",
                                true},
                      ShapeCase{"ourTableWrittenAnotherWay",
                                "create table KV ( key text primary key , value text )",
                                "INSERT INTO kv VALUES('coins','25'),('name','Nibby')", false}));

// The write-ahead log is checkpointed and cut back: however many writes, it stays a small file.
TEST(KeyValueStoreJournalTest, TheWriteAheadLogStaysSmallOverThousandsOfWrites) {
    TempDir dir;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    const std::string wal = dir / "save.db-wal";
    constexpr auto kBound =
        static_cast<std::uintmax_t>(KeyValueStore::kCheckpointPages + 4) * (kPageSize + 24);
    std::uintmax_t largest = 0;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(store.setStringForKey("key/" + std::to_string(i % 400), std::string(120, 'x')));
        std::error_code ec;
        if (i % 50 == 0) largest = std::max(largest, std::filesystem::file_size(wal, ec));
    }
    EXPECT_GT(largest, 0u) << "the store writes ahead";
    EXPECT_LE(largest, kBound) << "the write-ahead log grew to " << largest << " bytes";
}

// A full disk, made real: a tmpfs of 1 MB in a mount namespace of a forked child (so nothing is
// mounted for anyone else). The child fills it with a file, writes on until its writes fail, then
// checks after a reopen that every value it was told is committed is there; freeing the space lets
// the store write again. It exits with the number of the first check that failed.
enum DiskCheck {
    kDiskPassed = 0,
    kNoSmallDisk = 77, // this kernel gives no mount namespace: nothing was tested
    kOpenFailed = 1,
    kNeverFull,
    kNothingCommittedWhenNearlyFull,
    kReopenFailed,
    kLostValue,
    kNoWriteAfterFreeing,
};

int fullDiskChild(const std::string& folder) {
    if (::unshare(::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWNS | CLONE_NEWUSER) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("glimbo-full", folder.c_str(), "tmpfs", 0, "size=1m") != 0)
        return kNoSmallDisk;
    KeyValueStore store;
    if (!store.open(folder)) return kOpenFailed;
    Rows committed;
    for (int i = 0; i < 40; ++i) {
        std::string key = "early/" + std::to_string(i);
        if (store.setStringForKey(key, std::string(500, 'e'))) committed[key] = std::string(500, 'e');
    }
    // Fill the disk but for a few pages.
    const std::string filler = folder + "/filler";
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
    std::string block(4096, 'f');
    off_t filled = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;)
        filled += n;
    if (::ftruncate(fd, std::max<off_t>(filled - 12 * 4096, 0)) != 0) return kNeverFull;
    ::close(fd);
    int failures = 0;
    for (int i = 0; i < 400 && failures < 20; ++i) {
        std::string coins = std::to_string(i);
        if (store.setStringForKey("coins", coins))
            committed["coins"] = coins;
        else
            ++failures;
        std::string key = "late/" + std::to_string(i);
        if (store.setStringForKey(key, std::string(700, 'l')))
            committed[key] = std::string(700, 'l');
        else
            ++failures;
    }
    if (failures == 0) return kNeverFull;
    if (!committed.count("coins")) return kNothingCommittedWhenNearlyFull;
    store.close();
    if (!store.open(folder)) return kReopenFailed;
    for (const auto& [key, value] : committed)
        if (store.getStringForKey(key, "missing") != value) return kLostValue;
    ::unlink(filler.c_str());
    if (!store.setStringForKey("coins", "after")) return kNoWriteAfterFreeing;
    store.close();
    if (!store.open(folder) || store.getStringForKey("coins") != "after") return kLostValue;
    return kDiskPassed;
}

TEST(KeyValueStoreFullDiskTest, WritesFailCleanlyAndTheLastCommittedValuesStay) {
    TempDir dir;
    const std::string folder = dir / "disk";
    std::filesystem::create_directories(folder);
    test::ReportingChild child([&](const test::ReportingChild::Report&) { return fullDiskChild(folder); });
    ASSERT_TRUE(child.started());
    int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status)) << "the child died (status " << status << ")";
    int check = WEXITSTATUS(status);
    if (check == kNoSmallDisk) GTEST_SKIP() << "no mount namespace here to make a small filesystem in";
    const char* names[] = {"passed",
                           "the store did not open",
                           "the disk never filled",
                           "the store did not reopen on a full disk",
                           "a committed value was lost",
                           "no write after space was freed"};
    EXPECT_EQ(check, kDiskPassed) << (check < 6 ? names[check] : "unknown exit");
}

} // namespace
} // namespace glimbo
