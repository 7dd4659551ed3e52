#pragma once

#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// File work for the game, off the UI thread. Failures are PlatformErrors.
namespace platform::files {

QCoro::Task<bool> exists(const QString &path);

// Succeeds when the directory exists already.
QCoro::Task<void> createDirectories(const QString &path);

// The whole content of a small file, or none when it is missing or cannot be read.
QCoro::Task<std::optional<QByteArray>> readSmallFile(const QString &path);

// writeWholeFileNow, run on the file work pool; creates the file's directory when missing.
QCoro::Task<void> writeWholeFile(const QString &path, const QByteArray &bytes);

// Replaces the file's content as a whole: the bytes go to a temporary file beside it, which is flushed and
// renamed into place, so the file holds either its old content or all of the new one. Runs where it is
// called: for code that already runs off the UI thread.
void writeWholeFileNow(const QString &path, const QByteArray &bytes);

// Renames a file that cannot be used to a new name beside it ("<name>.broken-<time>[-n]") and returns that
// name. The file is kept, never deleted.
QString moveAsideNow(const QString &path);

} // namespace platform::files
