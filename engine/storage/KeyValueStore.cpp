// SQLite behind the key-value store: three prepared statements, one transaction per write (or per
// Transaction), the checks at open, and the replacement of a damaged file by a fresh store holding
// what could be read from it. See KeyValueStore.h for the durability choice.
#include "engine/storage/KeyValueStore.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/storage/Json.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>
#include <type_traits>
#include <vector>

namespace glimbo {

namespace {
// How long a statement waits for a lock held by another connection before it gives up with
// SQLITE_BUSY. The calling thread waits with it, holding mutex_, so a larger value can stall the
// game for longer.
constexpr int kBusyTimeoutMs = 1000;
// The kv table exactly as the game creates it; a file's own is compared without case and spaces.
constexpr const char* kCreateTable = "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT)";
// SQLite itself gives this name to the index behind the PRIMARY KEY of a table called kv. Finding
// it proves that keys are unique, which INSERT OR REPLACE relies on.
constexpr const char* kKeyIndex = "sqlite_autoindex_kv_1";

// Chosen over the template below when T is bool, a type std::from_chars does not take. Both
// spellings are read, though setBoolForKey writes the words. Case matters: "True" is refused and
// leaves `out` alone.
bool parseValue(std::string_view text, bool& out) {
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

// The whole text must be the number; "nan" and "inf" parse, but are no value a game can use.
template <typename T> bool parseValue(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // For an int, "12" passes, "12abc" stops before the end, "99999999999" is out of range and
    // empty text has no digits; the last three are refused, as is a leading space or plus sign.
    if (ec != std::errc() || ptr != end) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

// std::to_chars writes the shortest text that reads back to the same value and ignores the locale:
// 0.1f becomes "0.1", and no comma can appear where parseValue expects a point. 64 bytes hold any
// int, float or double in this form.
template <typename T> std::string formatNumber(T value) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}

// SQLite keeps the primary code in the low byte and details above it: 267 is 11 + 256, so masking
// gives 11, SQLITE_CORRUPT. Other failures, such as a busy or full disk, say nothing about the
// file's contents and must not cause it to be replaced.
bool isUnreadable(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the text must outlive the
// step and stay unchanged until finishStatement. The length is passed as an int, hence the size
// check before the cast.
bool bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) ==
           SQLITE_OK;
}

// Resetting ends the statement's run, so a read stops holding its snapshot and new values can be
// bound. Clearing drops the pointers bindText left into the caller's strings, which may be gone by
// the next use.
void finishStatement(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

// The text is asked for before its size, because that call may convert the value and change the
// byte count. The result is a copy, since the pointer dies at the next step or reset; using the
// count keeps embedded NULs.
std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    int bytes = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)) : "";
}

// Gives SQL text a form to compare, not to run: "CREATE TABLE kv (key TEXT" and "create table
// KV(key text" both become "createtablekv(keytext".
std::string squeezed(std::string_view sql) {
    std::string result;
    for (char ch : sql)
        if (!std::isspace(static_cast<unsigned char>(ch)))
            result += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return result;
}

// Each row of a query as its columns' text ("" for NULL); the query's final code.
int queryRows(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            row.push_back(
                sqlite3_column_type(statement, column) == SQLITE_NULL ? "" : columnText(statement, column));
    }
    // Reached after an error as well as at the end, so the statement never outlives the call and
    // cannot keep the connection from closing. Rows read before an error stay in `rows`, so
    // callers check the code first.
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Adds the (key, value) rows a query reads before it ends or meets damage, keeping a key's first
// value; rows with a NULL key or value hold nothing. SQLITE_DONE when the query read to its end.
int addRows(sqlite3* db, const char* sql, std::map<std::string, std::string>& rows) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        if (sqlite3_column_type(statement, 0) != SQLITE_NULL &&
            sqlite3_column_type(statement, 1) != SQLITE_NULL)
            rows.emplace(columnText(statement, 0), columnText(statement, 1));
    sqlite3_finalize(statement);
    return rc;
}

