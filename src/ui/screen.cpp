/*
 * Finds the enclosing navigation stack through the parent chain and picks a default focus target
 * by walking the focus chain.
 */
#include "ui/screen.h"

#include "ui/navigation_stack.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace ui {

Screen::Screen(QWidget *parent) : QWidget(parent)
{}

NavigationStack *Screen::navigator() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *stack = qobject_cast<NavigationStack *>(w))
            return stack;
    return nullptr;
}

QWidget *Screen::focusTarget() const
{
    // The focus chain is a ring through the whole window, so the walk passes over outside widgets
    // and ends back here.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w))
            continue;
        if (qobject_cast<QLineEdit *>(w))
            continue; // a field takes the focus only when the player puts it there
        // isVisibleTo() also accepts a control while the window itself is still hidden.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            return w;
    }
    return nullptr;
}

void Screen::addTitleAction(QAbstractButton *button)
{
    _titleActions.append(button);
}

} // namespace ui
