// One connection to a database, used by one thread at a time: the small surface the storage needs of
// SQLite and PostgreSQL alike. Statements are written once, with $1, $2, ... for their parameters, and
// every one that takes a value is prepared on first use and kept for the connection's life; values
// never become part of a statement's text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace glimbo::server {

using SqlParam = std::variant<int64_t, std::string_view>;

// The rows a statement returned. A cell reads as an integer or as text whatever the driver gave
// (PostgreSQL gives text); NULL reads as 0 or "".
class SqlRows {
public:
    struct Cell {
        enum class Kind { Null, Integer, Text } kind = Kind::Null;
        int64_t integer = 0;
        std::string text;
    };

    size_t size() const { return columns_ ? cells_.size() / columns_ : 0; }
    bool empty() const { return size() == 0; }
    int64_t integer(size_t row, size_t column) const;
    std::string text(size_t row, size_t column) const;
    bool isNull(size_t row, size_t column) const;

    // For the drivers: a row is `columns` cells added one after another.
    void setColumns(size_t columns) { columns_ = columns; }
    void addNull() { cells_.emplace_back(); }
    void add(int64_t integer) { cells_.push_back({Cell::Kind::Integer, integer, {}}); }
    void add(std::string text) { cells_.push_back({Cell::Kind::Text, 0, std::move(text)}); }

private:
    const Cell& cell(size_t row, size_t column) const { return cells_[row * columns_ + column]; }

    size_t columns_ = 0;
    std::vector<Cell> cells_;
};

class SqlConnection {
public:
    enum class Dialect { Sqlite, Postgres };
    // A read sees one consistent moment; a write holds the database's write lock where it has one.
    enum class Access { Read, Write };

    virtual ~SqlConnection() = default;

    virtual Dialect dialect() const = 0;
    // Runs a fixed script of statements that take no values (the schema).
    virtual bool runScript(const char* sql) = 0;
    virtual bool begin(Access access) = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    // Runs one statement with its parameters; its rows go to `rows` when given.
    virtual bool run(const char* sql, std::initializer_list<SqlParam> params, SqlRows* rows) = 0;
    // What went wrong last, for the log.
    virtual std::string lastError() const = 0;
};

// A transaction that rolls back unless committed. After a statement fails the later ones are
// skipped and commit() reports the failure, so a sequence of statements reads without a check
// after each.
class Transaction {
public:
    Transaction(SqlConnection& db, SqlConnection::Access access);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    SqlRows run(const char* sql, std::initializer_list<SqlParam> params = {});
    void runScript(const char* sql);
    bool ok() const { return ok_; }
    // True when every statement ran and the commit took.
    bool commit();

private:
    SqlConnection& db_;
    bool ok_;
    bool finished_;
};

} // namespace glimbo::server
