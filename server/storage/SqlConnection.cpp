/*
 * Reads result cells in the type the caller wants and runs transactions over any SqlConnection. A
 * Transaction begins in its constructor, turns ok_ off at the first failure and rolls back in its
 * destructor unless finished_ is set.
 */
#include "server/storage/SqlConnection.h"

#include "engine/base/Log.h"

#include <charconv>

namespace glimbo::server {

int64_t SqlRows::integer(size_t row, size_t column) const {
    const Cell& value = cell(row, column);
    // Text such as "42" is parsed to 42; text that does not start with a number, or is out of
    // range, leaves the 0.
    int64_t number = value.integer;
    if (value.kind == Cell::Kind::Text)
        std::from_chars(value.text.data(), value.text.data() + value.text.size(), number);
    return number;
}

std::string SqlRows::text(size_t row, size_t column) const {
    const Cell& value = cell(row, column);
    return value.kind == Cell::Kind::Integer ? std::to_string(value.integer) : value.text;
}

bool SqlRows::isNull(size_t row, size_t column) const {
    return cell(row, column).kind == Cell::Kind::Null;
}

// A transaction that never began counts as finished, so the destructor has nothing to roll back.
Transaction::Transaction(SqlConnection& db, SqlConnection::Access access)
    : db_(db), ok_(db.begin(access)), finished_(!ok_) {
    if (!ok_) GLIMBO_WARN("storage: cannot begin a transaction: %s", db_.lastError().c_str());
}

Transaction::~Transaction() {
    if (!finished_) db_.rollback();
}

SqlRows Transaction::run(const char* sql, std::initializer_list<SqlParam> params) {
    SqlRows rows;
    if (ok_ && !db_.run(sql, params, &rows)) {
        GLIMBO_WARN("storage: %s", db_.lastError().c_str());
        ok_ = false;
    }
    return rows;
}

void Transaction::runScript(const char* sql) {
    if (ok_ && !db_.runScript(sql)) {
        GLIMBO_WARN("storage: %s", db_.lastError().c_str());
        ok_ = false;
    }
}

bool Transaction::commit() {
    if (!ok_) return false;
    // Set before the attempt, since a failed commit is rolled back right here.
    finished_ = true;
    if (db_.commit()) return true;
    GLIMBO_WARN("storage: cannot commit: %s", db_.lastError().c_str());
    db_.rollback();
    return ok_ = false;
}

} // namespace glimbo::server
