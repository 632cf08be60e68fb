// SQLite: one file, write-ahead logging, so readers never wait for the writer and several server
// threads (or processes) share it. A commit is in the log before its reply leaves, so a killed server
// loses nothing it answered; synchronous=NORMAL leaves out the sync of every commit, which only a
// power cut, not a crash, could make count.
#pragma once

#include "server/storage/SqlConnection.h"

#include <map>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace glimbo::server {

class SqliteConnection : public SqlConnection {
public:
    // Opens (or creates) the database file; nullptr, with `error` set, when it is not a database.
    static std::unique_ptr<SqliteConnection> open(const std::string& path, std::string& error);
    ~SqliteConnection() override;

    Dialect dialect() const override { return Dialect::Sqlite; }
    bool runScript(const char* sql) override;
    bool begin(Access access) override;
    bool commit() override;
    void rollback() override;
    bool run(const char* sql, std::initializer_list<SqlParam> params, SqlRows* rows) override;
    std::string lastError() const override { return error_; }

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    sqlite3_stmt* prepare(const char* sql);
    bool fail();

    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_; // by their text
    std::string error_;
};

} // namespace glimbo::server
