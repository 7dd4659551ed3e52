#include "platform/background.h"

#include <QCoreApplication>
#include <QMutex>

namespace platform {

namespace {
// Every pool of the game ends its threads when the application object goes, after the last event. On
// Windows a thread still alive at exit is killed where it stands, and the process can then hang on its
// way out; joined here, the threads are gone before that. The pools themselves stay: a job started later
// starts a new thread.
QMutex poolsLock;

void joinAtExit(QThreadPool *pool)
{
    static QList<QThreadPool *> *pools = [] {
        auto *list = new QList<QThreadPool *>;
        qAddPostRoutine([] {
            const QList<QThreadPool *> all = (QMutexLocker(&poolsLock), *pools);
            for (QThreadPool *p : all)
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

} // namespace platform
