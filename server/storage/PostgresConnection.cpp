/*
 * Drives a PostgreSQL session through libpq. open() hands back an object once the session is up,
 * and begin() replaces a session that libpq knows to be broken. run() prepares a statement the
 * first time it meets its text, remembers the server-side name in statements_ and executes by that
 * name from then on. Failed scripts and statements end in fail(), which keeps libpq's message in
 * error_ for lastError().
 */
#include "server/storage/PostgresConnection.h"

#include <libpq-fe.h>

#include <vector>

namespace glimbo::server {

namespace {
// Owns one PGresult.
struct Result {
    explicit Result(PGresult* result) : result(result) {}
    ~Result() { PQclear(result); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    // A null result, which libpq returns when it runs out of memory or cannot send, has the status
    // PGRES_FATAL_ERROR and so counts as a failure here; PQclear takes null too.
    bool ok() const {
        ExecStatusType status = PQresultStatus(result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    PGresult* result;
};
} // namespace

std::unique_ptr<PostgresConnection> PostgresConnection::open(const std::string& conninfo,
                                                             std::string& error) {
    PGconn* db = PQconnectdb(conninfo.c_str());
    // PQconnectdb returns null just for lack of memory. A refused connection still gives an object
    // that holds the message, so the text is copied before PQfinish frees it.
    if (!db || PQstatus(db) != CONNECTION_OK) {
        error = db ? PQerrorMessage(db) : "out of memory";
        while (!error.empty() && error.back() == '\n')
            error.pop_back();
        PQfinish(db);
        return nullptr;
    }
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection(db));
    // Notices ("relation already exists, skipping") are not worth a line each.
    PQsetNoticeProcessor(
        db, [](void*, const char*) {}, nullptr);
    return connection;
}

PostgresConnection::~PostgresConnection() {
    PQfinish(db_);
}

std::string PostgresConnection::describe() const {
    const char* host = PQhost(db_);
    return std::string("PostgreSQL database ") + PQdb(db_) + " on " +
           (host && *host ? host : "the local socket");
}

// Returns false so that callers can write "|| fail()" or "return fail()".
bool PostgresConnection::fail() {
    error_ = PQerrorMessage(db_);
    while (!error_.empty() && (error_.back() == '\n' || error_.back() == ' '))
        error_.pop_back();
    return false;
}

bool PostgresConnection::runScript(const char* sql) {
    return Result(PQexec(db_, sql)).ok() || fail();
}

bool PostgresConnection::begin(Access access) {
    // PQstatus reports what libpq already knows and does not ask the server, so a lost session
    // shows here after some call has failed on it.
    if (PQstatus(db_) != CONNECTION_OK) {
        PQreset(db_);
        statements_.clear(); // prepared statements live and die with the session
        if (PQstatus(db_) != CONNECTION_OK) return fail();
    }
    // Repeatable read gives a reader one snapshot for all its statements; a writer runs at the
    // database's default isolation.
    return runScript(access == Access::Write ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

// PostgreSQL answers COMMIT in a failed transaction with success although it rolls back, so
// callers must not get here after a failed statement; Transaction::commit() checks that first.
bool PostgresConnection::commit() {
    return runScript("COMMIT");
}

void PostgresConnection::rollback() {
    if (PQtransactionStatus(db_) != PQTRANS_IDLE) Result(PQexec(db_, "ROLLBACK"));
}

bool PostgresConnection::run(const char* sql, std::initializer_list<SqlParam> params, SqlRows* rows) {
    auto found = statements_.find(std::string_view(sql));
    if (found == statements_.end()) {
        // Names count up from "s0", "s1". A name is stored after its prepare succeeds, so a failed
        // one is free for the next try.
        std::string name = "s" + std::to_string(statements_.size());
        if (!Result(PQprepare(db_, name.c_str(), sql, 0, nullptr)).ok()) return fail();
        found = statements_.emplace(sql, name).first;
    }

    // Values travel as text, each its own parameter: the server never reads them as SQL.
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const SqlParam& param : params) {
        if (const int64_t* number = std::get_if<int64_t>(&param))
            texts.push_back(std::to_string(*number));
        else
            texts.emplace_back(std::get<std::string_view>(param));
    }
    // Pointers are taken once texts is complete: a growing vector would move its strings and leave
    // them dangling.
    std::vector<const char*> values;
    for (const std::string& text : texts)
        values.push_back(text.c_str());

    // Null lengths and formats mean null-terminated text, and the last 0 asks for text results, so
    // integers come back as digits.
    Result result(PQexecPrepared(db_, found->second.c_str(), static_cast<int>(values.size()), values.data(),
                                 nullptr, nullptr, 0));
    if (!result.ok()) return fail();
    if (!rows) return true;
    int columns = PQnfields(result.result);
    rows->setColumns(static_cast<size_t>(columns));
    // NULL is tested first because PQgetvalue gives an empty string for it.
    for (int row = 0; row < PQntuples(result.result); ++row)
        for (int column = 0; column < columns; ++column)
            if (PQgetisnull(result.result, row, column))
                rows->addNull();
            else
                rows->add(std::string(PQgetvalue(result.result, row, column),
                                      static_cast<size_t>(PQgetlength(result.result, row, column))));
    return true;
}

} // namespace glimbo::server
