#include "platform/background.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/sqlite/connection_registry.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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

// The file's bytes reach the disk before anything relies on them.
bool syncFile(QFile &file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

void syncDirectory(const QString &directory)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(directory);
#endif
}

// Writes the bytes to a new temporary file beside target and returns its name.
QString writeTemporary(const QString &target, const QByteArray &bytes)
{
    const QString name =
        QStringLiteral("%1.%2.tmp").arg(target).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw PlatformError(QStringLiteral("Cannot create \"%1\": %2").arg(name, file.errorString()));
    const bool written = file.write(bytes) == bytes.size() && file.flush() && syncFile(file);
    const QString reason = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(name);
        throw PlatformError(QStringLiteral("Cannot write \"%1\": %2").arg(name, reason));
    }
    return name;
}

// Renames source over target in one step, replacing target.
bool replaceFile(const QString &source, const QString &target)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(source).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return ::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
#endif
}

InstallOutcome installNow(const QString &key, const QByteArray &bytes, const QString &probeSql)
{
    InstallOutcome outcome;
    if (detail::hasConnectionOnWorker(key))
        return outcome; // never under an open connection
    const FileState state = inspectNow(key, probeSql);
    if (state != FileState::Missing && state != FileState::Empty && state != FileState::Unusable)
        return outcome;

    const QString temporary = writeTemporary(key, bytes);
    try {
        // A journal left beside the path belongs to the old file: SQLite would play it into the new one.
        for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
            if (QFileInfo::exists(key + suffix))
                platform::files::moveAsideNow(key + suffix);
        }
        bool placed = false;
        if (state == FileState::Empty) {
            placed = replaceFile(temporary, key); // an empty file holds nothing to keep
        } else {
            if (state == FileState::Unusable)
                outcome.keptAsideAs = platform::files::moveAsideNow(key);
            // Never over a file that appeared meanwhile (another copy of the game): that one stays.
            placed = QFile::rename(temporary, key);
            if (!placed && QFileInfo::exists(key)) {
                QFile::remove(temporary);
                return outcome;
            }
        }
        if (!placed)
            throw PlatformError(QStringLiteral("Cannot put \"%1\" in place as \"%2\"").arg(temporary, key));
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    syncDirectory(QFileInfo(key).absolutePath());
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
