#include "platform/sqlite/leftover_journal_p.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace platform::sqlite::detail {

void removeLeftoverJournal(sqlite3 *db, const QString &key)
{
    const QString journal = key + QStringLiteral("-journal");
    if (!QFileInfo::exists(journal))
        return;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return; // not a database, or busy: the file's first statement tells
    if (QFileInfo::exists(journal))
        QFile::remove(journal);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); // nothing was written: no journal is made
}

} // namespace platform::sqlite::detail
