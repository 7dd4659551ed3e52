#include "platform/single_instance.h"

#include "platform/console.h"
#include "product_info.h"

#include <QCoroLocalSocket>
#include <QCoroTimer>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <chrono>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace std::chrono_literals;

namespace platform {

namespace {

const QByteArray raiseRequest = QByteArrayLiteral("raise\n");

// The holder of the lock may still be starting, or its event loop busy for a moment: keep asking this long.
constexpr auto answerWait = 3s;
constexpr auto connectTimeout = 500ms;
constexpr auto retryPause = 100ms;

QString currentUser()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERDOMAIN") + u'\\' + qEnvironmentVariable("USERNAME");
#else
    return QString::number(::getuid());
#endif
}

QString normalisedFolder(const QString &dataFolder)
{
    const QString path = QDir::cleanPath(QDir(dataFolder).absolutePath());
#ifdef Q_OS_WIN
    return path.toLower(); // one folder, however its name is spelled
#else
    return path;
#endif
}

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent)
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFileName()
{
    return QStringLiteral("brainvale.lock");
}

QString SingleInstance::serverName(const QString &dataFolder)
{
    const QByteArray key = (currentUser() + u'\n' + normalisedFolder(dataFolder)).toUtf8();
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
    const QString name = QString::fromUtf8(product::productName).toLower().remove(u' ') + u'-' + hash;
#ifndef Q_OS_WIN
    // The user's own runtime folder, where there is one, rather than the shared temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QDir(runtime).exists())
        return runtime + u'/' + name;
#endif
    return name;
}

QCoro::Task<SingleInstance::Claim> SingleInstance::claim(QString dataFolder)
{
    _lock = std::make_unique<QLockFile>(QDir(dataFolder).filePath(lockFileName()));
    // The lock lasts as long as the game runs; only a dead holder makes it stale, never its age.
    _lock->setStaleLockTime(0);
    const QString name = serverName(dataFolder);

    const auto deadline = std::chrono::steady_clock::now() + answerWait;
    for (;;) {
        if (_lock->tryLock(0)) {
            _listen(name);
            co_return Claim::Owner;
        }
        if (_lock->error() != QLockFile::LockFailedError) {
            _lock.reset();
            co_return Claim::LockFailed;
        }
        QLocalSocket socket;
        if (co_await qCoro(socket).connectToServer(name, QIODevice::ReadWrite, connectTimeout)) {
            socket.write(raiseRequest);
            const bool written = (co_await qCoro(socket).waitForBytesWritten(connectTimeout)).has_value();
            socket.disconnectFromServer();
            if (written) {
                _lock.reset();
                co_return Claim::HandedOver;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        co_await QCoro::sleepFor(retryPause);
    }
    _lock.reset();
    co_return Claim::Unreachable;
}

void SingleInstance::_listen(const QString &name)
{
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, &SingleInstance::_accept);
    if (_server->listen(name))
        return;
    // We hold the lock, so a socket of that name was left behind by a copy that died.
    QLocalServer::removeServer(name);
    if (!_server->listen(name))
        console::writeLine(QStringLiteral("Later starts cannot reach this copy of the game: ") +
                           _server->errorString());
}

void SingleInstance::_accept()
{
    while (QLocalSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->canReadLine() && socket->readLine() == raiseRequest)
                Q_EMIT activationRequested();
        });
    }
}

} // namespace platform
