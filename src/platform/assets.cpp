/*
 * Reads whole assets from a configurable root, either directly on the caller's thread or through
 * the file pool. Both ways use the same job, whose path is fixed when it is made, so a later
 * setRoot leaves it unchanged.
 */
#include "platform/assets.h"

#include "platform/background.h"
#include "platform/errors.h"

#include <QFile>

#include <atomic>

namespace platform::assets {

namespace {
QString &rootPath()
{
    static QString path = QStringLiteral(":/");
    return path;
}

std::atomic<int> readsMade{0};

QByteArray readAt(const QString &path, const QString &key)
{
    // Counted before opening, so failed reads count too.
    readsMade.fetch_add(1, std::memory_order_relaxed);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("The asset \"%1\" cannot be read: %2").arg(key, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll can return partial bytes without signalling failure, hence this check.
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(QStringLiteral("The asset \"%1\" cannot be read: %2").arg(key, file.errorString()));
    return bytes;
}

} // namespace

AssetReader readerFor(const QString &key)
{
    return [path = rootPath() + key, key] { return readAt(path, key); };
}

QCoro::Task<QByteArray> load(QString key)
{
    AssetReader job = readerFor(key); // named: GCC 12 destroys the captures of a lambda inside a co_await twice
    co_return co_await runInBackground(fileWorkPool(), std::move(job));
}

int readsForTesting()
{
    return readsMade.load(std::memory_order_relaxed);
}

void setRoot(const QString &root)
{
    // Keys are appended directly, so the root must end in a slash.
    rootPath() = root.endsWith(u'/') ? root : root + u'/';
}

} // namespace platform::assets
