/*
 * Wakes waiters when the running count reaches zero.
 */
#include "platform/running_steps.h"

#include <utility>

namespace platform {

void RunningSteps::_started()
{
    ++_running;
}

void RunningSteps::_finished()
{
    if (--_running == 0 && _idle)
        std::exchange(_idle, nullptr)->setValue(true);
}

QCoro::Task<void> RunningSteps::settled()
{
    // Steps may start before this resumes, hence the loop.
    while (_running > 0) {
        if (!_idle)
            _idle = std::make_shared<SharedOutcome<bool>>();
        // Keeps the outcome alive after _finished() lets go of _idle.
        const std::shared_ptr<SharedOutcome<bool>> waiting = _idle;
        co_await waiting->wait();
    }
}

} // namespace platform
