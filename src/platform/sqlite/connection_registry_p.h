#pragma once

#include <QByteArray>
#include <QString>

class QThreadPool;

namespace platform::sqlite {
class Connection;
}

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

// Worker only: the connection under this key, made now when there is none (as open() makes it).
Connection *openOnWorker(const QString &key);

// Worker only: the connection under this key no longer stands for the file at the key (the file was removed),
// so the next open makes a new one. The old one is never closed: a statement sent to it may still be queued.
void retireOnWorker(const QString &key);

// UI thread: open() and isOpen() give this connection for the key from now on.
void rememberConnection(const QString &key, Connection *connection);

} // namespace platform::sqlite::detail
