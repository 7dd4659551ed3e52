#include "ui/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {
class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWidget *window, std::function<void()> then) : QObject(window), _then(std::move(then)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *handle = qobject_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && handle && handle->isExposed()) {
            handle->removeEventFilter(this);
            // Once the frame of this expose is painted.
            QTimer::singleShot(0, this, [this] {
                _then();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> _then;
};
} // namespace

void afterFirstFrame(QWidget *window, std::function<void()> then)
{
    window->winId(); // the native window, so that its first expose can be watched
    window->windowHandle()->installEventFilter(new FirstFrameWatch(window, std::move(then)));
}

} // namespace ui
