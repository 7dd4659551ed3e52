#include "platform/sqlite/connection_registry_p.h"

#include "platform/background.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/sqlite/chunk_pool_p.h"
#include "platform/sqlite/connection_registry.h"
#include "platform/sqlite/leftover_journal_p.h"
#include "platform/sqlite/statement_p.h"
#include "platform/sqlite/statement_trace.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

#include <exception>
#include <memory>
#include <utility>

namespace platform::sqlite {

namespace detail {

QThreadPool *worker()
{
    static QThreadPool *queue = platform::makeSerialQueue();
    return queue;
}

QString keyFor(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QByteArray nativeName(const QString &key)
{
    return QDir::toNativeSeparators(key).toUtf8();
}

namespace {
// Worker only: the connections by key, so that nothing is ever put in place under one of them. Connections
// stay open for the life of the process, so this map is never destroyed.
QHash<QString, Connection *> &workerConnections()
{
    static auto *connections = new QHash<QString, Connection *>;
    return *connections;
}
} // namespace

bool hasConnectionOnWorker(const QString &key)
{
    return workerConnections().contains(key);
}

void retireOnWorker(const QString &key)
{
    // Kept reachable for the life of the process, as every connection is.
    static auto *retired = new QList<Connection *>;
    if (Connection *connection = workerConnections().take(key))
        retired->append(connection);
}

} // namespace detail

using detail::keyFor;
using detail::worker;

Connection::Connection(QString path, sqlite3 *db) : _path(std::move(path)), _db(db)
{}

// Not coroutines themselves: the text and the arguments are copied into the job at once, and the job is
// queued before the call returns, so statements run in the order of the calls. (Written inside a co_await,
// the job's captures would be destroyed twice by GCC 12.)
QCoro::Task<ResultSet> Connection::select(const QString &sql, const SqlArguments &arguments)
{
    return runInBackground(worker(), [db = _db, sql, arguments] { return detail::selectNow(db, sql, arguments); });
}

QCoro::Task<qint64> Connection::update(const QString &sql, const SqlArguments &arguments)
{
    return runInBackground(worker(), [db = _db, sql, arguments] { return detail::updateNow(db, sql, arguments); });
}

Connection *detail::openOnWorker(const QString &key)
{
    if (Connection *existing = detail::workerConnections().value(key))
        return existing;
    if (key.isEmpty())
        throw DatabaseError(SQLITE_CANTOPEN, QStringLiteral("No database path was given"));
    const QString directory = QFileInfo(key).absolutePath();
    try {
        platform::files::createDirectoriesNow(directory);
    } catch (const PlatformError &error) {
        throw DatabaseError(SQLITE_CANTOPEN, error.text() + QStringLiteral(" for the database"));
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(detail::nativeName(key).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db); // a failed open keeps nothing
        throw DatabaseError(code, QStringLiteral("%1: \"%2\"").arg(message, key));
    }
    sqlite3_extended_result_codes(db, 1);
    detail::traceIfTesting(db);
    sqlite3_busy_timeout(db, detail::lockWaitMs);
    // A commit in the rollback journal's mode removes the journal; EXTRA also syncs the folder after that, so a
    // power cut right after an answer was stored cannot bring the journal back and roll the answer back. A
    // setting of the connection, not of the file.
    sqlite3_exec(db, "PRAGMA synchronous = EXTRA", nullptr, nullptr, nullptr);
    detail::removeLeftoverJournal(db, key);
    detail::expectResultsFrom(QFileInfo(key).size());
    auto *connection = new Connection(key, db);
    detail::workerConnections().insert(key, connection);
    return connection;
}

namespace {

// UI thread only: the connections made so far, and the opens under way, by key.
QHash<QString, Connection *> &connections()
{
    static auto *map = new QHash<QString, Connection *>;
    return *map;
}

// An open under way: every open of the same path meanwhile awaits the same outcome.
using PendingOpen = QFuture<Outcome<Connection *>>;

QHash<QString, std::shared_ptr<PendingOpen>> &pendingOpens()
{
    static auto *map = new QHash<QString, std::shared_ptr<PendingOpen>>;
    return *map;
}

QCoro::Task<Connection *> openByKey(QString key)
{
    for (;;) {
        if (Connection *connection = connections().value(key))
            co_return connection;

        // Opens of one path go one after another: a later one waits for the one under way and takes its
        // connection, or, when that one failed, tries again by itself.
        std::shared_ptr<PendingOpen> pending = pendingOpens().value(key);
        const bool mine = !pending;
        if (mine) {
            pending =
                std::make_shared<PendingOpen>(startInBackground(worker(), [key] { return detail::openOnWorker(key); }));
            pendingOpens().insert(key, pending);
        }
        Outcome<Connection *> outcome = co_await *pending;
        if (pendingOpens().value(key) == pending)
            pendingOpens().remove(key);
        if (outcome.value) {
            connections().insert(key, *outcome.value);
            co_return *outcome.value;
        }
        if (mine)
            outcome.take(); // rethrows the failure of our own open
    }
}

} // namespace

void initializeDesktop()
{
    const int rc = sqlite3_initialize();
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, QStringLiteral("SQLite cannot be initialised"));
    // The library we run with must be at least the one we were built against: the calls we make exist there.
    if (sqlite3_libversion_number() < SQLITE_VERSION_NUMBER) {
        throw DatabaseError(SQLITE_ERROR,
                            QStringLiteral("SQLite %1 is older than %2, which the game needs")
                                .arg(QString::fromUtf8(sqlite3_libversion()), QStringLiteral(SQLITE_VERSION)));
    }
}

void useNativeImplementation()
{
    // SQLite is the only implementation there is: selecting it again changes nothing and says nothing.
}

void detail::rememberConnection(const QString &key, Connection *connection)
{
    connections().insert(key, connection);
}

bool isOpen(const QString &path)
{
    return connections().contains(keyFor(path));
}

QCoro::Task<Connection *> open(const QString &path)
{
    return openByKey(keyFor(path));
}

QCoro::Task<void> closeInFolderForTesting(const QString &folder)
{
    const QString prefix = keyFor(folder) + u'/';
    connections().removeIf([&prefix](const auto &entry) { return entry.key().startsWith(prefix); });
    auto closeAll = [prefix] {
        QHash<QString, Connection *> &open = detail::workerConnections();
        for (auto it = open.begin(); it != open.end();) {
            if (it.key().startsWith(prefix)) {
                sqlite3_close_v2(it.value()->_db);
                delete it.value();
                it = open.erase(it);
            } else {
                ++it;
            }
        }
    };
    co_await runInBackground(worker(), std::move(closeAll));
}

} // namespace platform::sqlite
