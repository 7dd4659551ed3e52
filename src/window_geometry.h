#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <optional>

class QWidget;

// The window's size and place, kept across runs in a small file of its own in the data folder. Changes are
// written a moment after the last move or resize, off the UI thread, one write at a time.
class WindowGeometryKeeper : public QObject
{
public:
    explicit WindowGeometryKeeper(QWidget *window);

    // What the last run kept, or none (first run, unreadable file, no data folder).
    static QCoro::Task<std::optional<QByteArray>> load();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> _save();

    QWidget *_window;
    QTimer _quiet;
    bool _saving = false;
    bool _again = false;
};
