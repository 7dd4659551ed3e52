#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

namespace platform {

// Starts a step that nobody awaits. A failure escaping it is reported, one line on standard error,
// instead of vanishing with the task.
void startDetached(QCoro::Task<void> &&task);

template <typename T>
void startDetached(QCoro::Task<T> &&task)
{
    startDetached([](QCoro::Task<T> t) -> QCoro::Task<void> { co_await t; }(std::move(task)));
}

// Tests: completes once no detached step is unfinished, those started while it waits included.
QCoro::Task<void> settleDetachedForTesting();

// Tests observe what is reported; an empty function restores standard error.
using FailureReporter = std::function<void(const QString &failure)>;
void setFailureReporter(FailureReporter reporter);

} // namespace platform
