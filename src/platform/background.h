#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>

namespace platform {

namespace detail {
template <typename T>
struct WorkOutcome
{
    std::optional<T> value;
    std::exception_ptr error;
};
template <>
struct WorkOutcome<void>
{
    std::exception_ptr error;
};
} // namespace detail

// GCC 12 destroys the captures of a lambda written inside a co_await expression twice: name the lambda
// first (auto job = [...] {...}; co_await runInBackground(pool, std::move(job));).
//
// Runs fn on the pool and resumes the awaiting coroutine on its own thread with fn's result.
// An exception thrown by fn is carried across and rethrown there; the future is never cancelled.
template <typename Fn>
auto runInBackground(QThreadPool *pool, Fn fn) -> QCoro::Task<std::invoke_result_t<Fn &>>
{
    using T = std::invoke_result_t<Fn &>;
    QFuture<detail::WorkOutcome<T>> future = QtConcurrent::run(pool, [fn = std::move(fn)]() mutable {
        detail::WorkOutcome<T> outcome;
        try {
            if constexpr (std::is_void_v<T>)
                fn();
            else
                outcome.value.emplace(fn());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    detail::WorkOutcome<T> outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*outcome.value);
}

// A pool for file work: several threads, order not kept. Work that must stay in order has its own queue.
QThreadPool *fileWorkPool();

// A pool of exactly one thread that lives as long as the process: its jobs run one at a time, in order.
QThreadPool *makeSerialQueue();

} // namespace platform
