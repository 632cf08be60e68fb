// The saved state: typed round trips through the file, defaults, tricky keys, a corrupt save file
// moved aside, commits that survive the process being killed mid-burst, and transactions that a kill
// keeps whole or not at all.
#include "engine/storage/KeyValueStore.h"

#include "StorageTestSupport.h"

#include "engine/base/Clock.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>
#include <variant>

namespace glimbo {
namespace {

using test::LogCapture;
using test::TempDir;

// Rows of the kv table as SQLite itself sees them, so the tests check the file's layout too.
std::vector<std::pair<std::string, std::string>> rawRows(const std::string& dbPath) {
    // An open or prepare that fails leaves this list empty, so a caller that compares it with
    // expected rows sees a mismatch and not an exception.
    std::vector<std::pair<std::string, std::string>> rows;
    sqlite3* db = nullptr;
    // Read-only mode also means that a missing file is an open error; a check can never create the
    // database it is looking for.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The text is copied by its byte count, so a key or value with a NUL inside comes back
        // whole.
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv ORDER BY key", -1, &statement, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                rows.emplace_back(
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                sqlite3_column_bytes(statement, 0)),
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                                sqlite3_column_bytes(statement, 1)));
        // The statement must go before the connection, because sqlite3_close refuses to close
        // while a statement is alive. If prepare failed the pointer is still null, which finalize
        // accepts.
        sqlite3_finalize(statement);
    }
    // Runs after a failed open too, since sqlite3_open_v2 normally hands out a handle even then
    // and it has to be released.
    sqlite3_close(db);
    return rows;
}

// Each test gets its own fixture object with a store already open in its own directory. The store
// is declared last, so it is destroyed first, while the directory and the log capture still exist.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.open(dir.path())); }
    // Closing and opening the same directory makes the reads that follow depend on what reached
    // the file, not on anything the open store held.
    void reopen() {
        store.close();
        ASSERT_TRUE(store.open(dir.path()));
    }

    TempDir dir;
    LogCapture logs;
    KeyValueStore store;
};

using Stored = std::variant<bool, int, float, double, std::string>;

// std::visit calls the overload for the alternative actually held, so a bool goes to the bool
// setter and is not widened to int, and a float is not stored as a double.
bool setStored(KeyValueStore& store, const std::string& key, const Stored& value) {
    struct {
        KeyValueStore& store;
        const std::string& key;
        bool operator()(bool v) { return store.setBoolForKey(key, v); }
        bool operator()(int v) { return store.setIntegerForKey(key, v); }
        bool operator()(float v) { return store.setFloatForKey(key, v); }
        bool operator()(double v) { return store.setDoubleForKey(key, v); }
        bool operator()(const std::string& v) { return store.setStringForKey(key, v); }
    } setter{store, key};
    return std::visit(setter, value);
}

// Reads the key back as the type it was stored with, with a default that differs from the value.
Stored getStored(KeyValueStore& store, const std::string& key, const Stored& like) {
    // Each default is chosen to be unequal to the stored value: an int of 77 is read with 78 and
    // any other int with 77, a bool with its negation, a string with "?" added. A getter that
    // falls back therefore cannot pass for one that found the value.
    struct {
        KeyValueStore& store;
        const std::string& key;
        Stored operator()(bool v) { return store.getBoolForKey(key, !v); }
        Stored operator()(int v) { return store.getIntegerForKey(key, v == 77 ? 78 : 77); }
        Stored operator()(float v) { return store.getFloatForKey(key, v == 7.5f ? 8.5f : 7.5f); }
        Stored operator()(double v) { return store.getDoubleForKey(key, v == 7.5 ? 8.5 : 7.5); }
        Stored operator()(const std::string& v) { return store.getStringForKey(key, v + "?"); }
    } getter{store, key};
    return std::visit(getter, like);
}

