/*
 * Opens one SQLite handle for the object's lifetime and keeps a failed open as a code to check
 * instead of throwing.
 */
#include "platform/sqlite/short_connection_p.h"

#include "platform/sqlite/connection_registry_p.h"
#include "platform/sqlite/statement_trace.h"

#include <sqlite3.h>

namespace platform::sqlite::detail {

ShortConnection::ShortConnection(const QString &key, Access access)
{
    const int flags = (access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    _openCode = sqlite3_open_v2(nativeName(key).constData(), &_db, flags, nullptr);
    if (!isOpen())
        return;
    sqlite3_extended_result_codes(_db, 1);
    traceIfTesting(_db);
    sqlite3_busy_timeout(_db, lockWaitMs);
}

ShortConnection::~ShortConnection()
{
    // A failed open can leave a handle too; a null one is ignored here.
    sqlite3_close_v2(_db);
}

} // namespace platform::sqlite::detail
