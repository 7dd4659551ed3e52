#include "window_geometry.h"

#include "platform/app_support_dir.h"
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
} // namespace

WindowGeometryKeeper::WindowGeometryKeeper(QWidget *window) : QObject(window), _window(window)
{
    _quiet.setSingleShot(true);
    _quiet.setInterval(800);
    connect(&_quiet, &QTimer::timeout, this, [this] { platform::startDetached(_save()); });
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

bool WindowGeometryKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        _window->isVisible())
        _quiet.start();
    return false;
}

QCoro::Task<void> WindowGeometryKeeper::_save()
{
    if (_saving) {
        _again = true;
        co_return;
    }
    _saving = true;
    const QPointer<WindowGeometryKeeper> self(this);
    try {
        do {
            _again = false;
            const QByteArray geometry = _window->saveGeometry();
            const QString path = co_await geometryPath();
            co_await platform::files::writeWholeFile(path, geometry);
            if (!self)
                co_return;
        } while (_again);
    } catch (...) {
        if (self)
            _saving = false;
        throw;
    }
    _saving = false;
}
