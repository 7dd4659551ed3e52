#pragma once

#include "platform/sqlite/result_set.h"
#include "platform/sqlite/sql_value.h"

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// Running one statement on a connection's handle; worker thread only.
namespace platform::sqlite::detail {

// A prepared statement, finalized when it goes.
class Statement
{
public:
    Statement() = default;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();
    sqlite3_stmt **out() { return &_statement; }
    sqlite3_stmt *get() const { return _statement; }

private:
    sqlite3_stmt *_statement = nullptr;
};

[[noreturn]] void fail(sqlite3 *db, int code, const QString &sql, const SqlArguments &arguments);

// Prepares exactly one statement and binds the arguments to its placeholders, in order.
void prepare(sqlite3 *db, Statement &statement, const QString &sql, const SqlArguments &arguments);

// Runs a SELECT and packs its rows into one result.
ResultSet selectNow(sqlite3 *db, const QString &sql, const SqlArguments &arguments);

// Runs an UPDATE (or any statement without rows) and returns the number of changed rows.
qint64 updateNow(sqlite3 *db, const QString &sql, const SqlArguments &arguments);

} // namespace platform::sqlite::detail
