#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace preferences {

// One result that any number of coroutines await: every waiter gets the same value or the same failure.
// Waiters are resumed from the event loop, never from inside the code that sets the result, so whatever
// they do next cannot pull the ground from under it. UI thread only; whoever awaits keeps the object alive
// (hold it by shared_ptr) until it resumes.
template <typename T>
class SharedResult
{
public:
    bool isReady() const { return _ready; }

    void setValue(T value)
    {
        _value.emplace(std::move(value));
        _finish();
    }

    void setError(std::exception_ptr error)
    {
        _error = std::move(error);
        _finish();
    }

    struct Awaiter
    {
        SharedResult *result;
        bool await_ready() const noexcept { return result->_ready; }
        void await_suspend(std::coroutine_handle<> waiter) { result->_waiting.push_back(waiter); }
        T await_resume() const
        {
            if (result->_error)
                std::rethrow_exception(result->_error);
            return *result->_value;
        }
    };

    Awaiter wait() { return Awaiter{this}; }

private:
    void _finish()
    {
        _ready = true;
        for (std::coroutine_handle<> waiter : std::exchange(_waiting, {})) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        }
    }

    bool _ready = false;
    std::optional<T> _value;
    std::exception_ptr _error;
    std::vector<std::coroutine_handle<>> _waiting;
};

} // namespace preferences
