#pragma once

#include "platform/sqlite/database_error.h"
#include "platform/sqlite/result_set.h"
#include "platform/sqlite/sql_value.h"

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
    friend QCoro::Task<void> closeInFolderForTesting(const QString &folder);

    const QString _path;
    sqlite3 *const _db; // used on the worker only; closed by tests alone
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

// Tests: closes the connections to every file in this folder and below, once what was sent to them has run,
// so that the folder can be removed (Windows removes no file that is open). A later open opens anew. UI thread.
QCoro::Task<void> closeInFolderForTesting(const QString &folder);

} // namespace platform::sqlite
