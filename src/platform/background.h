#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>

namespace platform {

// A result or the failure that took its place: what crosses from one thread to another, in a QFuture.
template <typename T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;

    template <typename Fn>
    static Outcome capture(Fn &fn) noexcept
    {
        Outcome outcome;
        try {
            outcome.value.emplace(fn());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    }
    // The value, or the failure rethrown where this is called.
    T take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct Outcome<void>
{
    std::exception_ptr error;

    template <typename Fn>
    static Outcome capture(Fn &fn) noexcept
    {
        Outcome outcome;
        try {
            fn();
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    }
    void take()
    {
        if (error)
            std::rethrow_exception(error);
    }
};

// Starts fn on the pool. The future always ends with fn's outcome: it is never cancelled, so any number of
// coroutines can await it.
template <typename Fn>
auto startInBackground(QThreadPool *pool, Fn fn) -> QFuture<Outcome<std::invoke_result_t<Fn &>>>
{
    using T = std::invoke_result_t<Fn &>;
    return QtConcurrent::run(pool, [fn = std::move(fn)]() mutable { return Outcome<T>::capture(fn); });
}

// Resumes on the awaiting coroutine's thread with the outcome's value, or rethrows its failure there.
template <typename T>
QCoro::Task<T> awaitOutcome(QFuture<Outcome<T>> future)
{
    Outcome<T> outcome = co_await future;
    co_return outcome.take();
}

// GCC 12 destroys the captures of a lambda written inside a co_await expression twice: name the lambda
// first (auto job = [...] {...}; co_await runInBackground(pool, std::move(job));).
//
// Runs fn on the pool and resumes the awaiting coroutine on its own thread with fn's result.
// An exception thrown by fn is carried across and rethrown there.
template <typename Fn>
auto runInBackground(QThreadPool *pool, Fn fn) -> QCoro::Task<std::invoke_result_t<Fn &>>
{
    return awaitOutcome(startInBackground(pool, std::move(fn)));
}

// A pool for file work: several threads, order not kept. Work that must stay in order has its own queue.
QThreadPool *fileWorkPool();

// A pool of exactly one thread that lives as long as the process: its jobs run one at a time, in order.
QThreadPool *makeSerialQueue();
// A pool of one thread at the lowest priority, for work that may wait while the game's own threads have any.
QThreadPool *makeIdleQueue();

} // namespace platform
