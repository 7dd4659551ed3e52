#pragma once

#include <QByteArray>
#include <QString>

// Putting the seed bank in place, on the database worker: what stands at the path is judged first, and only a
// missing, empty or unusable file gives way, and only while no connection holds the path. The working copy's
// one trip (working_copy.h) is the caller; not for use outside platform/sqlite.
namespace platform::sqlite::detail {

// What stands at a database path, seen without keeping a connection and without creating anything.
enum class FileState
{
    Missing,  // no file
    Empty,    // a file of 0 bytes
    Usable,   // a database on which the probe statement gives a row
    Unusable, // holds bytes, but is no database, is damaged, the probe statement gives no row, or a link to nothing
    Unknown,  // cannot be told now (locked, unreadable, a journal to roll back first): best left alone
};

// Worker only. Runs probeSql (one SELECT, no arguments) on a short read-only connection of its own, closed at
// once and never shared, to tell what stands at key.
FileState inspectNow(const QString &key, const QString &probeSql);

struct InstallOutcome
{
    bool installed = false; // the bytes now stand at the path
    QString keptAsideAs;    // where an unusable file that stood there was moved to, if one did
};

// Worker only. Puts bytes in place as the database file at key, where state (what inspectNow found there just
// now) is Missing, Empty or Unusable and this process holds no connection for the key; anything else is left
// as it is. The bytes go to a temporary file in the same directory, which is synced and renamed into place, so
// the path never holds part of them. An unusable file, and a journal left beside the path, are renamed aside
// under a new name, never deleted. Failures are PlatformErrors.
InstallOutcome installNow(const QString &key, const QByteArray &bytes, FileState state);

} // namespace platform::sqlite::detail
