#pragma once

// Holds the database worker: every statement, open and seed copy queued meanwhile waits until the hold is
// released, so a test can make a result come back late for certain, never by timing.

#include "platform/sqlite/connection_registry_p.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace testsupport {

// Holds every thread of a pool: what is queued on it meanwhile waits until the hold is released.
class PoolHold
{
public:
    explicit PoolHold(QThreadPool *pool) : _release(std::make_shared<QSemaphore>())
    {
        _threads = pool->maxThreadCount();
        auto started = std::make_shared<QSemaphore>();
        for (int i = 0; i < _threads; ++i) {
            pool->start([release = _release, started] {
                started->release();
                release->acquire();
            });
        }
        started->acquire(_threads); // every thread of the pool is busy with the hold from here on
    }
    PoolHold(const PoolHold &) = delete;
    PoolHold &operator=(const PoolHold &) = delete;
    ~PoolHold() { release(); }

    void release()
    {
        if (!_released)
            _release->release(_threads);
        _released = true;
    }

private:
    std::shared_ptr<QSemaphore> _release;
    int _threads = 0;
    bool _released = false;
};

// Holds the database worker.
class WorkerHold : public PoolHold
{
public:
    WorkerHold() : PoolHold(platform::sqlite::detail::worker()) {}
};

} // namespace testsupport
