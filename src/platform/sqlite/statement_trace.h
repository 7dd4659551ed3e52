#pragma once

#include <QStringList>

struct sqlite3;

namespace platform::sqlite {

// Tests only: from now on every connection that opens records the SQL text of each statement it runs, exactly
// as SQLite receives it (placeholders unexpanded); takeTracedStatementsForTesting hands over what was recorded
// since the last call.
void traceStatementsForTesting();
QStringList takeTracedStatementsForTesting();

namespace detail {
// Worker only: records db's statements when tracing was asked for.
void traceIfTesting(sqlite3 *db);
} // namespace detail

} // namespace platform::sqlite
