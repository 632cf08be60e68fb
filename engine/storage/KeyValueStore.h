// The game's saved state: typed values under string keys, kept in one SQLite file `save.db` in the
// data folder (table `kv(key TEXT PRIMARY KEY, value TEXT)`, values as text).
//
// Write-through: every set is its own committed transaction, so the game never has to remember to
// flush. The journal is WAL with synchronous=NORMAL: a commit appends to the WAL without waiting for
// the flash, which keeps a write in the tens of microseconds (far below a frame), and a committed
// value still survives a killed process because the bytes are already in the kernel's page cache.
// Only a power cut can lose the last few commits (never tear the file); FULL would add an fsync to
// every write, which on phone flash can cost a whole frame, for a guarantee a pet game does not need.
//
// A file SQLite cannot read as a database is renamed to `save.db.corrupt-<unix time>` and a fresh
// store starts, so one bad file never keeps the game from saving again. While no store is open the
// getters give their defaults and the setters do nothing (logged once).
#pragma once

#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace glimbo {

class KeyValueStore {
public:
    static constexpr const char* kFileName = "save.db";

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

    // Each returns true once the value is committed.
    bool setBoolForKey(const std::string& key, bool value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setFloatForKey(const std::string& key, float value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    bool removeKey(const std::string& key);

private:
    enum class OpenResult { Ok, Unreadable, Failed };
    OpenResult openFile(const std::string& path, std::string& reason);
    void closeLocked();
    bool moveAside(const std::string& path, const std::string& reason);
    bool readText(const std::string& key, std::string& out);
    bool writeText(const std::string& key, std::string_view value);
    template <typename T> T getParsed(const std::string& key, T defaultValue, const char* typeName);

    mutable std::mutex mutex_; // the loading worker saves too
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    bool warnedClosed_ = false;
};

} // namespace glimbo
