#include "platform/detached.h"

#include "platform/errors.h"
#include "platform/shared_outcome.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace platform {

namespace {
FailureReporter &reporter()
{
    static FailureReporter current;
    return current;
}

void report(const QString &failure)
{
    if (reporter()) {
        reporter()(failure);
        return;
    }
    const QByteArray bytes = "Unhandled failure in an asynchronous step: " + failure.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

int unfinished = 0;

// Completed when the last unfinished step ends; made by the first settle that has to wait.
std::shared_ptr<SharedOutcome<bool>> &idle()
{
    static std::shared_ptr<SharedOutcome<bool>> outcome;
    return outcome;
}

QCoro::Task<void> guarded(QCoro::Task<void> task)
{
    ++unfinished;
    try {
        co_await task;
    } catch (...) {
        report(describeException(std::current_exception()));
    }
    if (--unfinished == 0 && idle())
        std::exchange(idle(), nullptr)->setValue(true);
}
} // namespace

void startDetached(QCoro::Task<void> &&task)
{
    guarded(std::move(task));
}

int unfinishedDetachedSteps()
{
    return unfinished;
}

QCoro::Task<void> settleDetachedForTesting()
{
    while (unfinished > 0) {
        if (!idle())
            idle() = std::make_shared<SharedOutcome<bool>>();
        const std::shared_ptr<SharedOutcome<bool>> waiting = idle();
        co_await waiting->wait();
    }
}

void setFailureReporter(FailureReporter newReporter)
{
    reporter() = std::move(newReporter);
}

} // namespace platform
