#pragma once

#include <QString>

struct sqlite3;

namespace platform::sqlite::detail {

// Worker only, right after the first open of a path in this run. A crash can leave a "-journal" beside the
// file: SQLite rolls a live one back at the first read by itself, but one whose header is zeroed it ignores and
// leaves lying until the next write. With the file locked against every writer (BEGIN IMMEDIATE, which also
// rolls a live journal back), no connection can be writing, so a journal still there is such a leftover and
// goes. When the lock cannot be had (another copy of the game is writing), nothing is touched.
void removeLeftoverJournal(sqlite3 *db, const QString &key);

} // namespace platform::sqlite::detail
