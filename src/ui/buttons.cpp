#include "ui/buttons.h"

#include <QPainter>

namespace ui {

namespace {
void paintFocusRing(QPainter &painter, const QWidget *button, const QColor &colour, const QRectF &shape, qreal radius)
{
    if (!button->hasFocus())
        return;
    QPen pen(colour);
    pen.setWidthF(1.5);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape.adjusted(3, 3, -3, -3), radius - 2, radius - 2);
}
} // namespace

RaisedButton::RaisedButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setAttribute(Qt::WA_Hover);
}

QSize RaisedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 48, qMax(44, metrics.height() + 22)};
}

void RaisedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &p = palette();
    QColor fill = p.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Highlight);
    if (isDown())
        fill = fill.darker(120);
    else if (underMouse())
        fill = fill.lighter(110);
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -2);
    // A soft shadow below the button, so it reads as raised in both themes.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, isDown() ? 30 : 60));
    painter.drawRoundedRect(shape.translated(0, 1.5), 8, 8);
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, 8, 8);
    painter.setPen(p.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::HighlightedText));
    painter.setFont(font());
    painter.drawText(shape, Qt::AlignCenter, text());
    paintFocusRing(painter, this, p.color(QPalette::HighlightedText), shape, 8);
}

TextButton::TextButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    setFlat(true);
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setAttribute(Qt::WA_Hover);
}

QSize TextButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {qMax(72, metrics.horizontalAdvance(text()) + 32), qMax(38, metrics.height() + 16)};
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &p = palette();
    const QColor ink = p.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Highlight);
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isDown() || underMouse()) {
        QColor wash = ink;
        wash.setAlpha(isDown() ? 60 : 30);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(shape, 6, 6);
    }
    const QColor window = p.color(QPalette::Window);
    // The highlight colour is darkened on a light background and lightened on a dark one, for contrast.
    painter.setPen(window.lightness() > 128 ? ink.darker(115) : ink.lighter(130));
    painter.setFont(font());
    painter.drawText(shape, Qt::AlignCenter, text());
    paintFocusRing(painter, this, painter.pen().color(), shape, 6);
}

} // namespace ui