// Whether the objects of the file that belong to kv are exactly the game's table and its key index.
// Another shape breaks the store quietly: without a unique key rows multiply and reads go stale; an
// extra NOT NULL column, a trigger or another unique index makes writes fail.
bool kvShapeIsOurs(const std::vector<std::vector<std::string>>& objects, std::string& reason) {
    bool table = false, index = false;
    for (const auto& object : objects) {
        const std::string &type = object[0], &name = object[1], &sql = object[2];
        if (type == "table" && squeezed(name) == "kv" && squeezed(sql) == squeezed(kCreateTable))
            table = true;
        else if (type == "index" && squeezed(name) == kKeyIndex && sql.empty())
            index = true;
        else {
            reason = "its kv table is not the game's own (" + Log::printable(type + " " + sql) + ")";
            return false;
        }
    }
    if (table && index) return true;
    reason = "its kv table is not the game's own (no unique key)";
    return false;
}

int journalModeCallback(void* out, int columns, char** values, char**) {
    if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
    return 0;
}
} // namespace

KeyValueStore* KeyValueStore::getInstance() {
    static KeyValueStore instance;
    return &instance;
}

KeyValueStore::~KeyValueStore() {
    close();
}

// May be called again: the previous store is closed first, even if the new folder then turns out
// to be unusable. The closed-store warning and the one replacement allowed during play are both
// renewed here.
bool KeyValueStore::open(const std::string& folder) {
    std::lock_guard lock(mutex_);
    closeLocked();
    warnedClosed_ = false;
    replacedInPlay_ = false;
    if (folder.empty()) {
        GLIMBO_ERROR("key-value store: no data folder given");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        GLIMBO_ERROR("key-value store: cannot create the folder %s: %s", folder.c_str(),
                     ec.message().c_str());
        return false;
    }
    std::string path = (std::filesystem::path(folder) / kFileName).string();
    std::string reason;
    switch (openFile(path, reason)) {
    case OpenResult::Ok:
        return true;
    case OpenResult::Unreadable:
        // openFile left the connection and path_ in place for this call, which reads the old rows
        // through them.
        return replaceUnreadable(reason);
    case OpenResult::Failed:
        break;
    }
    GLIMBO_ERROR("key-value store: cannot open %s: %s", path.c_str(), reason.c_str());
    return false;
}

