#include "platform/sqlite/seed_install_p.h"

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/sqlite/connection_registry_p.h"
#include "platform/sqlite/short_connection_p.h"
#include "platform/sqlite/statement_p.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace platform::sqlite::detail {

namespace {

FileState classify(int code)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return FileState::Unusable;
    default:
        return FileState::Unknown;
    }
}

} // namespace

FileState inspectNow(const QString &key, const QString &probeSql)
{
    const QFileInfo info(key);
    // A link to nothing can never be opened as it stands; an open would make a file wherever it points.
    if (info.isSymLink() && !info.exists())
        return FileState::Unusable;
    if (!info.exists())
        return FileState::Missing;
    if (!info.isFile())
        return FileState::Unknown;
    if (info.size() == 0)
        return FileState::Empty;

    const ShortConnection db(key, ShortConnection::Access::ReadOnly);
    if (!db.isOpen())
        return FileState::Unknown;
    Statement statement;
    const QByteArray utf8 = probeSql.toUtf8();
    int rc = sqlite3_prepare_v2(db.get(), utf8.constData(), int(utf8.size()), statement.out(), nullptr);
    if (rc != SQLITE_OK)
        return classify(rc);
    if (!statement.get())
        return FileState::Unknown;
    rc = sqlite3_step(statement.get());
    return rc == SQLITE_ROW ? FileState::Usable : rc == SQLITE_DONE ? FileState::Unusable : classify(rc);
}

InstallOutcome installNow(const QString &key, const QByteArray &bytes, FileState state)
{
    InstallOutcome outcome;
    if (hasConnectionOnWorker(key))
        return outcome; // never under an open connection
    if (state != FileState::Missing && state != FileState::Empty && state != FileState::Unusable)
        return outcome;

    // A journal left beside the path belongs to the old file: SQLite would play it into the new one.
    for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        if (QFileInfo::exists(key + suffix))
            platform::files::moveAsideNow(key + suffix);
    }
    if (state == FileState::Empty) {
        platform::files::writeWholeFileNow(key, bytes); // an empty file holds nothing to keep
    } else {
        if (state == FileState::Unusable)
            outcome.keptAsideAs = platform::files::moveAsideNow(key);
        // Never over a file that appeared meanwhile (another copy of the game): that one stays.
        if (!platform::files::writeNewFileNow(key, bytes))
            return outcome;
    }
    outcome.installed = true;
    return outcome;
}

} // namespace platform::sqlite::detail