TEST_F(KeyValueStoreTest, TypedValuesRoundTripExactlyThroughTheFile) {
    // The numbers sit at the edges of their types: the int limits, the largest float, the smallest
    // subnormals, and 0.1, which needs enough digits in its text form to return to the same bits.
    // The string with a NUL gives its length, 10, because the plain constructor would stop at the
    // NUL.
    const std::vector<Stored> values = {
        true,
        false,
        0,
        -1,
        42,
        INT_MAX,
        INT_MIN,
        0.1f,
        -3.25f,
        FLT_MAX,
        FLT_TRUE_MIN,
        -0.0f,
        0.1,
        M_PI,
        1e300,
        -DBL_MIN,
        DBL_TRUE_MIN,
        -0.0,
        std::string(),
        std::string("plain"),
        std::string("it's \"quoted\""),
        std::string("'); DROP TABLE kv; --"),
        std::string("ünïcødé 猫"),
        std::string("nul\0inside", 10),
        std::string(100000, 'x'),
    };
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(setStored(store, "value" + std::to_string(i), values[i])) << i;
    reopen();
    for (size_t i = 0; i < values.size(); ++i) {
        Stored read = getStored(store, "value" + std::to_string(i), values[i]);
        // Comparing variants compares the held type as well as the value.
        EXPECT_EQ(read, values[i]) << "value " << i;
        // -0.0 equals 0.0 under ==, so a lost minus sign would slip through the comparison above;
        // the sign bit is compared separately for both floating types.
        if (auto* d = std::get_if<double>(&values[i])) {
            EXPECT_EQ(std::signbit(std::get<double>(read)), std::signbit(*d)) << "value " << i;
        }
        if (auto* f = std::get_if<float>(&values[i])) {
            EXPECT_EQ(std::signbit(std::get<float>(read)), std::signbit(*f)) << "value " << i;
        }
    }
    EXPECT_EQ(logs.count(LogLevel::Warning) + logs.count(LogLevel::Error), 0);
}

TEST_F(KeyValueStoreTest, KeysWithQuotesAndSqlAreStoredVerbatim) {
    // The empty string is a key like the others, and the key with a NUL inside is built with its
    // length, 7, so that the part after the NUL belongs to it.
    const std::vector<std::string> keys = {
        "",
        "with 'single' quotes",
        "with \"double\" quotes",
        "'; DELETE FROM kv; --",
        "Robert'); DROP TABLE kv;--",
        "?1 ?2 :name @x $y",
        "%s%n%d",
        std::string("nul\0key", 7),
    };
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_TRUE(store.setIntegerForKey(keys[i], static_cast<int>(i)));
    reopen();
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store.getIntegerForKey(keys[i], -1), static_cast<int>(i));

    // Closed first, so that rawRows looks at a file the store has finished with.
    store.close();
    std::vector<std::pair<std::string, std::string>> expected;
    // An integer is kept as its decimal text, so the key at index 3 has the value "3".
    for (size_t i = 0; i < keys.size(); ++i)
        expected.emplace_back(keys[i], std::to_string(i));
    // rawRows returns its rows ordered by key, so the expected pairs need the same order before
    // the two lists can be compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rawRows(dir / KeyValueStore::kFileName), expected);
}

TEST_F(KeyValueStoreTest, MissingKeysGiveTheDefaults) {
    EXPECT_FALSE(store.hasKey("absent"));
    // With no second argument the fallbacks are false, 0 and the empty string; with one, the
    // caller's value comes back unchanged.
    EXPECT_FALSE(store.getBoolForKey("absent"));
    EXPECT_TRUE(store.getBoolForKey("absent", true));
    EXPECT_EQ(store.getIntegerForKey("absent"), 0);
    EXPECT_EQ(store.getIntegerForKey("absent", -5), -5);
    EXPECT_EQ(store.getFloatForKey("absent", 2.5f), 2.5f);
    EXPECT_EQ(store.getDoubleForKey("absent", -1.25), -1.25);
    EXPECT_EQ(store.getStringForKey("absent"), "");
    EXPECT_EQ(store.getStringForKey("absent", "fallback"), "fallback");
    EXPECT_EQ(logs.count(LogLevel::Warning), 0) << "a missing key is normal, not worth a log line";
}

// The order matters: PrintTo uses the enumerator's number as an index into its array of names, so
// a new kind needs a name at the same position.
enum class Kind { Bool, Integer, Float, Double };

