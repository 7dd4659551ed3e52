#include "platform/background.h"

namespace platform {

QThreadPool *fileWorkPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return pool;
}

QThreadPool *makeSerialQueue()
{
    auto *queue = new QThreadPool;
    queue->setMaxThreadCount(1);
    queue->setExpiryTimeout(-1);
    return queue;
}

} // namespace platform
