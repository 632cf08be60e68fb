// The game's saved state: typed values under string keys, kept in one SQLite file `save.db` in the
// data folder (table `kv(key TEXT PRIMARY KEY, value TEXT)`, values as text).
//
// Write-through: every set is its own committed transaction, so the game never has to remember to
// flush. The journal is WAL with synchronous=NORMAL: a commit appends to the WAL without waiting for
// the flash, which keeps a write in the tens of microseconds (far below a frame), and a committed
// value still survives a killed process because the bytes are already in the kernel's page cache.
// Only a power cut can lose the last few commits (never tear the file); FULL would add an fsync to
// every write, which on phone flash can cost a whole frame, for a guarantee a pet game does not need.
// The WAL is checkpointed every kCheckpointPages pages and cut back to kJournalLimitBytes, so it
// stays a small multiple of the store however long the game runs.
//
// The whole file is checked at open. One that SQLite cannot read, that has a damaged page, or whose
// kv table is not the one the game makes, is renamed to `save.db.corrupt-<unix time>`; a fresh store
// starts with every row that could still be read from it. A damaged page met during play is handled
// the same way, once per open. So one bad file never keeps the game from saving again. While no
// store is open the getters give their defaults and the setters do nothing (logged once).
//
// Numbers read back only when the whole text is a finite number of the asked type; anything else
// ("nan", "inf", "12abc", an integer beyond int) gives the default, with a warning.
//
// Values that only make sense together (goods and the coins they cost) are written inside one
// Transaction: a killed process keeps all of them or none. While a transaction is open on one
// thread, the other threads' reads and writes wait for it.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace glimbo {

class KeyValueStore {
public:
    static constexpr const char* kFileName = "save.db";
    static constexpr int kCheckpointPages = 64;
    static constexpr int kJournalLimitBytes = 64 * 1024;

    // The process-wide store the game uses; it stays closed until open() is called.
    static KeyValueStore* getInstance();

    // Independent stores are for tests and tools; the game uses getInstance().
    KeyValueStore() = default;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates) `<folder>/save.db`, creating the folder if needed. Closes any store open before.
    bool open(const std::string& folder);
    void close();
    bool isOpen() const;
    // The database file's path, empty while closed.
    std::string getPath() const;

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    // Each returns true once the value is committed (inside a Transaction: once it is written, to be
    // committed with the others). A float or double that is not finite is refused (logged): it could
    // not be read back as a number.
    bool setBoolForKey(const std::string& key, bool value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setFloatForKey(const std::string& key, float value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    bool removeKey(const std::string& key);

    // With tracing on, every write is told on stderr as a JSON line, once before its commit and once
    // after: {"save":KEY,"value":TEXT} (value null for a removal), then {"saved":true|false}. A test
    // that kills the game reads them to know which values were committed. Inside a Transaction the
    // lines of its writes are held and told after its commit, with its outcome.
    void setTraceWrites(bool on);

    // The writes made while it lives are committed as one when it ends. Transactions on the same
    // thread nest: only the outermost one commits. With no store open it does nothing.
    class [[nodiscard]] Transaction {
    public:
        explicit Transaction(KeyValueStore& store = *getInstance());
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        KeyValueStore& store_;
        std::unique_lock<std::recursive_mutex> lock_;
    };

private:
    using Rows = std::map<std::string, std::string>;
    enum class OpenResult { Ok, Unreadable, Failed };

    OpenResult openFile(const std::string& path, std::string& reason);
    bool openFresh(const std::string& path, const Rows& carried);
    bool replaceUnreadable(const std::string& reason);
    Rows readableRows();
    void closeLocked();
    bool moveAside(const std::string& path, const std::string& reason);
    // Steps a statement after its binds; a damaged page met here replaces the file once and retries.
    int stepRecovering(sqlite3_stmt* KeyValueStore::*statement, const std::string& key,
                       const std::string_view* value);
    bool readText(const std::string& key, std::string& out);
    bool writeText(const std::string& key, std::string_view value);
    void trace(const std::string& key, const std::string_view* value, bool done, bool ok);
    void flushTrace(bool committed);
    template <typename T> T getParsed(const std::string& key, T defaultValue, const char* typeName);

    mutable std::recursive_mutex mutex_; // the loading worker saves too; a transaction holds it
    int transactionDepth_ = 0;
    std::vector<std::pair<std::string, bool>> tracedInTransaction_; // each write's line and its result
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    bool warnedClosed_ = false;
    bool replacedInPlay_ = false;
    bool traceWrites_ = false;
};

} // namespace glimbo
