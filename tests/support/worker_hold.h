#pragma once

// Holds the database worker: every statement, open and seed copy queued meanwhile waits until the hold is
// released, so a test can make a result come back late for certain, never by timing.

#include "platform/sqlite/connection_registry_p.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace testsupport {

class WorkerHold
{
public:
    WorkerHold() : _release(std::make_shared<QSemaphore>())
    {
        auto started = std::make_shared<QSemaphore>();
        platform::sqlite::detail::worker()->start([release = _release, started] {
            started->release();
            release->acquire();
        });
        started->acquire(); // the worker is busy with the hold from here on
    }
    WorkerHold(const WorkerHold &) = delete;
    WorkerHold &operator=(const WorkerHold &) = delete;
    ~WorkerHold() { release(); }

    void release()
    {
        if (!_released)
            _release->release();
        _released = true;
    }

private:
    std::shared_ptr<QSemaphore> _release;
    bool _released = false;
};

} // namespace testsupport
