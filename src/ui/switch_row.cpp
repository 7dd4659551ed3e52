#include "ui/switch_row.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace ui {

SwitchRow::SwitchRow(const QString &title, QWidget *parent) : QAbstractButton(parent)
{
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT switchRequested(!isChecked()); });
}

void SwitchRow::setSubtitle(const QString &subtitle)
{
    _subtitle = subtitle;
    setAccessibleDescription(subtitle);
    update();
}

void SwitchRow::setOn(bool on)
{
    setChecked(on);
    update();
}

QSize SwitchRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {320, qMax(64, metrics.height() * 2 + 28)};
}

void SwitchRow::nextCheckState()
{
    // The owner decides the position.
}

void SwitchRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &p = palette();
    if (underMouse() || isDown())
        painter.fillRect(rect(), p.color(QPalette::Highlight).lighter(100).darker(100).rgba() & 0x18ffffff);

    const int trackWidth = 44, trackHeight = 24, margin = 20;
    QRectF track(width() - margin - trackWidth, (height() - trackHeight) / 2.0, trackWidth, trackHeight);

    QFont titleFont = font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.1);
    QFont subtitleFont = font();
    const QFontMetrics titleMetrics(titleFont), subtitleMetrics(subtitleFont);
    const int textLeft = margin;
    const int textWidth = int(track.left()) - 16 - textLeft;
    const int blockHeight = titleMetrics.height() + 2 + subtitleMetrics.height();
    const int top = (height() - blockHeight) / 2;

    painter.setFont(titleFont);
    painter.setPen(p.color(QPalette::WindowText));
    painter.drawText(QRect(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(p.color(QPalette::PlaceholderText));
    painter.drawText(QRect(textLeft, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(_subtitle, Qt::ElideRight, textWidth));

    const bool on = isChecked();
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? p.color(QPalette::Highlight) : p.color(QPalette::Mid));
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    const qreal knob = trackHeight - 6;
    const qreal knobX = on ? track.right() - 3 - knob : track.left() + 3;
    painter.setBrush(on ? p.color(QPalette::HighlightedText) : p.color(QPalette::Base));
    painter.drawEllipse(QRectF(knobX, track.top() + 3, knob, knob));

    if (hasFocus()) {
        QPen pen(p.color(QPalette::Highlight));
        pen.setWidthF(2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    }
}

} // namespace ui
