/*
 * Registers an application-wide event filter that ends the process after the first expose of a
 * window, skipping destructors and exit handlers.
 */
#include "startup_probe.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

#include <cstdlib>

namespace {

class FirstFrame : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            if (auto *window = qobject_cast<QWindow *>(watched); window && window->isExposed())
                QTimer::singleShot(0, [] { std::_Exit(0); }); // once the frame of this expose is painted
        }
        return false;
    }
};

void install()
{
    QCoreApplication::instance()->installEventFilter(new FirstFrame);
}

} // namespace

void exitAtFirstFrame()
{
    // Qt runs this from the application's constructor, when instance() is already set.
    qAddPreRoutine(install);
}
