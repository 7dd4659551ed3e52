#include "ui/screen.h"

#include "ui/navigation_stack.h"

#include <QAbstractButton>

namespace ui {

Screen::Screen(QWidget *parent) : QWidget(parent)
{}

NavigationStack *Screen::navigator() const
{
    return NavigationStack::of(this);
}

void Screen::addTitleAction(QAbstractButton *button)
{
    _titleActions.append(button);
}

} // namespace ui
