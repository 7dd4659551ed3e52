#pragma once

#include <QStyledItemDelegate>

// Draws a row on one line: its grey band, the selection (quieter while the list has no focus), a focus ring
// that stands out from either band, and the question elided at the right edge. Every row has the same height, so the
// view needs no per-row measuring.
class QuestionRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The ring drawn around the current row while the list has the focus.
    static QColor focusRingColour(bool onChosenRow);
    // Room for a row's text: the row less its side margins.
    static QRect textArea(const QRect &row);
};
