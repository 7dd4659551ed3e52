#pragma once

#include "platform/sqlite/database_error.h"
#include "platform/sqlite/result_set.h"
#include "platform/sqlite/sql_value.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

struct sqlite3;

// Our access layer over the SQLite C API. Every statement runs on one background worker thread, in the
// order the statements reach it; the UI thread never waits. <sqlite3.h> stays inside the .cpp files.
namespace platform::sqlite {

// A connection to one database file, shared by the whole process and never closed.
class Connection
{
public:
    Connection(QString path, sqlite3 *db);
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString path() const { return _path; }
    // Positional arguments fill the "?" placeholders in order.
    QCoro::Task<ResultSet> select(const QString &sql, const SqlArguments &arguments = {});
    // Returns the number of changed rows.
    QCoro::Task<qint64> update(const QString &sql, const SqlArguments &arguments);

private:
    const QString _path;
    sqlite3 *const _db; // used on the worker only; never closed
};

// Makes the SQLite library usable and proves it; repeatable. Throws DatabaseError when it is not.
void initializeDesktop();

// Selects the native implementation as the process-wide default; repeatable.
void useNativeImplementation();

// The one connection for this path: the first successful open makes it (read and write, a missing file and
// its directory created, no version or schema step), later and overlapping opens give the same one, and a
// failed open leaves nothing behind.
QCoro::Task<Connection *> open(const QString &path);

// Whether this process holds the connection for this path already. UI thread.
bool isOpen(const QString &path);

// What stands at a database path, seen without keeping a connection and without creating anything.
enum class FileState
{
    Missing,  // no file
    Empty,    // a file of 0 bytes
    Usable,   // a database on which the probe statement gives a row
    Unusable, // holds bytes, but is no database, is damaged, or the probe statement gives no row
    Unknown,  // cannot be told now (locked, unreadable, a journal to roll back first): best left alone
};

// Runs probeSql (one SELECT, no arguments) on a short read-only connection of its own, closed at once and
// never shared, to tell what stands at path. Runs on the database worker, in order with the statements.
QCoro::Task<FileState> inspect(const QString &path, const QString &probeSql);

struct InstallOutcome
{
    bool installed = false; // the bytes now stand at the path
    QString keptAsideAs;    // where an unusable file that stood there was moved to, if one did
};

// Puts bytes in place as the database file at path, but only while this process holds no connection for
// the path and only when what stands there (judged again on the worker, with probeSql) is Missing, Empty or
// Unusable; anything else is left as it is. The bytes go to a temporary file in the same directory, which
// is synced and renamed into place, so the path never holds part of them. An unusable file, and a journal
// left beside the path, are renamed aside under a new name, never deleted. Failures are PlatformErrors.
QCoro::Task<InstallOutcome> installFile(const QString &path, const QByteArray &bytes, const QString &probeSql);

} // namespace platform::sqlite