struct ParseCase {
    std::string stored;
    Kind kind;
    std::optional<double> parsed; // nullopt: not a value of that kind, so the default comes back
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    const char* kinds[] = {"bool", "integer", "float", "double"};
    test::printLabel(std::string(kinds[static_cast<int>(c.kind)]) + "-" + c.stored, os);
}

class KeyValueStoreParseTest : public KeyValueStoreTest, public ::testing::WithParamInterface<ParseCase> {};

// The text goes in through the string setter and comes out through a typed getter. All four
// results are widened to double, with a bool as 1 or 0, so that one comparison serves every kind.
// The default 9 is not the parsed value of any case, so it cannot be mistaken for a successful
// parse.
TEST_P(KeyValueStoreParseTest, StoredTextParsesAsTheAskedTypeOrGivesTheDefault) {
    const ParseCase& c = GetParam();
    ASSERT_TRUE(store.setStringForKey("k", c.stored));
    constexpr double kDefault = 9;
    double read = 0;
    switch (c.kind) {
    case Kind::Bool:
        read = store.getBoolForKey("k", true) ? 1 : 0;
        break;
    case Kind::Integer:
        read = store.getIntegerForKey("k", 9);
        break;
    case Kind::Float:
        read = store.getFloatForKey("k", 9.0f);
        break;
    case Kind::Double:
        read = store.getDoubleForKey("k", 9.0);
        break;
    }
    // A bool has no room for a 9, so its default is true: "yes" does not parse and reads as 1.
    double expectedDefault = c.kind == Kind::Bool ? 1 : kDefault;
    EXPECT_EQ(read, c.parsed.value_or(expectedDefault));
    // A refused text logs one warning naming the key, a parsed one logs none. For the bool case
    // "true" this is the only check that tells parsing from falling back, since both give 1.
    EXPECT_EQ(logs.count(LogLevel::Warning, "\"k\""), c.parsed ? 0 : 1);
}

// An empty pair of braces is nullopt, a refusal. Parsing must use up the whole text, so "12abc",
// "1.5x" and " 12" are refused. Out of range is refused too, not clamped: 99999999999 does not fit
// an int, and 1e39 is above the largest float, about 3.4e38. The spelled-out forms of nan and
// infinity are turned down as well.
INSTANTIATE_TEST_SUITE_P(
    Values, KeyValueStoreParseTest,
    ::testing::Values(ParseCase{"true", Kind::Bool, 1}, ParseCase{"false", Kind::Bool, 0},
                      ParseCase{"0", Kind::Bool, 0}, ParseCase{"yes", Kind::Bool, {}},
                      ParseCase{"", Kind::Bool, {}}, ParseCase{"-17", Kind::Integer, -17},
                      ParseCase{"3.5", Kind::Integer, {}}, ParseCase{"12abc", Kind::Integer, {}},
                      ParseCase{" 12", Kind::Integer, {}}, ParseCase{"99999999999", Kind::Integer, {}},
                      ParseCase{"true", Kind::Integer, {}}, ParseCase{"", Kind::Integer, {}},
                      ParseCase{"2.5", Kind::Float, 2.5}, ParseCase{"7", Kind::Float, 7},
                      ParseCase{"1e39", Kind::Float, {}}, ParseCase{"abc", Kind::Float, {}},
                      ParseCase{"-1e-3", Kind::Double, -1e-3}, ParseCase{"1e999", Kind::Double, {}},
                      ParseCase{"1.5x", Kind::Double, {}}, ParseCase{"nan", Kind::Float, {}},
                      ParseCase{"-nan", Kind::Double, {}}, ParseCase{"inf", Kind::Float, {}},
                      ParseCase{"-infinity", Kind::Double, {}}, ParseCase{"NaN", Kind::Integer, {}}));

