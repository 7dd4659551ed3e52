#include "platform/background.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/sqlite/connection_registry.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"

#include <QFileInfo>

#include <sqlite3.h>

// Putting the seed bank in place: what stands at the path is judged first, and only a missing, empty or
// unusable file gives way, and only while no connection holds the path.
namespace platform::sqlite {

using detail::keyFor;
using detail::nativeName;
using detail::Statement;
using detail::worker;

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

FileState inspectNow(const QString &key, const QString &probeSql)
{
    const QFileInfo info(key);
    if (!info.exists())
        return FileState::Missing;
    if (!info.isFile())
        return FileState::Unknown;
    if (info.size() == 0)
        return FileState::Empty;

    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(nativeName(key).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return FileState::Unknown;
    }
    sqlite3_extended_result_codes(db, 1);
    FileState state = FileState::Unknown;
    {
        Statement statement;
        const QByteArray utf8 = probeSql.toUtf8();
        rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), statement.out(), nullptr);
        if (rc != SQLITE_OK) {
            state = classify(rc);
        } else if (statement.get()) {
            rc = sqlite3_step(statement.get());
            state = rc == SQLITE_ROW ? FileState::Usable : rc == SQLITE_DONE ? FileState::Unusable : classify(rc);
        }
    }
    sqlite3_close_v2(db);
    return state;
}

InstallOutcome installNow(const QString &key, const QByteArray &bytes, const QString &probeSql)
{
    InstallOutcome outcome;
    if (detail::hasConnectionOnWorker(key))
        return outcome; // never under an open connection
    const FileState state = inspectNow(key, probeSql);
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

} // namespace

QCoro::Task<FileState> inspect(const QString &path, const QString &probeSql)
{
    return runInBackground(worker(), [key = keyFor(path), probeSql] { return inspectNow(key, probeSql); });
}

QCoro::Task<InstallOutcome> installFile(const QString &path, const QByteArray &bytes, const QString &probeSql)
{
    return runInBackground(worker(),
                           [key = keyFor(path), bytes, probeSql] { return installNow(key, bytes, probeSql); });
}

} // namespace platform::sqlite
