/*
 * Draws the game's two kinds of push button and gives them their keyboard handling. Both paint
 * themselves entirely from the theme and palette, and their size hints leave room for the text in
 * the same font. Key presses go through clickOnReturn() first and fall back to QPushButton when it
 * declines.
 */
#include "ui/buttons.h"

#include "ui/fonts.h"
#include "ui/theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace ui {

bool clickOnReturn(QAbstractButton *button, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter on the number pad carries KeypadModifier and still counts; Ctrl+Return, say, is left
    // to the caller.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    // A held key clicks once: its repeats are taken too, but do nothing.
    if (!event->isAutoRepeat())
        button->click();
    event->accept();
    return true;
}

void RaisedButton::keyPressEvent(QKeyEvent *event)
{
    // With _pressedByReturn off, Return skips the click here and takes QPushButton's own handling.
    if (!_pressedByReturn || !clickOnReturn(this, event))
        QPushButton::keyPressEvent(event);
}

void TextButton::keyPressEvent(QKeyEvent *event)
{
    if (!clickOnReturn(this, event))
        QPushButton::keyPressEvent(event);
}

RaisedButton::RaisedButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    // An auto-default button can click itself on Return within a dialog, whatever _pressedByReturn
    // says.
    setAutoDefault(false);
    theme::setTextStyle(this, theme::TextStyle::Button);
    // Repaints the button as the mouse enters or leaves, which the underMouse() test in paintEvent
    // relies on.
    setAttribute(Qt::WA_Hover);
}

QSize RaisedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A font 20 pixels high gives 42, raised to 44; one 25 high gives 47.
    return {metrics.horizontalAdvance(text()) + 48, qMax(44, metrics.height() + 22)};
}

void RaisedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    using theme::Role;
    QColor fill = theme::colour(isDown()       ? Role::RaisedFillPressed
                                : underMouse() ? Role::RaisedFillHover
                                               : Role::RaisedFill);
    if (!isEnabled())
        fill = palette().color(QPalette::Disabled, QPalette::Button);
    // The extra pixel at the bottom leaves room for the shadow, which is shifted down by 1.5.
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -2);
    // A soft shadow below the button, so it reads as raised in both themes.
    QColor shadow = theme::colour(Role::ButtonShadow);
    if (isDown())
        shadow.setAlphaF(shadow.alphaF() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawRoundedRect(shape.translated(0, 1.5), 8, 8);
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, 8, 8);
    // Also replaces the NoPen set for the shapes, with which no text would be drawn.
    painter.setPen(isEnabled() ? theme::colour(Role::RaisedText)
                               : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(shape, Qt::AlignCenter, text());
    // On the blue face the ring is drawn in the face's text colour.
    if (hasFocus())
        theme::paintFocusRing(painter, shape.adjusted(3, 3, -3, -3), 6, theme::colour(Role::RaisedText));
}

TextButton::TextButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    setFlat(true);
    theme::setTextStyle(this, theme::TextStyle::Button);
    setAttribute(Qt::WA_Hover);
}

QSize TextButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Text 30 pixels wide gives 62, widened to 72.
    return {qMax(72, metrics.horizontalAdvance(text()) + 32), qMax(38, metrics.height() + 16)};
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = isEnabled() ? theme::colour(theme::Role::TextButtonInk)
                                   : palette().color(QPalette::Disabled, QPalette::ButtonText);
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isDown() || underMouse()) {
        // A copy, so that the text keeps its full strength: only the wash is thinned, to 60 of 255
        // when pressed and 30 under the mouse.
        QColor wash = ink;
        wash.setAlpha(isDown() ? 60 : 30);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(shape, 6, 6);
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(shape, Qt::AlignCenter, text());
    if (hasFocus())
        theme::paintFocusRing(painter, shape.adjusted(2, 2, -2, -2), 5);
}

} // namespace ui
