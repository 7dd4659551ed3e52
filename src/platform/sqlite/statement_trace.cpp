/*
 * Once the flag is set, handles passed to traceIfTesting get a callback that appends each
 * statement's SQL to one process-wide list under a mutex; taking the list empties it.
 */
#include "platform/sqlite/statement_trace.h"

#include <QMutex>

#include <sqlite3.h>

#include <atomic>
#include <utility>

namespace platform::sqlite {

namespace {
std::atomic<bool> tracing = false;

struct Trace
{
    QMutex mutex;
    QStringList statements;
};

Trace &trace()
{
    static auto *recorded = new Trace; // read by tests until the process ends
    return *recorded;
}

int record(unsigned type, void *, void *, void *sql)
{
    // For this event the last argument is the SQL text, which is copied before SQLite goes on.
    if (type == SQLITE_TRACE_STMT) {
        const QString text = QString::fromUtf8(static_cast<const char *>(sql));
        const QMutexLocker lock(&trace().mutex);
        trace().statements << text;
    }
    return 0;
}
} // namespace

void traceStatementsForTesting()
{
    tracing = true;
}

QStringList takeTracedStatementsForTesting()
{
    const QMutexLocker lock(&trace().mutex);
    return std::exchange(trace().statements, {});
}

namespace detail {
void traceIfTesting(sqlite3 *db)
{
    // A connection opened before the flag was set stays untraced.
    if (tracing)
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &record, nullptr);
}
} // namespace detail

} // namespace platform::sqlite
