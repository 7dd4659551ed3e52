#pragma once

#include "platform/background.h"

#include <QPromise>

#include <exception>
#include <stdexcept>

namespace platform {

// One outcome that any number of coroutines await: every waiter gets the same value or the same failure,
// resumed from the event loop. A shared QFuture underneath; UI thread only.
template <typename T>
class SharedOutcome
{
public:
    SharedOutcome() { _promise.start(); }
    ~SharedOutcome()
    {
        // Waiters must never meet a future without a result.
        if (!_done)
            setError(std::make_exception_ptr(std::logic_error("the awaited step was dropped")));
    }
    SharedOutcome(const SharedOutcome &) = delete;
    SharedOutcome &operator=(const SharedOutcome &) = delete;

    void setValue(T value) { _finish({std::move(value), {}}); }
    void setError(std::exception_ptr error) { _finish({std::nullopt, std::move(error)}); }

    QCoro::Task<T> wait() const { return awaitOutcome(_promise.future()); }

private:
    void _finish(Outcome<T> outcome)
    {
        if (_done)
            return;
        _done = true;
        _promise.addResult(std::move(outcome));
        _promise.finish();
    }

    mutable QPromise<Outcome<T>> _promise;
    bool _done = false;
};

} // namespace platform
