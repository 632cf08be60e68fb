// SQLite behind the key-value store: three prepared statements, one transaction per write, and the
// check that moves an unreadable save file aside. See KeyValueStore.h for the durability choice.
#include "engine/storage/KeyValueStore.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

#include <sqlite3.h>

#include <charconv>
#include <climits>
#include <filesystem>
#include <system_error>

namespace glimbo {

namespace {
constexpr int kBusyTimeoutMs = 1000;
constexpr int kLoggedChars = 80; // a log line shows at most this much of a key or a value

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

template <typename T> bool parseValue(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

template <typename T> std::string formatNumber(T value) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}

bool isUnreadable(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) ==
           SQLITE_OK;
}

void finishStatement(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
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

bool KeyValueStore::open(const std::string& folder) {
    std::lock_guard lock(mutex_);
    closeLocked();
    warnedClosed_ = false;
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
    OpenResult result = openFile(path, reason);
    if (result == OpenResult::Unreadable) {
        if (!moveAside(path, reason)) return false;
        result = openFile(path, reason);
    }
    if (result != OpenResult::Ok) {
        GLIMBO_ERROR("key-value store: cannot open %s: %s", path.c_str(), reason.c_str());
        return false;
    }
    path_ = path;
    return true;
}

KeyValueStore::OpenResult KeyValueStore::openFile(const std::string& path, std::string& reason) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        closeLocked();
        return isUnreadable(code) ? OpenResult::Unreadable : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // sqlite3_open_v2 accepts any bytes; reading the schema is the first real read of the file.
    rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT)", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // A kv table of another shape is not a store of ours either: the statements fail to prepare.
    const struct {
        const char* sql;
        sqlite3_stmt** statement;
    } statements[] = {
        {"SELECT value FROM kv WHERE key = ?1", &select_},
        {"INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", &upsert_},
        {"DELETE FROM kv WHERE key = ?1", &delete_},
    };
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr);
        if (rc != SQLITE_OK) {
            reason = sqlite3_errmsg(db_);
            closeLocked();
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
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return OpenResult::Ok;
}

bool KeyValueStore::moveAside(const std::string& path, const std::string& reason) {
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
        if (std::filesystem::exists(path + suffix, ignored))
            std::filesystem::rename(path + suffix, target + suffix, ignored);
    }
    GLIMBO_ERROR(
        "key-value store: %s is not a readable database (%s); moved it to %s, starting a fresh store",
        path.c_str(), reason.c_str(), target.c_str());
    return true;
}

void KeyValueStore::close() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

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

std::string KeyValueStore::getPath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

bool KeyValueStore::readText(const std::string& key, std::string& out) {
    std::lock_guard lock(mutex_);
    if (!db_ || !bindText(select_, 1, key)) return false;
    bool found = false;
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW && sqlite3_column_type(select_, 0) != SQLITE_NULL) {
        const unsigned char* text = sqlite3_column_text(select_, 0);
        int bytes = sqlite3_column_bytes(select_, 0);
        out.assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(bytes));
        found = true;
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        GLIMBO_ERROR("key-value store: reading \"%.*s\" failed: %s", kLoggedChars, key.c_str(),
                     sqlite3_errmsg(db_));
    }
    finishStatement(select_);
    return found;
}

bool KeyValueStore::writeText(const std::string& key, std::string_view value) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        if (!warnedClosed_)
            GLIMBO_WARN("key-value store: not open; \"%.*s\" and later writes are dropped", kLoggedChars,
                        key.c_str());
        warnedClosed_ = true;
        return false;
    }
    bool ok =
        bindText(upsert_, 1, key) && bindText(upsert_, 2, value) && sqlite3_step(upsert_) == SQLITE_DONE;
    if (!ok)
        GLIMBO_ERROR("key-value store: writing \"%.*s\" failed: %s", kLoggedChars, key.c_str(),
                     sqlite3_errmsg(db_));
    finishStatement(upsert_);
    return ok;
}

template <typename T>
T KeyValueStore::getParsed(const std::string& key, T defaultValue, const char* typeName) {
    std::string text;
    if (!readText(key, text)) return defaultValue;
    T value{};
    if (parseValue(text, value)) return value;
    GLIMBO_WARN("key-value store: \"%.*s\" holds \"%.*s\", not a %s; using the default", kLoggedChars,
                key.c_str(), kLoggedChars, text.c_str(), typeName);
    return defaultValue;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    return getParsed(key, defaultValue, "bool");
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    return getParsed(key, defaultValue, "integer");
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) {
    return getParsed(key, defaultValue, "float");
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) {
    return getParsed(key, defaultValue, "double");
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

bool KeyValueStore::setFloatForKey(const std::string& key, float value) {
    return writeText(key, formatNumber(value));
}

bool KeyValueStore::setDoubleForKey(const std::string& key, double value) {
    return writeText(key, formatNumber(value));
}

bool KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    return writeText(key, value);
}

bool KeyValueStore::hasKey(const std::string& key) {
    std::string ignored;
    return readText(key, ignored);
}

bool KeyValueStore::removeKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!db_ || !bindText(delete_, 1, key)) return false;
    bool ok = sqlite3_step(delete_) == SQLITE_DONE;
    if (!ok)
        GLIMBO_ERROR("key-value store: removing \"%.*s\" failed: %s", kLoggedChars, key.c_str(),
                     sqlite3_errmsg(db_));
    finishStatement(delete_);
    return ok;
}

} // namespace glimbo
