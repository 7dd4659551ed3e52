#pragma once

#include <QByteArray>
#include <QString>

class QThreadPool;

// What the access layer's parts share about connections; not for use outside platform/sqlite.
namespace platform::sqlite::detail {

// The one thread that runs every SQLite call of the game, in the order the calls reach it. Started on first
// use, never stopped: the connections stay open until the process ends.
QThreadPool *worker();

// How long a statement waits for a lock that another copy of the game holds for a moment, instead of failing
// at once as busy.
constexpr int lockWaitMs = 2000;

// The key under which a path's connection is kept: two spellings of one file give one connection.
QString keyFor(const QString &path);

// The key as SQLite's open calls want it.
QByteArray nativeName(const QString &key);

// Worker only: whether a connection has been opened under this key.
bool hasConnectionOnWorker(const QString &key);

} // namespace platform::sqlite::detail
