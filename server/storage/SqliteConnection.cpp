#include "server/storage/SqliteConnection.h"

#include <sqlite3.h>

#include <cctype>

namespace glimbo::server {

namespace {
// SQLite numbers its parameters ?1, ?2, ...; the statements are written with PostgreSQL's $1, $2, ...
std::string sqliteParameters(std::string_view sql) {
    std::string out(sql);
    // Stopping one short keeps out[i + 1] in range and skips the loop for empty text. One
    // character replaces another, so "$12" becomes "?12" with its length unchanged.
    for (size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
    return out;
}
} // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own lock on the handle, which relies on the connection being
    // used by one thread at a time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle. It holds the message and must be closed, in
        // that order.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    sqlite3_busy_timeout(db, 5000);
    // The first statement that reads the file tells whether it is a database at all.
    if (!connection->runScript(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;")) {
        error = connection->lastError();
        return nullptr;
    }
    return connection;
}

// Statements go first: sqlite3_close refuses to close a handle that still has unfinalized ones.
SqliteConnection::~SqliteConnection() {
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

bool SqliteConnection::fail() {
    error_ = sqlite3_errmsg(db_);
    return false;
}

bool SqliteConnection::runScript(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail();
}

bool SqliteConnection::begin(Access access) {
    // A writer takes the lock at once: a read lock upgraded later could only fail, not wait.
    return runScript(access == Access::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

bool SqliteConnection::commit() {
    return runScript("COMMIT");
}

void SqliteConnection::rollback() {
    // Autocommit is on outside a transaction. SQLite may have rolled back by itself after a
    // serious error, and a second ROLLBACK would then fail. Calling sqlite3_exec directly keeps
    // the earlier message in error_.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

sqlite3_stmt* SqliteConnection::prepare(const char* sql) {
    // The key is the text as the caller wrote it, with $1, so a repeated statement is found
    // without rewriting it.
    auto found = statements_.find(std::string_view(sql));
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    std::string text = sqliteParameters(sql);
    if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK)
        return nullptr;
    statements_.emplace(sql, statement);
    return statement;
}

bool SqliteConnection::run(const char* sql, std::initializer_list<SqlParam> params, SqlRows* rows) {
    sqlite3_stmt* statement = prepare(sql);
    if (!statement) return fail();
    int index = 1;
    for (const SqlParam& param : params) {
        if (const int64_t* number = std::get_if<int64_t>(&param)) {
            sqlite3_bind_int64(statement, index++, *number);
        } else {
            std::string_view text = std::get<std::string_view>(param);
            // SQLITE_STATIC makes SQLite keep the pointer without a copy. The caller's text
            // outlives this call, and the bindings are cleared before it returns.
            sqlite3_bind_text(statement, index++, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
    int columns = sqlite3_column_count(statement);
    if (rows) rows->setColumns(static_cast<size_t>(columns));
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        // Without rows the statement is still stepped to its end, so that all its work is done.
        if (!rows) continue;
        for (int column = 0; column < columns; ++column) {
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_NULL:
                rows->addNull();
                break;
            case SQLITE_INTEGER:
                rows->add(static_cast<int64_t>(sqlite3_column_int64(statement, column)));
                break;
            default:
                rows->add(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                      static_cast<size_t>(sqlite3_column_bytes(statement, column))));
            }
        }
    }
    bool done = step == SQLITE_DONE;
    if (!done) fail();
    // The statement is kept for reuse: left unreset it would stay active, hold its locks and
    // refuse new bindings.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

} // namespace glimbo::server
