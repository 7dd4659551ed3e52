#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace platform {

// One running copy of the game per data folder. The first start locks the folder and listens for later
// starts; a later start asks that copy to come to the front instead of running a second game on the same
// files. A lock left behind by a copy that died is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim
    {
        Owner,       // this copy holds the folder: run the game
        HandedOver,  // the copy that holds the folder was asked to come to the front
        Unreachable, // another copy holds the folder but does not answer
        LockFailed,  // the folder cannot be locked at all (no permission, no space)
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Decides which copy plays on dataFolder; call once, before any file in it is touched. Only Owner keeps
    // the lock (until this object is destroyed).
    QCoro::Task<Claim> claim(QString dataFolder);

    // The lock file's name inside the data folder.
    static QString lockFileName();
    // The local socket the holder of dataFolder listens on: per user and per folder.
    static QString serverName(const QString &dataFolder);

Q_SIGNALS:
    // A later start asked this copy to come to the front.
    void activationRequested();

private:
    void _listen(const QString &name);
    void _accept();

    std::unique_ptr<QLockFile> _lock;
    QLocalServer *_server = nullptr;
};

} // namespace platform