// Ok: open and ready. Unreadable: db_ stays open on the bad file, so that what is readable in it can be
// carried over. Failed: closed.
KeyValueStore::OpenResult KeyValueStore::openFile(const std::string& path, std::string& reason) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    path_ = path;
    // The message is copied before closeLocked destroys the connection that owns it. Damage keeps
    // db_ and path_ for replaceUnreadable; any other code closes the store and leaves the file as
    // it was.
    auto fail = [&](int code) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        if (isUnreadable(code)) return OpenResult::Unreadable;
        closeLocked();
        return OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // sqlite3_open_v2 accepts any bytes; the check reads every page of the file.
    std::vector<std::vector<std::string>> problems;
    rc = queryRows(db_, "PRAGMA quick_check", problems);
    if (rc != SQLITE_OK) return fail(rc);
    // An undamaged file yields a single row, "ok"; otherwise the first row describes the first
    // problem found.
    if (problems.empty() || problems[0].empty() || problems[0][0] != "ok") {
        reason = "a damaged page: " +
                 Log::printable(problems.empty() || problems[0].empty() ? "" : problems[0][0]);
        return OpenResult::Unreadable;
    }

    std::vector<std::vector<std::string>> objects;
    // Matching tbl_name brings in the indexes and triggers attached to kv, not just the table.
    // lower() is needed because SQLite treats KV and kv as the same table.
    rc = queryRows(
        db_, "SELECT type, name, sql FROM sqlite_master WHERE lower(tbl_name) = 'kv' OR lower(name) = 'kv'",
        objects);
    if (rc != SQLITE_OK) return fail(rc);
    // Nothing called kv exists, as in a new file or one with other tables only, so the table is
    // created and anything else in the file is left alone.
    if (objects.empty()) {
        rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    } else if (!kvShapeIsOurs(objects, reason)) {
        return OpenResult::Unreadable;
    }

    const struct {
        const char* sql;
        sqlite3_stmt** statement;
    } statements[] = {
        {"SELECT value FROM kv WHERE key = ?1", &select_},
        {"INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", &upsert_},
        {"DELETE FROM kv WHERE key = ?1", &delete_},
    };
    // Preparing also tests that SQLite accepts the table for each operation. Statements made
    // before a failure stay in their members, and closeLocked finalizes them.
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr);
        if (rc != SQLITE_OK) {
            reason = sqlite3_errmsg(db_); // a kv table the game cannot use is not a store of ours
            return OpenResult::Unreadable;
        }
    }

    // Only now that the file is known to be ours: switching the journal rewrites its header.
    std::string journalMode;
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", journalModeCallback, &journalMode, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    if (journalMode != "wal")
        GLIMBO_WARN("key-value store: %s stays in journal mode '%s' (no WAL here); writes are slower",
                    path.c_str(), journalMode.c_str());
    // With WAL, NORMAL skips the disk sync at each commit: a power cut may lose the latest commits
    // but does not tear the database. The other two settings bound how far the journal grows
    // before it is copied back, and what size it keeps afterwards.
    std::string settings =
        "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=" + std::to_string(kCheckpointPages) +
        "; PRAGMA journal_size_limit=" + std::to_string(kJournalLimitBytes);
    rc = sqlite3_exec(db_, settings.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return OpenResult::Ok;
}

// db_ is open on a file that is damaged or not ours: keep what it still holds, move it aside and
// start a fresh store with it.
bool KeyValueStore::replaceUnreadable(const std::string& reason) {
    // Copied because closeLocked clears path_. The rows, too, must be read before closing, and the
    // file must be closed before it is renamed.
    std::string path = path_;
    Rows rows = readableRows();
    closeLocked();
    if (!moveAside(path, reason)) return false;
    std::string freshReason;
    if (openFile(path, freshReason) != OpenResult::Ok) {
        closeLocked();
        GLIMBO_ERROR("key-value store: cannot start a fresh store at %s: %s", path.c_str(),
                     freshReason.c_str());
        return false;
    }
    if (rows.empty()) return true;
    // One transaction makes the carry-over all or nothing and avoids a commit per row. If it
    // fails, the fresh store stays open and empty and the call still returns true; the old values
    // remain in the file moved aside.
    bool carried = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = rows.begin(); carried && it != rows.end(); ++it) {
        carried = bindText(upsert_, 1, it->first) && bindText(upsert_, 2, it->second) &&
                  sqlite3_step(upsert_) == SQLITE_DONE;
        finishStatement(upsert_);
    }
    carried = carried && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!carried) {
        GLIMBO_ERROR("key-value store: could not carry the %zu readable values into the fresh store: %s",
                     rows.size(), sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        GLIMBO_LOG("key-value store: carried %zu values into the fresh store", rows.size());
    }
    return true;
}

