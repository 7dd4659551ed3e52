#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace ui {

class Screen;
class TitleBar;

// The screens of the window, one above the other; only the top one shows. Each lies on a page with its
// own title bar, which has a back control on every screen above the bottom one.
class NavigationStack : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationStack(QWidget *parent = nullptr);

    // Takes ownership and shows the screen on top, with the keyboard focus on the control that the screen
    // names (never on a field unless the screen asks for it). On every screen above the bottom one,
    // Escape and Alt+Left work as the back control.
    void push(Screen *screen);

    // Removes exactly this screen. A screen that is already gone (null) leaves every other as it is.
    void close(const QPointer<Screen> &screen);

    Screen *top() const;
    QList<Screen *> screens() const;
    TitleBar *titleBarOf(const Screen *screen) const;

Q_SIGNALS:
    // The screen on top has changed (pushed, or uncovered by a close).
    void topChanged(ui::Screen *top);

private:
    struct Page
    {
        QPointer<QWidget> page;
        QPointer<Screen> screen;
        TitleBar *titleBar;
        QPointer<QWidget> opener; // the title-bar action that opened the screen above, which takes the focus back
    };
    void _showTop();
    void _releaseFocus();
    void _addBackKeys(QWidget *page, const QPointer<Screen> &screen);

    QStackedLayout *_layout;
    QList<Page> _pages;
};

} // namespace ui
