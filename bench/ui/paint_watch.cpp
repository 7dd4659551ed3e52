/*
 * Filters the viewport's events and, while armed, answers the first paint that has rows with a
 * report queued behind it; a model reset lifts the extra wait set by arm(true).
 */
#include "paint_watch.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QListView>
#include <QTimer>

PaintWatch::PaintWatch(QListView *list) : _list(list)
{
    list->viewport()->installEventFilter(this);
    connect(list->model(), &QAbstractItemModel::modelReset, this, [this] { _waitsForReset = false; });
}

void PaintWatch::arm(bool forNewResult)
{
    _armed = true;
    _painted = false;
    _waitsForReset = forNewResult;
}

bool PaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (_armed && !_waitsForReset && event->type() == QEvent::Paint && _list && _list->model()->rowCount() > 0) {
        // Disarmed before the timer fires, so a second paint cannot queue another report.
        _armed = false;
        // Runs once this paint is done.
        QTimer::singleShot(0, this, [this] {
            _painted = true;
            if (_then)
                _then();
        });
    }
    return QObject::eventFilter(watched, event);
}
