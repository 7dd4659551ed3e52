#pragma once

#include <QPushButton>

class QKeyEvent;

namespace ui {

// Return and Enter press a focused button as Space does; true when the key was taken.
bool clickOnReturn(QAbstractButton *button, QKeyEvent *event);

// A filled button in the palette's highlight colour, for a screen's main actions.
class RaisedButton : public QPushButton
{
    Q_OBJECT
public:
    explicit RaisedButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

    // Return and Enter press the button unless its screen answers those keys itself.
    void setPressedByReturn(bool pressed) { _pressedByReturn = pressed; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool _pressedByReturn = true;
};

// A button that is only its text, in the highlight colour, as the actions of a dialog are.
class TextButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TextButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ui
