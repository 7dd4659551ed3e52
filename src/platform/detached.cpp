/*
 * Wraps each task nobody awaits in a coroutine that counts it as running and catches what escapes
 * it. The failure text goes to the replaceable reporter, or to standard error when that is empty.
 */
#include "platform/detached.h"

#include "platform/errors.h"
#include "platform/running_steps.h"

#include <cstdio>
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

RunningSteps &running()
{
    // Never deleted, so a step that ends during static destruction still finds its counter.
    static auto *steps = new RunningSteps;
    return *steps;
}

// Takes the task by value: it then lives in this coroutine's frame until the await ends.
QCoro::Task<void> guarded(QCoro::Task<void> task)
{
    const RunningSteps::Scope counted(running());
    try {
        co_await task;
    } catch (...) {
        report(describeException(std::current_exception()));
    }
}
} // namespace

void startDetached(QCoro::Task<void> &&task)
{
    guarded(std::move(task));
}

QCoro::Task<void> settleDetachedForTesting()
{
    return running().settled();
}

void setFailureReporter(FailureReporter newReporter)
{
    reporter() = std::move(newReporter);
}

} // namespace platform
