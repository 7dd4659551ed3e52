#include "platform/file_system.h"

#include "platform/background.h"
#include "platform/errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

namespace platform::files {

QCoro::Task<bool> exists(const QString &path)
{
    auto job = [path] { return QFileInfo::exists(path); };
    co_return co_await runInBackground(fileWorkPool(), std::move(job));
}

QCoro::Task<void> createDirectories(const QString &path)
{
    auto job = [path] {
        if (!QDir().mkpath(path))
            throw PlatformError(QStringLiteral("Cannot create the directory \"%1\"").arg(path));
    };
    co_await runInBackground(fileWorkPool(), std::move(job));
}

QCoro::Task<std::optional<QByteArray>> readSmallFile(const QString &path)
{
    auto job = [path]() -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > 1 << 20)
            return std::nullopt;
        return file.readAll();
    };
    co_return co_await runInBackground(fileWorkPool(), std::move(job));
}

QCoro::Task<void> writeWholeFile(const QString &path, const QByteArray &bytes)
{
    auto job = [path, bytes] {
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeWholeFileNow(path, bytes);
    };
    co_await runInBackground(fileWorkPool(), std::move(job));
}

namespace {
// One full cycle of temporary file, checked write, flush and rename; the old file survives any failure.
bool writeOnce(const QString &path, const QByteArray &bytes, QString *reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    // QSaveFile::commit() on Qt 6.4 can report success after a short write: check the write ourselves.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *reason = file.errorString();
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}
} // namespace

void writeWholeFileNow(const QString &path, const QByteArray &bytes)
{
    // On Windows the rename fails while another program (a virus scanner, a sync client) holds the target
    // open for a moment; a few short retries ride that out.
#ifdef Q_OS_WIN
    constexpr int attempts = 5;
#else
    constexpr int attempts = 1;
#endif
    QString reason;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (writeOnce(path, bytes, &reason))
            return;
        if (attempt < attempts)
            QThread::msleep(50);
    }
    throw PlatformError(QStringLiteral("Cannot write \"%1\": %2").arg(path, reason));
}

QString moveAsideNow(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = QStringLiteral("%1.broken-%2").arg(path, stamp);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.broken-%2-%3").arg(path, stamp).arg(n);
    if (!QFile::rename(path, target))
        throw PlatformError(QStringLiteral("Cannot move \"%1\" aside to \"%2\"").arg(path, target));
    return target;
}

} // namespace platform::files