TEST_F(KeyValueStoreTest, ANumberThatIsNotFiniteIsNeverWritten) {
    ASSERT_TRUE(store.setFloatForKey("fun", 42.5f));
    ASSERT_TRUE(store.setDoubleForKey("rate", 0.25));
    // A refused set must leave the earlier value in place, and for a key that did not exist it
    // must not create one; both are checked after the reopen.
    EXPECT_FALSE(store.setFloatForKey("fun", NAN));
    EXPECT_FALSE(store.setFloatForKey("fun", -INFINITY));
    EXPECT_FALSE(store.setDoubleForKey("rate", HUGE_VAL));
    EXPECT_FALSE(store.setDoubleForKey("fresh", std::nan("")));
    reopen();
    EXPECT_EQ(store.getFloatForKey("fun"), 42.5f);
    EXPECT_EQ(store.getDoubleForKey("rate"), 0.25);
    EXPECT_FALSE(store.hasKey("fresh"));
    // One warning for each of the four refused sets.
    EXPECT_EQ(logs.count(LogLevel::Warning, "not a finite number"), 4);
}

TEST_F(KeyValueStoreTest, OverwriteAndRemoveAreCommitted) {
    ASSERT_TRUE(store.setIntegerForKey("coins", 10));
    ASSERT_TRUE(store.setIntegerForKey("coins", 25));
    ASSERT_TRUE(store.setStringForKey("name", "Nibby"));
    ASSERT_TRUE(store.removeKey("name"));
    EXPECT_FALSE(store.hasKey("name"));
    reopen();
    EXPECT_EQ(store.getIntegerForKey("coins"), 25);
    EXPECT_FALSE(store.hasKey("name"));
    EXPECT_EQ(store.getStringForKey("name", "gone"), "gone");
    store.close();
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // Overwriting left a single row and removal left none, not a row with an empty value. The
    // parentheses around Rows keep the comma inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(rawRows(dir / KeyValueStore::kFileName), (Rows{{"coins", "25"}}));
}

TEST(KeyValueStoreClosedTest, GettersGiveDefaultsAndSettersWarnOnce) {
    LogCapture logs;
    KeyValueStore store;
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.getIntegerForKey("coins", 3), 3);
    EXPECT_EQ(store.getStringForKey("name", "x"), "x");
    EXPECT_FALSE(store.hasKey("coins"));
    EXPECT_FALSE(store.setIntegerForKey("coins", 1));
    EXPECT_FALSE(store.setStringForKey("name", "y"));
    EXPECT_FALSE(store.removeKey("coins"));
    // Three writes were refused, two sets and a removal, yet there is one warning between them;
    // the getters before them added none.
    EXPECT_EQ(logs.count(LogLevel::Warning, "not open"), 1);

    TempDir dir;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_TRUE(store.setIntegerForKey("coins", 1));
    store.close();
    EXPECT_FALSE(store.setIntegerForKey("coins", 2));
    // The count is a running total for the whole test: one from before the open and one from after
    // the close, so opening the store must arm the warning again.
    EXPECT_EQ(logs.count(LogLevel::Warning, "not open"), 2) << "each closed spell warns once";
}

TEST(KeyValueStoreInstanceTest, TheProcessWideStoreOpensAndClosesLikeAnyOther) {
    TempDir dir;
    KeyValueStore& store = *KeyValueStore::getInstance();
    EXPECT_EQ(&store, KeyValueStore::getInstance());
    // Neither level of this path exists yet, so open has to create both.
    ASSERT_TRUE(store.open(dir / "nested/data"));
    EXPECT_EQ(store.getPath(), dir / "nested/data/save.db");
    EXPECT_TRUE(store.setBoolForKey("tutorialDone", true));
    store.close();
    EXPECT_EQ(store.getPath(), "");
    // The value is in the file, but a closed store answers with the default; the reopen below
    // brings it back.
    EXPECT_FALSE(store.getBoolForKey("tutorialDone"));
    ASSERT_TRUE(store.open(dir / "nested/data"));
    EXPECT_TRUE(store.getBoolForKey("tutorialDone"));
    // This store outlives the test, so it is closed by hand before the temporary directory goes
    // and before another test can use the instance.
    store.close();
}

// The first bytes of a real store, cut off inside the first page.
std::string truncatedStore() {
    TempDir source;
    KeyValueStore store;
    store.open(source.path());
    store.setStringForKey("a", "b");
    store.close();
    // SQLite's file header is exactly 100 bytes long, so what remains is a complete header with
    // none of the table data behind it.
    return test::readFile(source / KeyValueStore::kFileName).substr(0, 100);
}

