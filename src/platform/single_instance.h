#pragma once

#include "platform/folder_lock.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLockFile;

namespace platform {

// One running copy of the game per data folder. The first start locks the folder and listens for later
// starts; a later start asks that copy to come to the front instead of running a second game on the same
// files. The lock is the system's (it goes with the process), so no crash can leave one behind; a folder that
// cannot be locked at all (read-only, full, failing) is played on without the lock.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim
    {
        Owner,       // this copy plays on the folder: run the game (see lockProblem)
        HandedOver,  // the copy that holds the folder came to the front
        Unreachable, // another copy holds the folder but does not answer
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Decides which copy plays on dataFolder; call once, before any file in it is touched. Only Owner keeps
    // the lock (until this object is destroyed). A copy that holds the lock counts as answering once it has
    // replied to a later start within answerWait.
    QCoro::Task<Claim> claim(QString dataFolder, std::chrono::milliseconds answerWait = std::chrono::seconds(3));

    // Why an Owner plays without the lock (the system's words), or nothing when it holds it.
    QString lockProblem() const { return _lockProblem; }

    // The lock file's name inside the data folder.
    static QString lockFileName();
    // The local socket the holder of dataFolder listens on: per user and per folder.
    static QString serverName(const QString &dataFolder);
    // Where the lock that stands in for a folder that cannot be locked lies: beside the socket, or in the
    // temporary folder where the socket has no path.
    static QString standInLockPath(const QString &serverName);

Q_SIGNALS:
    // A later start asked this copy to come to the front.
    void activationRequested();

private:
    void _listen(const QString &name);
    void _accept();

    QCoro::Task<bool> _askToComeForward(QString name, std::chrono::milliseconds answerWait);

    FolderLock _lock;
    std::unique_ptr<QLockFile> _standIn; // held while the folder itself cannot be locked
    QString _lockProblem;
    QLocalServer *_server = nullptr;
};

} // namespace platform
