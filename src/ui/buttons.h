#pragma once

#include <QPushButton>

namespace ui {

// A filled button in the palette's highlight colour, for a screen's main actions.
class RaisedButton : public QPushButton
{
    Q_OBJECT
public:
    explicit RaisedButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A button that is only its text, in the highlight colour, as the actions of a dialog are.
class TextButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TextButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ui