// Collects from the best source to the worst. addRows never overwrites, so a later scan only fills
// gaps. If rows 40 to 50 of 100 sit on a damaged page, the first scan gives 100 to 51, the upward
// one 1 to 39, and the lookups try the rest.
KeyValueStore::Rows KeyValueStore::readableRows() {
    Rows rows;
    // Newest first: of rows sharing a key (a table without a unique key) the last written wins.
    int rc = addRows(db_, "SELECT key, value FROM kv ORDER BY rowid DESC", rows);
    if (rc == SQLITE_DONE) return rows;
    // An error that is not damage can mean the table has no rowid to sort by, so the same columns
    // are read in whatever order SQLite gives.
    if (rc != SQLITE_OK && !isUnreadable(rc)) rc = addRows(db_, "SELECT key, value FROM kv", rows);
    if (rc == SQLITE_DONE) return rows;
    // A damaged page stopped the scan: read on from the other end, then key by key through the index,
    // which reaches the rows beside the damage.
    addRows(db_, "SELECT key, value FROM kv ORDER BY rowid", rows);
    // Keys alone can come from the index without touching the damaged table page. Walking it from
    // both ends passes round damage in the index itself, and the set merges the two walks.
    std::set<std::string> keys;
    for (const char* sql : {"SELECT key FROM kv ORDER BY key", "SELECT key FROM kv ORDER BY key DESC"}) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(statement) == SQLITE_ROW)
            if (sqlite3_column_type(statement, 0) != SQLITE_NULL) keys.insert(columnText(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_stmt* lookup = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &lookup, nullptr) != SQLITE_OK)
        return rows;
    // Each lookup stands alone: a key whose row is damaged fails and is skipped, and the reset
    // after it lets the next one run.
    for (const std::string& key : keys) {
        if (rows.count(key) || !bindText(lookup, 1, key)) continue;
        if (sqlite3_step(lookup) == SQLITE_ROW && sqlite3_column_type(lookup, 0) != SQLITE_NULL)
            rows.emplace(key, columnText(lookup, 0));
        finishStatement(lookup);
    }
    sqlite3_finalize(lookup);
    return rows;
}

bool KeyValueStore::moveAside(const std::string& path, const std::string& reason) {
    // Earlier files set aside are kept: if path + ".corrupt-5" is taken, the next tries are
    // ".corrupt-5-1" and ".corrupt-5-2".
    std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(Clock::now()));
    std::string target = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    std::filesystem::rename(path, target, ec);
    if (ec) {
        GLIMBO_ERROR("key-value store: %s is unreadable (%s) and cannot be moved aside: %s", path.c_str(),
                     reason.c_str(), ec.message().c_str());
        return false;
    }
    // A journal left beside the bad file belongs to it, not to the fresh store.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        // The suffix goes after the new name, so SQLite still finds the journal if the moved file
        // is opened later.
        if (std::filesystem::exists(path + suffix, ignored))
            std::filesystem::rename(path + suffix, target + suffix, ignored);
    }
    GLIMBO_ERROR("key-value store: %s is not a readable store (%s); moved it to %s, starting a fresh store",
                 path.c_str(), reason.c_str(), target.c_str());
    return true;
}

void KeyValueStore::close() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

