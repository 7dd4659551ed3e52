#include "ui/navigation_stack.h"

#include "ui/icons.h"
#include "ui/screen.h"
#include "ui/title_bar.h"

#include <QApplication>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace ui {

NavigationStack::NavigationStack(QWidget *parent) : QWidget(parent), _layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("navigationStack"));
}

void NavigationStack::push(Screen *screen)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    page->setFocusPolicy(Qt::ClickFocus);
    page->setAccessibleName(screen->title());
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new TitleBar(screen->title(), !_pages.isEmpty(), screen->titleActions(), page);
    column->addWidget(bar);
    column->addWidget(screen, 1);

    // A screen opened from a title-bar action (the gear) gives the focus back to it when it closes.
    if (!_pages.isEmpty()) {
        QWidget *focused = QApplication::focusWidget();
        TitleBar *below = _pages.last().titleBar;
        if (focused && below && below->isAncestorOf(focused) && focused != below->backButton())
            _pages.last().opener = focused;
    }
    _releaseFocus();

    const QPointer<Screen> guarded(screen);
    connect(bar, &TitleBar::backRequested, this, [this, guarded] { close(guarded); });
    if (!_pages.isEmpty())
        _addBackKeys(page, guarded);

    _pages.append({page, guarded, bar, {}});
    _layout->addWidget(page);
    _showTop();
}

void NavigationStack::close(const QPointer<Screen> &screen)
{
    if (screen.isNull())
        return;
    for (qsizetype i = 0; i < _pages.size(); ++i) {
        if (_pages[i].screen != screen)
            continue;
        QPointer<QWidget> page = _pages[i].page;
        const bool wasTop = i == _pages.size() - 1;
        _pages.removeAt(i);
        _releaseFocus();
        if (page) {
            _layout->removeWidget(page);
            page->hide();
            page->deleteLater();
        }
        if (wasTop && !_pages.isEmpty() && _pages.last().screen)
            _pages.last().screen->uncovered();
        _showTop();
        return;
    }
}

Screen *NavigationStack::top() const
{
    return _pages.isEmpty() ? nullptr : _pages.last().screen.data();
}

QList<Screen *> NavigationStack::screens() const
{
    QList<Screen *> result;
    for (const Page &p : _pages)
        result.append(p.screen.data());
    return result;
}

TitleBar *NavigationStack::titleBarOf(const Screen *screen) const
{
    for (const Page &p : _pages)
        if (p.screen == screen)
            return p.titleBar;
    return nullptr;
}

void NavigationStack::_addBackKeys(QWidget *page, const QPointer<Screen> &screen)
{
    // Only the page on top shows, so only its keys are live; a disabled window (a dialog is up) has none.
    // Backspace is no back key: it corrects a typed answer, and a slip of it must never end a game.
    const QKeySequence keys[] = {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)};
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, page);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, screen] { close(screen); });
    }
}

// Before a page is hidden the focus leaves it without going anywhere: Qt would hand it to the next focusable
// widget (the back control of the new screen, or a field), and a screen reader would start reading that one
// before the focus reaches its target.
void NavigationStack::_releaseFocus()
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void NavigationStack::_showTop()
{
    if (_pages.isEmpty())
        return;
    Page &top = _pages.last();
    _layout->setCurrentWidget(top.page);
    // A covered screen is inert to every input path: hidden from the mouse, and disabled for the keyboard's
    // shortcuts and a screen reader's actions, which reach hidden widgets too.
    for (const Page &page : std::as_const(_pages))
        if (page.page)
            page.page->setEnabled(page.page == top.page);
    // The screen names the control that takes the focus, unless a title-bar action of its own opened the
    // screen that has just closed.
    QWidget *target = top.screen ? top.screen->focusTarget() : nullptr;
    if (top.opener && top.opener->isVisible() && top.opener->isEnabled())
        target = top.opener;
    top.opener = nullptr;
    if (!target && top.titleBar)
        target = top.titleBar->backButton();
    (target ? target : top.page.data())->setFocus(Qt::OtherFocusReason);
    Q_EMIT topChanged(top.screen);
}

} // namespace ui
