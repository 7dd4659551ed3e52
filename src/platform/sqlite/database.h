#pragma once

#include "platform/sqlite/result_set.h"
#include "platform/sqlite/sql_value.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <string>

// Our access layer over the SQLite C API. Every statement runs on one background worker thread, in the
// order the statements reach it; the UI thread never waits. <sqlite3.h> stays inside the .cpp files.
namespace platform::sqlite {

// A failure of SQLite: its (extended) result code and message, the SQL and its arguments, all in what().
class DatabaseError : public std::exception
{
public:
    DatabaseError(int code, QString message, QString sql = {}, SqlArguments arguments = {});
    int code() const { return _code; }
    const QString &message() const { return _message; }
    const QString &sql() const { return _sql; }
    const SqlArguments &arguments() const { return _arguments; }
    const char *what() const noexcept override { return _what.c_str(); }

private:
    int _code;
    QString _message;
    QString _sql;
    SqlArguments _arguments;
    std::string _what;
};

// A connection to one database file, shared by the whole process and never closed.
class Connection
{
public:
    virtual ~Connection() = default;
    virtual QString path() const = 0;
    // Positional arguments fill the "?" placeholders in order.
    virtual QCoro::Task<ResultSet> select(const QString &sql, const SqlArguments &arguments = {}) = 0;
    // Returns the number of changed rows.
    virtual QCoro::Task<qint64> update(const QString &sql, const SqlArguments &arguments) = 0;
};

// Makes the SQLite library usable and proves it; repeatable. Throws DatabaseError when it is not.
void initializeDesktop();

// Selects the native implementation as the process-wide default; repeatable.
void useNativeImplementation();

// The one connection for this path: the first successful open makes it (read and write, a missing file and
// its directory created, no version or schema step), later and overlapping opens give the same one, and a
// failed open leaves nothing behind.
QCoro::Task<Connection *> open(const QString &path);

} // namespace platform::sqlite
