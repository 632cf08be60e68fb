// PostgreSQL through libpq, for when one machine is outgrown: several server processes, each with
// its own connections, share one database and see each other's writes at once. A connection that
// breaks (the database restarted) is opened again at the next transaction.
#pragma once

#include "server/storage/SqlConnection.h"

#include <map>
#include <memory>
#include <string>

struct pg_conn;

namespace glimbo::server {

class PostgresConnection : public SqlConnection {
public:
    // `conninfo` is a libpq connection string or URI ("postgresql://user@host/db"); nullptr, with
    // `error` set, when no connection can be made.
    static std::unique_ptr<PostgresConnection> open(const std::string& conninfo, std::string& error);
    ~PostgresConnection() override;

    Dialect dialect() const override { return Dialect::Postgres; }
    bool runScript(const char* sql) override;
    bool begin(Access access) override;
    bool commit() override;
    void rollback() override;
    bool run(const char* sql, std::initializer_list<SqlParam> params, SqlRows* rows) override;
    std::string lastError() const override { return error_; }

    // The database and host, for the log (never the password).
    std::string describe() const;

private:
    explicit PostgresConnection(pg_conn* db) : db_(db) {}
    bool fail();

    pg_conn* db_;
    std::map<std::string, std::string, std::less<>> statements_; // prepared names, by their text
    std::string error_;
};

} // namespace glimbo::server
