#include "platform/detached.h"

#include "platform/errors.h"

#include <cstdio>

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

QCoro::Task<void> guarded(QCoro::Task<void> task)
{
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

void setFailureReporter(FailureReporter newReporter)
{
    reporter() = std::move(newReporter);
}

} // namespace platform
