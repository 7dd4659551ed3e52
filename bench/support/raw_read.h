#pragma once

// The floor the game's listings are measured against: SQLite's C API reading the same rows on a plainly
// opened connection, every column of every row, keeping none.

#include <QByteArray>

namespace benchsupport {

struct RawRead
{
    double ms;   // from the open to the last row in hand
    long faults; // the process's minor page faults meanwhile
};

// Opens file as a plain program does, runs sql (pattern bound to its one parameter when given), reads every
// column of every row and closes the connection again.
RawRead rawRead(const QByteArray &file, const char *sql, const char *pattern = nullptr);

// The minor page faults of the whole process so far (every thread's); 0 where the system does not count them.
long minorPageFaults();

} // namespace benchsupport
