#include "platform/background.h"

#include <QCoreApplication>
#include <QMutex>

namespace platform {

namespace {
// Every pool of the game finishes its queued work and ends its threads when the application object goes,
// after the last event: a save started as the window closed (its size and place, say) is on the disk before
// main ends the process, and no thread of ours is still running while the process ends. The pools
// themselves stay: a job started later starts a new thread.
QMutex poolsLock;

void joinAtExit(QThreadPool *pool)
{
    static QList<QThreadPool *> *pools = [] {
        auto *list = new QList<QThreadPool *>;
        qAddPostRoutine([] {
            QList<QThreadPool *> all;
            {
                const QMutexLocker locked(&poolsLock);
                all = *pools;
            }
            for (QThreadPool *p : std::as_const(all))
                p->waitForDone();
        });
        return list;
    }();
    const QMutexLocker locked(&poolsLock);
    pools->append(pool);
}
} // namespace

QThreadPool *fileWorkPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        joinAtExit(p);
        return p;
    }();
    return pool;
}

QThreadPool *makeSerialQueue()
{
    auto *queue = new QThreadPool;
    queue->setMaxThreadCount(1);
    queue->setExpiryTimeout(-1);
    joinAtExit(queue);
    return queue;
}

QThreadPool *makeIdleQueue()
{
    auto *queue = new QThreadPool;
    queue->setMaxThreadCount(1);
    queue->setThreadPriority(QThread::IdlePriority);
    joinAtExit(queue);
    return queue;
}

} // namespace platform
