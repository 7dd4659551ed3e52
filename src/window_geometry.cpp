#include "window_geometry.h"

#include "platform/app_support_dir.h"
#include "platform/background.h"
#include "platform/detached.h"
#include "platform/file_system.h"

#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {
const QString fileName = QStringLiteral("window-geometry.bin");

QCoro::Task<QString> geometryPath()
{
    const QString dir = co_await platform::appSupportDirectory();
    co_return QDir(dir).filePath(fileName);
}

// One thread: the last write made is the last to land. Its jobs are queued at once, so a write made as the
// window closes runs even though no event loop is left to resume anything; the pools join before the end.
QThreadPool *writeQueue()
{
    static QThreadPool *queue = platform::makeSerialQueue();
    return queue;
}
} // namespace

WindowGeometryKeeper::WindowGeometryKeeper(QWidget *window) : QObject(window), _window(window)
{
    _quiet.setSingleShot(true);
    _quiet.setInterval(800);
    connect(&_quiet, &QTimer::timeout, this, &WindowGeometryKeeper::_save);
    window->installEventFilter(this);
}

QCoro::Task<std::optional<QByteArray>> WindowGeometryKeeper::load()
{
    try {
        const QString path = co_await geometryPath();
        co_return co_await platform::files::readSmallFile(path);
    } catch (...) {
        co_return std::nullopt;
    }
}

QThreadPool *WindowGeometryKeeper::writeQueueForTesting()
{
    return writeQueue();
}

bool WindowGeometryKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _window)
        return false;
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && _window->isVisible())
        _quiet.start();
    // A change the quiet moment has not written yet is written as the window closes.
    if (event->type() == QEvent::Close && _quiet.isActive()) {
        _quiet.stop();
        _save();
    }
    return false;
}

void WindowGeometryKeeper::_save()
{
    auto job = [findFolder = platform::appSupportDirectoryJob(), geometry = _window->saveGeometry()] {
        platform::files::writeWholeFileNow(QDir(findFolder()).filePath(fileName), geometry);
    };
    // A failure is reported as any step's is, while the game runs.
    platform::startDetached(platform::awaitOutcome(platform::startInBackground(writeQueue(), std::move(job))));
}
