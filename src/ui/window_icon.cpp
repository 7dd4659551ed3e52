#include "ui/window_icon.h"

#include "ui/icons.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {
class IconAfterFirstFrame : public QObject
{
public:
    explicit IconAfterFirstFrame(QWidget *window) : QObject(window), _window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *handle = qobject_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && handle && handle->isExposed()) {
            handle->removeEventFilter(this);
            // Once the frame of this expose is painted; the window's own icon only, as the game has no other
            // window that shows one.
            QTimer::singleShot(0, this, [this] {
                if (_window)
                    _window->setWindowIcon(applicationIcon());
                deleteLater();
            });
        }
        return false;
    }

private:
    QPointer<QWidget> _window;
};
} // namespace

void giveIconAfterFirstFrame(QWidget *window)
{
    window->winId(); // the native window, so that its first expose can be watched
    window->windowHandle()->installEventFilter(new IconAfterFirstFrame(window));
}

} // namespace ui