std::string foreignKvTable() {
    TempDir source;
    sqlite3* db = nullptr;
    sqlite3_open((source / "x.db").c_str(), &db);
    // This is a well-formed database whose kv table lacks the key and value columns, so SQLite
    // itself has no complaint and the mismatch shows only when the table is used as a store.
    sqlite3_exec(db, "CREATE TABLE kv(id INTEGER PRIMARY KEY, payload BLOB)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return test::readFile(source / "x.db");
}

// The moved-aside name carries the wall-clock time; these tests fix it at 2026-01-01.
struct VirtualClock {
    // The clock is global state. Restoring it in the destructor covers a test that leaves early
    // through a failed ASSERT.
    VirtualClock() { Clock::useVirtualTime(1767225600); }
    ~VirtualClock() { Clock::useRealTime(); }
};

// Holds a function and not the bytes, so the files are built when the test runs and not while the
// suite is being registered.
struct BadFile {
    const char* name;
    std::string (*make)();
};
void PrintTo(const BadFile& file, std::ostream* os) {
    *os << file.name;
}

class KeyValueStoreCorruptTest : public ::testing::TestWithParam<BadFile> {
protected:
    VirtualClock clock;
};

TEST_P(KeyValueStoreCorruptTest, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts) {
    TempDir dir;
    const std::string bad = GetParam().make();
    // An empty file counts as an empty store, not a corrupt one, so a maker that silently produced
    // nothing would test the wrong thing.
    ASSERT_FALSE(bad.empty());
    test::putFile(dir / "save.db", bad);
    LogCapture logs;

    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    const std::string aside = dir / "save.db.corrupt-1767225600";
    EXPECT_EQ(test::readFile(aside), bad) << "the bad file is kept, byte for byte, for a look later";
    EXPECT_EQ(logs.count(LogLevel::Error, aside), 1);

    EXPECT_TRUE(store.setIntegerForKey("coins", 5));
    store.close();
    // The second open shows that the replacement file is itself valid; the error count below is
    // still the one from the first open.
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(store.getIntegerForKey("coins"), 5);
    EXPECT_EQ(logs.count(LogLevel::Error), 1) << "the fresh store is not moved aside again";
}

std::string garbageBytes() {
    std::string bytes;
    // The multiplier is odd, so the pattern runs through all 256 byte values before it repeats,
    // sixteen times in 4096 bytes. It starts 11, 48, 85 and is the same on every run.
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 37 + 11) & 0xff);
    return bytes;
}
std::string headerThenGarbage() {
    // The signature is 16 bytes with its closing NUL, hence the explicit length. The next two
    // bytes, 11 and 48, are where SQLite keeps the page size; they read as 2864, which is not a
    // power of two and so not a valid size.
    return std::string("SQLite format 3\0", 16) + garbageBytes();
}

INSTANTIATE_TEST_SUITE_P(Files, KeyValueStoreCorruptTest,
                         ::testing::Values(BadFile{"garbage", &garbageBytes},
                                           BadFile{"headerThenGarbage", &headerThenGarbage},
                                           BadFile{"truncatedFirstPage", &truncatedStore},
                                           BadFile{"foreignKvTable", &foreignKvTable}));

TEST(KeyValueStoreRepeatedCorruptionTest, ASecondBadFileInTheSameSecondDoesNotReplaceTheFirst) {
    VirtualClock clock;
    TempDir dir;
    LogCapture logs;
    KeyValueStore store;
    test::putFile(dir / "save.db", "first bad file");
    ASSERT_TRUE(store.open(dir.path()));
    store.close();
    // Overwrites the fresh store that the first open left behind. The virtual time is unchanged,
    // so both files want the same name and the second has to take the suffix "-1".
    test::putFile(dir / "save.db", "second bad file");
    ASSERT_TRUE(store.open(dir.path()));
    store.close();
    EXPECT_EQ(test::readFile(dir / "save.db.corrupt-1767225600"), "first bad file");
    EXPECT_EQ(test::readFile(dir / "save.db.corrupt-1767225600-1"), "second bad file");
}

