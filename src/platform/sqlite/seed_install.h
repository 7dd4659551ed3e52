#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// Putting the seed bank in place: what stands at the path is judged first, and only a missing, empty or
// unusable file gives way, and only while no connection holds the path.
namespace platform::sqlite {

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
