#pragma once

#include "platform/shared_outcome.h"

#include <QCoroTask>

#include <memory>

namespace platform {

// Counts the steps of one kind that are running, so that a test can wait until none is instead of sleeping.
// UI thread only.
class RunningSteps
{
public:
    // Counts one step from its making until it goes: a local of the step's coroutine.
    class Scope
    {
    public:
        explicit Scope(RunningSteps &steps) : _steps(steps) { _steps._started(); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
        ~Scope() { _steps._finished(); }

    private:
        RunningSteps &_steps;
    };

    int count() const { return _running; }

    // Completes once no step is running, steps started while it waits included. The counter must outlive it.
    QCoro::Task<void> settled();

private:
    void _started();
    void _finished();

    int _running = 0;
    std::shared_ptr<SharedOutcome<bool>> _idle; // made by the first wait; completes when the last step ends
};

} // namespace platform
