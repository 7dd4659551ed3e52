#include "platform/assets.h"

#include "platform/background.h"
#include "platform/errors.h"

#include <QFile>

#include <algorithm>
#include <atomic>

namespace platform::assets {

namespace {
QString &rootPath()
{
    static QString path = QStringLiteral(":/");
    return path;
}

std::atomic<int> readsMade{0};

QByteArray readAt(const QString &path, const QString &key, qint64 size)
{
    readsMade.fetch_add(1, std::memory_order_relaxed);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("The asset \"%1\" cannot be read: %2").arg(key, file.errorString()));
    QByteArray bytes = size < 0 ? file.readAll() : file.read(size);
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(QStringLiteral("The asset \"%1\" cannot be read: %2").arg(key, file.errorString()));
    return bytes;
}

// size < 0: the whole asset.
QCoro::Task<QByteArray> read(QString key, qint64 size)
{
    auto job = [path = rootPath() + key, key, size] { return readAt(path, key, size); };
    co_return co_await runInBackground(fileWorkPool(), std::move(job));
}
} // namespace

AssetReader readerFor(const QString &key)
{
    return [path = rootPath() + key, key](qint64 size) { return readAt(path, key, size); };
}

QCoro::Task<QByteArray> load(QString key)
{
    return read(std::move(key), -1);
}

QCoro::Task<QByteArray> loadStart(QString key, qint64 size)
{
    return read(std::move(key), std::max<qint64>(size, 0));
}

int readsForTesting()
{
    return readsMade.load(std::memory_order_relaxed);
}

void setRoot(const QString &root)
{
    rootPath() = root.endsWith(u'/') ? root : root + u'/';
}

} // namespace platform::assets
