#include "ui/navigation_stack.h"

#include "ui/screen.h"
#include "ui/title_bar.h"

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
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new TitleBar(screen->title(), !_pages.isEmpty(), screen->titleActions(), page);
    column->addWidget(bar);
    column->addWidget(screen, 1);

    const QPointer<Screen> guarded(screen);
    connect(bar, &TitleBar::backRequested, this, [this, guarded] { close(guarded); });

    _pages.append({page, guarded, bar});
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
        _pages.removeAt(i);
        if (page) {
            _layout->removeWidget(page);
            page->hide();
            page->deleteLater();
        }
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

NavigationStack *NavigationStack::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *stack = qobject_cast<NavigationStack *>(w))
            return stack;
    return nullptr;
}

void NavigationStack::_showTop()
{
    if (_pages.isEmpty())
        return;
    QWidget *page = _pages.last().page;
    _layout->setCurrentWidget(page);
    // Qt would hand the focus to the next focusable widget, which can be a field of the new screen.
    page->setFocus(Qt::OtherFocusReason);
}

} // namespace ui