// The caller holds mutex_. Statements go first, since sqlite3_close refuses a connection that
// still has some. Finalizing or closing null does nothing, so a closed or half-opened store can be
// passed through here again.
void KeyValueStore::closeLocked() {
    for (sqlite3_stmt** statement : {&select_, &upsert_, &delete_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    path_.clear();
}

bool KeyValueStore::isOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

// Returns a copy, because another thread may close or replace the store once the lock is gone.
std::string KeyValueStore::getPath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void KeyValueStore::setTraceWrites(bool on) {
    std::lock_guard lock(mutex_);
    traceWrites_ = on;
}

// Called before a write with done false and after it with done true, giving
// {"save":"coins","value":"5"} and then {"saved":true}. A removal passes a null `value` and prints
// null.
void KeyValueStore::trace(const std::string& key, const std::string_view* value, bool done, bool ok) {
    if (!traceWrites_) return;
    // Autocommit is off only while a BEGIN is in force. If BEGIN failed, the depth is above 0 but
    // each write commits alone, so its lines are printed at once instead of waiting for a commit.
    bool held = transactionDepth_ > 0 && db_ && !sqlite3_get_autocommit(db_);
    if (done && held) {
        tracedInTransaction_.back().second = ok;
        return;
    }
    Json::Builder line;
    if (done)
        line.set("saved", ok);
    else if (value)
        line.set("save", key).set("value", *value);
    else
        line.set("save", key).set("value", rapidjson::Value());
    if (held)
        tracedInTransaction_.emplace_back(line.str(), false);
    else
        std::fprintf(stderr, "%s\n", line.str().c_str());
}

// A held write counts as saved only if its own step succeeded and the transaction committed, which
// is why its result could not be printed earlier.
void KeyValueStore::flushTrace(bool committed) {
    for (const auto& [line, ok] : tracedInTransaction_)
        std::fprintf(stderr, "%s\n{\"saved\":%s}\n", line.c_str(), ok && committed ? "true" : "false");
    tracedInTransaction_.clear();
}

// Takes a pointer to the member, not the statement itself, because a replacement closes the old
// statements and prepares new ones; each pass fetches the current one. On return the statement
// still holds its row and bindings, so the caller must read and then finish it.
int KeyValueStore::stepRecovering(sqlite3_stmt* KeyValueStore::*statement, const std::string& key,
                                  const std::string_view* value) {
    while (true) {
        sqlite3_stmt* s = this->*statement;
        if (!db_ || !s) return SQLITE_MISUSE;
        if (!bindText(s, 1, key) || (value && !bindText(s, 2, *value))) return SQLITE_TOOBIG;
        int rc = sqlite3_step(s);
        if (!isUnreadable(rc) || replacedInPlay_) return rc;
        // Set before the attempt and cleared by open(), so there is one replacement per opening.
        // If the fresh store reports damage too, that code goes back to the caller instead of
        // looping.
        replacedInPlay_ = true;
        std::string reason = std::string("met during play: ") + sqlite3_errmsg(db_);
        // The message was copied just above, as later calls change it. If the replacement then
        // fails, the store is closed and the statement members are null, which is why callers test
        // them before use.
        finishStatement(s);
        if (!replaceUnreadable(reason)) return rc;
    }
}

// A missing key and a stored NULL both return false and leave `out` untouched. The lock covers the
// step and the copy, since all threads share the one select statement.
bool KeyValueStore::readText(const std::string& key, std::string& out) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    int rc = stepRecovering(&KeyValueStore::select_, key, nullptr);
    bool found = rc == SQLITE_ROW && sqlite3_column_type(select_, 0) != SQLITE_NULL;
    if (found) out = columnText(select_, 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        GLIMBO_ERROR("key-value store: reading \"%s\" failed: %s", Log::printable(key).c_str(),
                     db_ ? sqlite3_errmsg(db_) : "the store is closed");
    if (select_) finishStatement(select_);
    return found;
}

// Inside a Transaction, true means that the statement ran; the value is lost if the commit fails
// later. While the store is closed, the first dropped write is logged and the rest are silent
// until open() is called again.
bool KeyValueStore::writeText(const std::string& key, std::string_view value) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        if (!warnedClosed_)
            GLIMBO_WARN("key-value store: not open; \"%s\" and later writes are dropped",
                        Log::printable(key).c_str());
        warnedClosed_ = true;
        return false;
    }
    trace(key, &value, false, false);
    bool ok = stepRecovering(&KeyValueStore::upsert_, key, &value) == SQLITE_DONE;
    trace(key, &value, true, ok);
    if (!ok)
        GLIMBO_ERROR("key-value store: writing \"%s\" failed: %s", Log::printable(key).c_str(),
                     db_ ? sqlite3_errmsg(db_) : "the store is closed");
    if (upsert_) finishStatement(upsert_);
    return ok;
}

template <typename T>
T KeyValueStore::getParsed(const std::string& key, T defaultValue, const char* typeName) {
    std::string text;
    if (!readText(key, text)) return defaultValue;
    T value{};
    // Values are stored as text without a type, so the getter decides: "5" reads as an integer or
    // a float, while "1.5" or "true" asked for as an integer gives the default. The stored text is
    // not changed.
    if (parseValue(text, value)) return value;
    GLIMBO_WARN("key-value store: \"%s\" holds \"%s\", not a %s; using the default",
                Log::printable(key).c_str(), Log::printable(text).c_str(), typeName);
    return defaultValue;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    return getParsed(key, defaultValue, "bool");
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    return getParsed(key, defaultValue, "integer");
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) {
    return getParsed(key, defaultValue, "finite float");
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) {
    return getParsed(key, defaultValue, "finite double");
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::string text;
    return readText(key, text) ? text : defaultValue;
}

