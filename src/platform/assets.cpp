#include "platform/assets.h"

#include "platform/background.h"
#include "platform/errors.h"

#include <QFile>

namespace platform::assets {

namespace {
QString &rootPath()
{
    static QString path = QStringLiteral(":/");
    return path;
}
} // namespace

QCoro::Task<QByteArray> load(QString key)
{
    const QString path = rootPath() + key;
    auto job = [path, key] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw PlatformError(QStringLiteral("The asset \"%1\" cannot be read: %2").arg(key, file.errorString()));
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw PlatformError(QStringLiteral("The asset \"%1\" cannot be read: %2").arg(key, file.errorString()));
        return bytes;
    };
    co_return co_await runInBackground(fileWorkPool(), std::move(job));
}

void setRoot(const QString &root)
{
    rootPath() = root.endsWith(u'/') ? root : root + u'/';
}

} // namespace platform::assets
