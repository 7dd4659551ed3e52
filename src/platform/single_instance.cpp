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
// The holder's reply: only a reply proves that it runs, since the system takes a connection and buffers a
// request even for a process that is stopped or hung.
const QByteArray raisedReply = QByteArrayLiteral("raised\n");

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
    QString path = QDir::cleanPath(QDir(dataFolder).absolutePath());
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
    QString name = QString::fromUtf8(product::productName).toLower().remove(u' ') + u'-' + hash;
#ifndef Q_OS_WIN
    // The user's own runtime folder, where there is one, rather than the shared temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QDir(runtime).exists())
        return runtime + u'/' + name;
#endif
    return name;
}

QString SingleInstance::standInLockPath(const QString &serverName)
{
    const QString file = serverName + QStringLiteral(".lock");
    return QDir::isAbsolutePath(file) ? file : QDir(QDir::tempPath()).filePath(file);
}

QCoro::Task<SingleInstance::Claim> SingleInstance::claim(QString dataFolder, std::chrono::milliseconds answerWait)
{
    const QString name = serverName(dataFolder);
    switch (_lock.take(QDir(dataFolder).filePath(lockFileName()))) {
    case FolderLock::Outcome::Taken:
        _listen(name);
        co_return Claim::Owner;
    case FolderLock::Outcome::Failed:
        // No lock can be had in the folder (a read-only, full or failing disk, a link where the lock file goes).
        // A lock file of Qt's in the user's own runtime or temporary folder stands in for it: of two starts at
        // the same instant one takes it and the other asks that one to come to the front. Qt tells a lock
        // that a copy which died left behind by its process id.
        _lockProblem = _lock.problem();
        _standIn = std::make_unique<QLockFile>(standInLockPath(name));
        _standIn->setStaleLockTime(0);
        if (_standIn->tryLock(0)) {
            _listen(name);
            co_return Claim::Owner;
        }
        if (_standIn->error() == QLockFile::LockFailedError) {
            if (co_await _askToComeForward(name, answerWait))
                co_return Claim::HandedOver;
            co_return Claim::Unreachable;
        }
        // Not even that: a copy that runs here answers all the same; otherwise this copy plays unlocked.
        _standIn.reset();
        if (co_await _askToComeForward(name, std::min<std::chrono::milliseconds>(answerWait, 500ms)))
            co_return Claim::HandedOver;
        _listen(name);
        co_return Claim::Owner;
    case FolderLock::Outcome::HeldElsewhere:
        break;
    }
    // A running process holds the lock: it is asked to come to the front until it answers or the time is up.
    if (co_await _askToComeForward(name, answerWait))
        co_return Claim::HandedOver;
    co_return Claim::Unreachable;
}

QCoro::Task<bool> SingleInstance::_askToComeForward(QString name, std::chrono::milliseconds answerWait)
{
    const auto deadline = std::chrono::steady_clock::now() + answerWait;
    const auto left = [deadline] {
        return std::max(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
            std::chrono::milliseconds(1));
    };
    for (;;) {
        QLocalSocket socket;
        // A local connection is made or refused at once, and QCoro's wait would sit out its whole time on a
        // refusal: it is awaited only while it is under way.
        socket.connectToServer(name, QIODevice::ReadWrite);
        const bool connected =
            socket.state() == QLocalSocket::ConnectedState ||
            (socket.state() == QLocalSocket::ConnectingState && co_await qCoro(socket).waitForConnected(left()));
        if (connected) {
            socket.write(raiseRequest);
            QByteArray reply;
            while (!reply.endsWith('\n') && std::chrono::steady_clock::now() < deadline) {
                const QByteArray more = co_await qCoro(socket).read(raisedReply.size() - reply.size(), left());
                if (more.isEmpty() && socket.state() != QLocalSocket::ConnectedState)
                    break;
                reply += more;
            }
            socket.disconnectFromServer();
            if (reply == raisedReply)
                co_return true;
        }
        if (std::chrono::steady_clock::now() + retryPause >= deadline)
            co_return false;
        co_await QCoro::sleepFor(retryPause);
    }
}

void SingleInstance::_listen(const QString &name)
{
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, &SingleInstance::_accept);
    if (_server->listen(name))
        return;
    // No copy answered on this name, so a socket of that name was left behind by a copy that died.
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
            if (socket->canReadLine() && socket->readLine() == raiseRequest) {
                socket->write(raisedReply);
                Q_EMIT activationRequested();
            }
        });
    }
}

} // namespace platform