bool KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    return writeText(key, value ? "true" : "false");
}

bool KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    return writeText(key, formatNumber(value));
}

namespace {
// parseValue refuses NaN and infinity when reading, so saving one would replace a good value with
// text that always yields the default. A refused value leaves the old one in place.
template <typename T> bool refusedAsNotFinite(const std::string& key, T value) {
    if (std::isfinite(value)) return false;
    GLIMBO_WARN("key-value store: \"%s\" is not saved: %f is not a finite number",
                Log::printable(key).c_str(), static_cast<double>(value));
    return true;
}
} // namespace

bool KeyValueStore::setFloatForKey(const std::string& key, float value) {
    return !refusedAsNotFinite(key, value) && writeText(key, formatNumber(value));
}

bool KeyValueStore::setDoubleForKey(const std::string& key, double value) {
    return !refusedAsNotFinite(key, value) && writeText(key, formatNumber(value));
}

// Any bytes are kept, since text is bound and read back by length. An empty string is a stored
// value, so hasKey is true for it and the default is not used.
bool KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    return writeText(key, value);
}

// Holds mutex_ for its whole life, so other threads wait until it ends. Writes inside lock it
// again on the same thread, so the mutex has to be recursive.
KeyValueStore::Transaction::Transaction(KeyValueStore& store) : store_(store), lock_(store.mutex_) {
    // Only the outermost of nested transactions begins one. The depth rises even when the store is
    // closed, because the destructor always lowers it.
    if (store_.transactionDepth_++ > 0 || !store_.db_) return;
    // IMMEDIATE takes the write lock now, so the writes inside cannot fail for want of it later.
    if (sqlite3_exec(store_.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        GLIMBO_ERROR("key-value store: cannot begin a transaction: %s; its writes commit one by one",
                     sqlite3_errmsg(store_.db_));
}

KeyValueStore::Transaction::~Transaction() {
    // An inner transaction ends without committing; its writes share the fate of the outermost.
    // lock_ is released after this body, so no other thread gets in before the commit.
    if (--store_.transactionDepth_ > 0) return;
    // No transaction is in force: the store is closed, BEGIN failed, SQLite rolled back by itself,
    // or the file was replaced meanwhile. COMMIT would be an error here, and lines still held are
    // reported as not saved.
    if (!store_.db_ || sqlite3_get_autocommit(store_.db_)) {
        store_.flushTrace(false);
        return;
    }
    bool committed = sqlite3_exec(store_.db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!committed) {
        GLIMBO_ERROR("key-value store: a transaction could not commit: %s; none of its writes is kept",
                     sqlite3_errmsg(store_.db_));
        // A failed COMMIT can leave the transaction open, and later writes would then join it
        // unnoticed.
        sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    store_.flushTrace(committed);
}

// Says that some text is stored, not that it parses: a key holding "abc" exists, yet
// getIntegerForKey returns its default for it.
bool KeyValueStore::hasKey(const std::string& key) {
    std::string ignored;
    return readText(key, ignored);
}

// Removing a key that is not there also returns true, as a DELETE that matches no row still ends
// in SQLITE_DONE. As with writes, a removal inside a Transaction becomes lasting at its commit.
bool KeyValueStore::removeKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    trace(key, nullptr, false, false);
    bool ok = stepRecovering(&KeyValueStore::delete_, key, nullptr) == SQLITE_DONE;
    trace(key, nullptr, true, ok);
    if (!ok)
        GLIMBO_ERROR("key-value store: removing \"%s\" failed: %s", Log::printable(key).c_str(),
                     db_ ? sqlite3_errmsg(db_) : "the store is closed");
    if (delete_) finishStatement(delete_);
    return ok;
}

} // namespace glimbo
