#include "screens/question_row_delegate.h"

#include "ui/theme.h"

#include <QApplication>
#include <QPainter>

void QuestionRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->fillRect(opt.rect, opt.backgroundBrush);

    // The style draws hover and selection; the focus ring and the text are ours, the text on one line.
    const QString text = opt.text;
    opt.text.clear();
    opt.backgroundBrush = Qt::NoBrush;
    const bool hasFocus = opt.state & QStyle::State_HasFocus;
    opt.state &= ~QStyle::State_HasFocus;
    // The chosen row in the theme's selection colour while the list has the focus, and in a quieter one while
    // the focus is elsewhere, so that it never looks like the control that has it.
    const bool listFocused = opt.widget && opt.widget->hasFocus();
    const QColor fill =
        ui::theme::colour(listFocused ? ui::theme::Role::Selection : ui::theme::Role::SelectionInactive);
    const QColor ink = listFocused ? ui::theme::colour(ui::theme::Role::RaisedText) : opt.palette.color(QPalette::Text);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        opt.palette.setColor(group, QPalette::Highlight, fill);
        opt.palette.setColor(group, QPalette::HighlightedText, ink);
    }
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect textRect = textArea(opt.rect);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                            : QPalette::Inactive;
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, role));
    const QString elided = opt.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, int(Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine), elided);
    if (hasFocus && listFocused)
        ui::theme::paintFocusRing(*painter, QRectF(opt.rect).adjusted(1.5, 1.5, -1.5, -1.5), 4,
                                  focusRingColour(selected && listFocused));
    painter->restore();
}

QColor QuestionRowDelegate::focusRingColour(bool onChosenRow)
{
    return ui::theme::colour(onChosenRow ? ui::theme::Role::RaisedText : ui::theme::Role::ListFocusRing);
}

QSize QuestionRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // No width of its own: a row spans the list, and a long question is elided instead of widening it.
    return QSize(0, option.fontMetrics.height() + 24);
}

QRect QuestionRowDelegate::textArea(const QRect &row)
{
    return row.adjusted(16, 0, -16, 0);
}