TEST(KeyValueStoreFileTest, AnEmptyFileIsAnEmptyStoreNotACorruptOne) {
    TempDir dir;
    test::putFile(dir / "save.db", "");
    LogCapture logs;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_TRUE(store.setIntegerForKey("coins", 1));
    EXPECT_EQ(logs.count(LogLevel::Error), 0);
    store.close();
    // One row proves that the table was created in the empty file and that the write landed there.
    EXPECT_EQ(rawRows(dir / "save.db").size(), 1u);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos);
}

// A child process writes key i -> i as fast as it can and reports each index once its set has
// returned; the parent kills it mid-burst. Every reported index must read back.
TEST(KeyValueStoreKillTest, EveryCommittedWriteSurvivesSigkill) {
    // The child must still be writing when the signal arrives; if it finished the loop it would
    // return 0 and the wasKilled check would fail.
    constexpr int kBurst = 200000;      // far more than the child can write before the kill
    constexpr size_t kKillAfter = 3000; // reports received before the parent pulls the trigger
    TempDir dir;
    test::ReportingChild child([&](const test::ReportingChild::Report& report) {
        KeyValueStore store;
        if (!store.open(dir.path())) return 2;
        for (int i = 0; i < kBurst; ++i) {
            if (!store.setIntegerForKey("burst/" + std::to_string(i), i)) return 3;
            // Reporting has to come after the set has returned true. The other way round, the
            // parent could expect a write that never committed.
            report(i);
        }
        return 0;
    });
    ASSERT_TRUE(child.started());
    std::vector<int> reported;
    int index;
    // The loop goes on after the kill to drain reports that were already sent, so there may be
    // more than 3000. Comparing for equality sends the kill only once.
    while (child.next(index)) {
        reported.push_back(index);
        if (reported.size() == kKillAfter) child.kill();
    }
    int status = child.wait();
    ASSERT_TRUE(test::ReportingChild::wasKilled(status))
        << "the child was not killed mid-burst (exit status " << status << ")";
    ASSERT_GE(reported.size(), kKillAfter);

    LogCapture logs;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(logs.count(LogLevel::Error), 0) << "the killed writer left a file that needed moving aside";
    // Losses are counted and checked once at the end, so a bad run gives one total and not
    // thousands of failures.
    int missing = 0;
    for (size_t i = 0; i < reported.size(); ++i) {
        ASSERT_EQ(reported[i], static_cast<int>(i)) << "reports arrive in order";
        if (store.getIntegerForKey("burst/" + std::to_string(i), -1) != static_cast<int>(i)) ++missing;
    }
    EXPECT_EQ(missing, 0) << "of " << reported.size() << " reported commits";
    // With 3050 reports the last index is 3049. Key 3050 may exist, if the kill fell between its
    // set and its report, but 3051 cannot, because the child reports each index before it starts
    // the next.
    EXPECT_FALSE(store.hasKey("burst/" + std::to_string(reported.size() + 1)))
        << "at most one write can be in flight beyond the last report";
}

// A child writes the goods and their price inside one transaction, reports, and waits to be killed,
// either before the transaction ends or after. The parent finds both values or neither, never one.
TEST(KeyValueStoreKillTest, AKilledTransactionKeepsAllOfItsWritesOrNone) {
    for (bool killedInside : {true, false}) {
        SCOPED_TRACE(killedInside ? "killed inside the transaction" : "killed after it ended");
        TempDir dir;
        test::ReportingChild child([&](const test::ReportingChild::Report& report) {
            KeyValueStore store;
            if (!store.open(dir.path())) return 2;
            // Committed before the transaction starts, so that a rollback has an earlier value to
            // return to.
            if (!store.setIntegerForKey("coins", 100)) return 3;
            {
                KeyValueStore::Transaction together(store);
                if (!store.setIntegerForKey("food_0", 1) || !store.setIntegerForKey("coins", 90)) return 4;
                // Sent once both writes are made but before the scope ends, so the parent's kill
                // is sure to land in an open transaction.
                if (killedInside) report(1);
                // pause returns whenever a signal handler has run, hence the loop; it keeps the
                // transaction object in scope until the kill.
                while (killedInside)
                    ::pause();
            }
            // Reached only in the second round, after the closing brace has ended the transaction.
            report(2);
            while (true)
                ::pause();
        });
        ASSERT_TRUE(child.started());
        int index;
        ASSERT_TRUE(child.next(index));
        child.kill();
        ASSERT_TRUE(test::ReportingChild::wasKilled(child.wait()));

        KeyValueStore store;
        ASSERT_TRUE(store.open(dir.path()));
        // Killed inside, coins is back at 100 and there is no food_0; killed after, coins is 90
        // and food_0 exists. A mix of the two would be a half-kept transaction.
        EXPECT_EQ(store.getIntegerForKey("coins", -1), killedInside ? 100 : 90);
        EXPECT_EQ(store.hasKey("food_0"), !killedInside);
    }
}

