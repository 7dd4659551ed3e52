/*
 * Does the game's file work in two layers: plain functions that block the calling thread, and
 * coroutines that run such work on the file work pool and resume their caller with the result.
 * Both ways of writing a file share writeTemporary for the bytes, then rename the temporary into
 * place and sync the folder, in that order, so the target name never shows half-written content.
 * Failures travel as PlatformError, with a long text naming the path and a short reason. Two
 * atomics shared by all threads serve the tests.
 */
#include "platform/file_system.h"

#include "platform/background.h"
#include "platform/errors.h"
#include "platform/file_system_native.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>

namespace platform::files {

QCoro::Task<bool> exists(QString path)
{
    auto job = [path] { return QFileInfo::exists(path); };
    co_return co_await runInBackground(fileWorkPool(), std::move(job));
}

QCoro::Task<void> createDirectories(QString path)
{
    auto job = [path] { createDirectoriesNow(path); };
    co_await runInBackground(fileWorkPool(), std::move(job));
}

QCoro::Task<std::optional<QByteArray>> readSmallFile(QString path)
{
    auto job = [path]() -> std::optional<QByteArray> {
        QFile file(path);
        // A file above 1 << 20 bytes (1048576, 1 MiB) gives none, just like one that cannot be
        // opened; exactly 1 MiB is still read.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 1 << 20)
            return std::nullopt;
        return file.readAll();
    };
    co_return co_await runInBackground(fileWorkPool(), std::move(job));
}

QCoro::Task<void> writeWholeFile(QString path, QByteArray bytes)
{
    // The directory comes first because the temporary file is created beside the target and could
    // not be opened without it.
    auto job = [path, bytes] {
        createDirectoriesNow(QFileInfo(path).absolutePath());
        writeWholeFileNow(path, bytes);
    };
    co_await runInBackground(fileWorkPool(), std::move(job));
}

namespace {

// The WriteStep that is to fail, as its number. Those start at 0, so -1 matches no step. Atomic
// because pool threads read it while a test may set it.
std::atomic<int> failingStep{-1};
std::atomic<int> wholeFileWrites{0};

bool failsForTesting(WriteStep step)
{
    return failingStep.load(std::memory_order_relaxed) == int(step);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString randomTail()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tail;
    // sizeof counts the string's closing zero, so 63 - 1 = 62 characters remain; bounded(62) gives
    // 0 to 61, never the zero.
    for (int i = 0; i < 6; ++i)
        tail.append(QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]));
    return tail;
}

// A new temporary file beside target, created here and nowhere else, holding all of bytes on the disk.
// Returns its name; throws with the temporary file gone when any step fails.
QString writeTemporary(const QString &target, const QByteArray &bytes)
{
    QFile file;
    // NewOnly refuses a name that exists, so a clash just draws another tail, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(target + temporaryMarker + randomTail());
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!QFileInfo::exists(file.fileName()))
            break; // no clash of names: the folder refuses
    }
    if (!file.isOpen())
        throw PlatformError(
            QStringLiteral("Cannot create a file beside \"%1\": %2").arg(shown(target), file.errorString()),
            file.errorString());

    QString name = file.fileName();
    QString problem;
    if (failsForTesting(WriteStep::Write))
        problem = QStringLiteral("no space left on the device");
    else if (file.write(bytes) != bytes.size() || !file.flush())
        problem = file.errorString();
    // Synced only after a good write and flush: the flush hands QFile's own buffer to the system,
    // and the sync can only cover what the system already has.
    if (problem.isEmpty())
        problem = failsForTesting(WriteStep::SyncFile) ? QStringLiteral("input/output error") : native::syncFile(file);
    file.close();
    // Closing can report an error of its own, which counts as a failed write too.
    if (problem.isEmpty() && file.error() != QFileDevice::NoError)
        problem = file.errorString();
    if (!problem.isEmpty()) {
        QFile::remove(name);
        throw PlatformError(QStringLiteral("Cannot write \"%1\": %2").arg(shown(target), problem), problem);
    }
    return name;
}

void syncFolderOf(const QString &target)
{
    const QString directory = QFileInfo(target).absolutePath();
    const QString problem = failsForTesting(WriteStep::SyncDirectory) ? QStringLiteral("input/output error")
                                                                      : native::syncDirectory(directory);
    if (!problem.isEmpty())
        throw PlatformError(QStringLiteral("Cannot sync the folder \"%1\": %2").arg(shown(directory), problem),
                            problem);
}

// A name beside path that nothing holds yet: "<name>.broken-<time>[-n]".
QString asideName(const QString &path)
{
    // For "save" the first choice is "save.broken-<time>"; if that is taken, the next is
    // "save.broken-<time>-2", then "-3". The separate link test matters because exists() follows
    // links and says false for a dangling one.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = QStringLiteral("%1.broken-%2").arg(path, stamp);
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = QStringLiteral("%1.broken-%2-%3").arg(path, stamp).arg(n);
    return target;
}

} // namespace

