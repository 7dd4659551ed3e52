#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QLatin1StringView>
#include <QString>

#include <optional>

#include "platform/errors.h"

// File work for the game, off the UI thread. Failures are PlatformErrors.
namespace platform::files {

QCoro::Task<bool> exists(QString path);

// createDirectoriesNow, run on the file work pool.
QCoro::Task<void> createDirectories(QString path);

// Creates the directory and every missing one above it; each directory made is synced into its parent, so that
// a power cut after the first run cannot lose the folder with everything in it. Succeeds when the directory
// exists already; throws when a level cannot be made or synced. Runs where it is called.
void createDirectoriesNow(const QString &path);

// The whole content of a small file, or none when it is missing or cannot be read.
QCoro::Task<std::optional<QByteArray>> readSmallFile(QString path);

// writeWholeFileNow, run on the file work pool; creates the file's directory when missing.
QCoro::Task<void> writeWholeFile(QString path, QByteArray bytes);

// Every file the game writes goes through one routine: the bytes go to a new temporary file beside the target
// ("<name>.brainvale-tmp-XXXXXX"), every write is checked, the file is synced and closed, renamed into place
// in one step (never by copying), and the folder is synced. A failure before the rename removes the temporary
// file and leaves whatever stood at the path as it was. Both run where they are called: for code that already
// runs off the UI thread.

// Replaces the file's content as a whole.
void writeWholeFileNow(const QString &path, const QByteArray &bytes);

// Puts a new file at the path, but never over a file that stands there: then nothing is written and the result
// is false.
bool writeNewFileNow(const QString &path, const QByteArray &bytes);

// Whether a file can be written and synced in the directory now: no value when it can, else what went wrong.
// The file it writes is one of the game's own temporaries and goes at once.
QCoro::Task<std::optional<PlatformError>> checkWritable(QString directory);

// What marks the game's own temporary files; a name ends in it and six letters or digits.
inline constexpr QLatin1StringView temporaryMarker(".brainvale-tmp-");

// Removes the game's own temporary files in the directory, left there by a run that ended half-way through a
// write, and nothing else. Returns how many went.
int removeOwnTemporariesNow(const QString &directory);

// Renames a file that cannot be used to a new name beside it ("<name>.broken-<time>[-n]") and returns that
// name. The file is kept, never deleted, and never copied: the rename happens in one step or fails.
QString moveAsideNow(const QString &path);

// Keeps a copy of the file beside it under a new name ("<name>.broken-<time>[-n]") and returns that name; the
// file itself stays.
QString copyAsideNow(const QString &path);

// Tests only: makes the given step of the next writes fail, as a full or failing disk would; none restores.
enum class WriteStep
{
    Write,
    SyncFile,
    Rename,
    SyncDirectory,
};
void failWriteStepForTesting(std::optional<WriteStep> step);

// Tests only: how many times writeWholeFileNow has put a file in place in this process.
int wholeFileWritesForTesting();

} // namespace platform::files
