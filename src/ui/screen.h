#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace ui {

class NavigationStack;

// A screen that lies on the navigation stack: its content, plus the title and the icon buttons that its
// title bar shows at the right end.
class Screen : public QWidget
{
    Q_OBJECT
public:
    explicit Screen(QWidget *parent = nullptr);

    virtual QString title() const = 0;
    const QList<QAbstractButton *> &titleActions() const { return _titleActions; }

    // Applies the screen's state to its widgets. Screens without changing state have nothing to do.
    virtual void rebuild() {}

    // The screen above this one has closed, and this one is about to show again; focusTarget() is asked next.
    virtual void uncovered() {}

    // Where the keyboard focus goes when the screen shows, on top of the stack again too: the first
    // focusable control in tab order that is not a text field, unless the screen knows better.
    virtual QWidget *focusTarget() const;

    // The stack this screen lies on, or none before it is pushed.
    NavigationStack *navigator() const;

protected:
    // Call before the screen is pushed.
    void addTitleAction(QAbstractButton *button);

private:
    QList<QAbstractButton *> _titleActions;
};

} // namespace ui