void createDirectoriesNow(const QString &path)
{
    QStringList missing;
    // Walks up to the first level that exists, putting each missing one in front. With only /a
    // present, /a/b/c gives the list /a/b, /a/b/c, so parents are made before children. The root
    // is its own parent, which ends the walk.
    for (QString level = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(level);) {
        missing.prepend(level);
        const QString above = QFileInfo(level).path();
        if (above == level)
            break;
        level = above;
    }
    for (const QString &level : std::as_const(missing)) {
        // mkdir also fails when another thread or program made the folder meanwhile; that counts
        // as success.
        if (!QDir().mkdir(level) && !QFileInfo(level).isDir())
            throw PlatformError(QStringLiteral("Cannot create the directory \"%1\"").arg(shown(level)),
                                QStringLiteral("a folder cannot be made there"));
        // Given the new folder's path, this syncs its parent, where the new entry is recorded.
        syncFolderOf(level);
    }
    // Catches a plain file standing at path: it exists, so the walk above found nothing missing.
    if (!QFileInfo(path).isDir())
        throw PlatformError(QStringLiteral("Cannot create the directory \"%1\"").arg(shown(path)),
                            QStringLiteral("a folder cannot be made there"));
}

void writeWholeFileNow(const QString &path, const QByteArray &bytes)
{
    const QString temporary = writeTemporary(path, bytes);
    const QString problem =
        failsForTesting(WriteStep::Rename) ? QStringLiteral("permission denied") : native::replaceFile(temporary, path);
    if (!problem.isEmpty()) {
        QFile::remove(temporary);
        throw PlatformError(QStringLiteral("Cannot put \"%1\" in place: %2").arg(shown(path), problem), problem);
    }
    // If this throws, the new content already stands at path, and the write is not counted.
    syncFolderOf(path);
    wholeFileWrites.fetch_add(1, std::memory_order_relaxed);
}

bool writeNewFileNow(const QString &path, const QByteArray &bytes)
{
    const QString temporary = writeTemporary(path, bytes);
    // This text is used only when a test forces the failure; otherwise renameNoReplace fills in
    // the reason.
    QString problem = QStringLiteral("permission denied");
    const native::Placed placed = failsForTesting(WriteStep::Rename)
                                      ? native::Placed::Failed
                                      : native::renameNoReplace(temporary, path, &problem);
    if (placed != native::Placed::Done) {
        QFile::remove(temporary);
        if (placed == native::Placed::TargetExists)
            return false;
        throw PlatformError(QStringLiteral("Cannot put \"%1\" in place: %2").arg(shown(path), problem), problem);
    }
    syncFolderOf(path);
    return true;
}

QCoro::Task<std::optional<PlatformError>> checkWritable(QString directory)
{
    auto job = [directory]() -> std::optional<PlatformError> {
        // A PlatformError becomes the returned value; any other exception is rethrown to the
        // awaiting coroutine.
        try {
            // A page of bytes, so that a disk with no room left says so here.
            QFile::remove(writeTemporary(QDir(directory).filePath(QStringLiteral("write-check")), QByteArray(4096, 0)));
            return std::nullopt;
        } catch (const PlatformError &error) {
            return error;
        }
    };
    co_return co_await runInBackground(fileWorkPool(), std::move(job));
}

int removeOwnTemporariesNow(const QString &directory)
{
    // Matches at least one character, the marker, then exactly six letters or digits up to the
    // end, the form writeTemporary gives. The marker is escaped because its dot would otherwise
    // match any character. "notes" + marker + "aB3xY9" matches; with a tail of five it does not.
    static const QRegularExpression ours(
        QStringLiteral("^.+%1[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(QString(temporaryMarker))));
    int removed = 0;
    const QFileInfoList entries = QDir(directory).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // A file that cannot be removed is skipped and not counted.
        if (ours.match(entry.fileName()).hasMatch() && QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

QString moveAsideNow(const QString &path)
{
    QString target = asideName(path);
    QString problem;
    // asideName only looked; the name may have been taken since. The rename then refuses rather
    // than overwrites, and problem stays empty, so the message ends without a reason.
    const native::Placed placed = native::renameNoReplace(path, target, &problem);
    if (placed != native::Placed::Done)
        throw PlatformError(QStringLiteral("Cannot move \"%1\" aside to \"%2\"%3")
                                .arg(shown(path), shown(target), problem.isEmpty() ? QString() : u": " + problem));
    return target;
}

QString copyAsideNow(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Cannot read \"%1\": %2").arg(shown(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before an error, so without this check a cut-off copy
    // could be kept as a whole one.
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(QStringLiteral("Cannot read \"%1\": %2").arg(shown(path), file.errorString()));
    QString target = asideName(path);
    // False means that something took the name after asideName looked.
    if (!writeNewFileNow(target, bytes))
        throw PlatformError(QStringLiteral("Cannot keep a copy of \"%1\" as \"%2\"").arg(shown(path), shown(target)));
    return target;
}

int wholeFileWritesForTesting()
{
    return wholeFileWrites.load(std::memory_order_relaxed);
}

void failWriteStepForTesting(std::optional<WriteStep> step)
{
    failingStep.store(step ? int(*step) : -1, std::memory_order_relaxed);
}

} // namespace platform::files