TEST_F(KeyValueStoreTest, NestedTransactionsCommitWhenTheOutermostEnds) {
    KeyValueStore reader; // a second connection sees only what is committed
    ASSERT_TRUE(reader.open(dir.path()));
    {
        KeyValueStore::Transaction outer(store);
        {
            KeyValueStore::Transaction inner(store);
            EXPECT_TRUE(store.setIntegerForKey("food_0", 2));
        }
        EXPECT_EQ(store.getIntegerForKey("food_0", -1), 2) << "the writer reads its own writes";
        EXPECT_FALSE(reader.hasKey("food_0")) << "the inner transaction's end committed nothing";
        EXPECT_TRUE(store.setIntegerForKey("coins", 80));
    }
    // The reader was opened before these commits, so it has to find them in the file and not in a
    // copy taken at open.
    EXPECT_EQ(reader.getIntegerForKey("food_0", -1), 2);
    EXPECT_EQ(reader.getIntegerForKey("coins", -1), 80);
    EXPECT_TRUE(store.setIntegerForKey("coins", 70)) << "writes after it commit one by one again";
    EXPECT_EQ(reader.getIntegerForKey("coins", -1), 70);
    EXPECT_EQ(logs.count(LogLevel::Error), 0);
}

// A test that kills the game trusts a {"saved":true} line to mean committed, so a transaction's writes
// are told only once it has committed.
TEST_F(KeyValueStoreTest, TheTraceTellsATransactionsWritesOnlyOnceTheyAreCommitted) {
    store.setTraceWrites(true);
    ::testing::internal::CaptureStderr();
    std::string inside;
    {
        KeyValueStore::Transaction together(store);
        store.setIntegerForKey("food_0", 1);
        store.removeKey("coins");
        // Taken while the transaction is still open, then capturing starts again, so that whatever
        // the closing brace writes lands in a separate string.
        inside = ::testing::internal::GetCapturedStderr();
        ::testing::internal::CaptureStderr();
    }
    std::string after = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    store.setIntegerForKey("coins", 5);
    std::string single = ::testing::internal::GetCapturedStderr();
    store.setTraceWrites(false);

    EXPECT_EQ(inside, "");
    // Writes are told in the order they were made, each with its own saved line. A removal has a
    // bare null as its value, and is told even though coins was never set here.
    EXPECT_EQ(after, "{\"save\":\"food_0\",\"value\":\"1\"}\n{\"saved\":true}\n"
                     "{\"save\":\"coins\",\"value\":null}\n{\"saved\":true}\n");
    EXPECT_EQ(single, "{\"save\":\"coins\",\"value\":\"5\"}\n{\"saved\":true}\n");
}

TEST(KeyValueStoreClosedTest, ATransactionWithNoStoreOpenDoesNothing) {
    LogCapture logs;
    KeyValueStore store;
    {
        KeyValueStore::Transaction together(store);
        // The transaction does not make the write succeed: it is refused as on any closed store,
        // and neither end of the transaction logs an error.
        EXPECT_FALSE(store.setIntegerForKey("coins", 1));
    }
    EXPECT_EQ(logs.count(LogLevel::Error), 0);
}

} // namespace
} // namespace glimbo
