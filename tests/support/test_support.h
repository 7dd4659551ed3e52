#pragma once

// Shared fixtures for the tests: a fresh application-support directory, captured console lines and
// reported failures, and a way to await a coroutine from a test function.

#include "platform/app_support_dir.h"
#include "platform/console.h"
#include "platform/detached.h"
#include "platform/sqlite/connection_registry.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace testsupport {

class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        platform::console::setSink([lines = _lines](const QString &line) { lines->append(line); });
    }
    ~ConsoleCapture() { platform::console::setSink({}); }
    const QStringList &lines() const { return *_lines; }

private:
    std::shared_ptr<QStringList> _lines = std::make_shared<QStringList>();
};

class FailureCapture
{
public:
    FailureCapture()
    {
        platform::setFailureReporter([failures = _failures](const QString &f) { failures->append(f); });
    }
    ~FailureCapture() { platform::setFailureReporter({}); }
    const QStringList &failures() const { return *_failures; }

private:
    std::shared_ptr<QStringList> _failures = std::make_shared<QStringList>();
};

namespace detail {
template <typename T>
struct Awaited
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
};

template <typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<Awaited<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            state->value.emplace(true);
        } else {
            state->value.emplace(co_await task);
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->loop.quit();
}
} // namespace detail

// Runs the event loop until the task completes and returns its result or rethrows its failure.
// Tests only: the game itself never waits like this.
template <typename T>
T awaitTask(QCoro::Task<T> &&task, int timeoutMs = 20000)
{
    auto state = std::make_shared<detail::Awaited<T>>();
    detail::drive<T>(std::move(task), state);
    if (!state->done) {
        QTimer::singleShot(timeoutMs, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (!state->done)
        throw std::runtime_error("the awaited task did not complete in time");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// A fresh application-support directory for as long as the object lives; nothing touches the user's own. When
// it goes, the game's connections to its files are closed and the folder removed; a file left in it (one still
// open, which Windows does not remove) fails the test.
class TempAppDir
{
public:
    TempAppDir()
    {
        const QString path = _dir.path() + QStringLiteral("/support");
        platform::setAppSupportLookup([path] { return path; });
    }
    ~TempAppDir()
    {
        platform::setAppSupportLookup({});
        try {
            awaitTask(platform::sqlite::closeInFolderForTesting(_dir.path()));
        } catch (const std::exception &error) {
            QTest::qFail(error.what(), __FILE__, __LINE__);
        }
        if (!_dir.remove())
            QTest::qFail("The test's data folder cannot be removed: a file in it is still open", __FILE__, __LINE__);
    }
    QString path() const { return _dir.path() + QStringLiteral("/support"); }
    QString filePath(const QString &name) const { return path() + u'/' + name; }

private:
    QTemporaryDir _dir;
};

// The failure of type Error that a task ends with, or none when it succeeds.
template <typename Error, typename T>
std::optional<Error> failureOf(QCoro::Task<T> &&task)
{
    try {
        awaitTask(std::move(task));
    } catch (const Error &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace testsupport
