/*
 * Draws a line edit in three layers, the base fill, the text and then the outline, and pairs such
 * an edit with a caption that also serves as its accessible name. The style's own frame is
 * switched off, so the border comes from the last layer.
 */
#include "ui/outlined_field.h"

#include "ui/fonts.h"
#include "ui/theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ui {

OutlinedLineEdit::OutlinedLineEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(10, 8, 10, 8);
    setMinimumHeight(44);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void OutlinedLineEdit::paintEvent(QPaintEvent *event)
{
    {
        // This painter lives in its own block because QLineEdit::paintEvent opens another one on
        // the same widget, and Qt allows only one active painter per device.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus();
    QPen pen(palette().color(focused ? QPalette::Highlight : QPalette::Mid));
    pen.setWidthF(focused ? 2.0 : 1.0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Half the pen width, so the whole stroke stays inside the widget: a 2.0 pen is inset by 1.0,
    // a 1.0 pen by 0.5.
    const qreal inset = focused ? 1.0 : 0.5;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 6, 6);
}

OutlinedField::OutlinedField(const QString &label, QWidget *parent)
    : QWidget(parent), _label(new QLabel(label, this)), _edit(new OutlinedLineEdit(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _label->setObjectName(QStringLiteral("fieldCaption"));
    _label->setTextFormat(Qt::PlainText);
    _label->setBuddy(_edit);
    theme::setTextStyle(_label, theme::TextStyle::FieldLabel);
    theme::setTextRole(_label, theme::Role::SecondaryText);
    _edit->setAccessibleName(label);
    column->addWidget(_label);
    column->addWidget(_edit);
}

QString OutlinedField::text() const
{
    return _edit->text();
}

} // namespace ui
