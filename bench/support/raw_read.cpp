/*
 * Times one SQL statement from opening the connection to its last row, and counts the page faults
 * over the same stretch. Both readings start before the open, so its cost is included.
 */
#include "support/raw_read.h"

#include "support/generated_bank.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace benchsupport {

long minorPageFaults()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
#else
    return 0;
#endif
}

RawRead rawRead(const QByteArray &file, const char *sql, const char *pattern)
{
    const long faults = minorPageFaults();
    QElapsedTimer clock;
    clock.start();
    sqlite3 *db = nullptr;
    check(sqlite3_open(file.constData(), &db), db, "open");
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db, sql);
    if (pattern)
        sqlite3_bind_text(statement, 1, pattern, -1, SQLITE_STATIC);
    quint64 checksum = 0;
    const int columns = sqlite3_column_count(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // Text adds its length and first byte; an empty text still has its terminating zero to
        // read. Other types go through the integer read, where NULL gives 0.
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                checksum += quint64(sqlite3_column_bytes(statement, c)) + *sqlite3_column_text(statement, c);
            else
                checksum += quint64(sqlite3_column_int64(statement, c));
        }
    }
    // The loop ends on any code but SQLITE_ROW; check passes SQLITE_DONE and ends the process on
    // an error.
    check(rc, db, "step");
    // Taken before the clean-up, which stays out of both figures.
    const RawRead result{double(clock.nsecsElapsed()) / 1e6, minorPageFaults() - faults};
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // Keeps the reads from being optimised away.
    if (checksum == 42)
        std::fputs(" ", stdout);
    return result;
}

} // namespace benchsupport
