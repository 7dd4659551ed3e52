#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <optional>

class QThreadPool;
class QWidget;

// The window's size and place, kept across runs in a small file of its own in the data folder. Changes are
// written a moment after the last move or resize, and at once when the window closes (a close, a logout or a
// kill of the game's own ending), off the UI thread, one write after another in the order they were made.
class WindowGeometryKeeper : public QObject
{
public:
    explicit WindowGeometryKeeper(QWidget *window);

    // What the last run kept, or none (first run, unreadable file, no data folder).
    static QCoro::Task<std::optional<QByteArray>> load();

    // The queue the writes go to, for a test that waits for them.
    static QThreadPool *writeQueueForTesting();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _save();

    QWidget *_window;
    QTimer _quiet;
};
