/*
 * Shows a one-column list whose rows all have the same height, so a row's place is worked out from
 * its number and no geometry is kept for each row. updateGeometries measures that height and sets
 * the scroll range; painting, hit-testing, scrolling and selection then convert between rows and
 * pixels with the height and the scroll bar's value. Content y is viewport y plus verticalOffset,
 * and the conversions between them use 64 bits. A click on a row or Enter on the current one ends
 * in openRequested, while keyboard moves go through moveCursor, which passes over disabled rows.
 */
#include "screens/question_list_view.h"

#include "screens/question_row_delegate.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <utility>

QuestionListView::QuestionListView(QWidget *parent) : QListView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The code below reads the scroll bar's value as pixels, so the view must scroll by pixel and
    // not by item.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The view does not take ownership of a delegate set on it; the parent given here is what
    // deletes it.
    setItemDelegate(new QuestionRowDelegate(this));
    // A slim scroll bar without arrow buttons, in the palette's own greys, so it follows the theme.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 10px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: palette(mid); border-radius: 3px; min-height: 32px; margin: 2px; }"
        "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: palette(dark); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    // A click opens; a double click must not open a second time.
    connect(this, &QAbstractItemView::clicked, this, &QuestionListView::openRequested);
}

// Zero without a model, which lets the row loops and range checks below do without a test of their
// own for it.
int QuestionListView::_rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// The first and last rows that rect, in viewport coordinates, touches. With rows of 40, an offset
// of 100 and a rect from y 0 to 79, content 100 to 179 gives rows 2 to 4. The two clamps differ on
// purpose: an empty list gives {0, -1}, and a rect below the last of 3 rows gives {3, 2}, so first
// > last means no rows.
std::pair<int, int> QuestionListView::_rowsIn(const QRect &rect) const
{
    const qint64 top = qint64(rect.top()) + verticalOffset();
    const qint64 bottom = qint64(rect.bottom()) + verticalOffset();
    const int first = int(std::clamp<qint64>(top / _rowHeight, 0, _rowCount()));
    const int last = int(std::clamp<qint64>(bottom / _rowHeight, -1, _rowCount() - 1));
    return {first, last};
}

QRect QuestionListView::visualRect(const QModelIndex &index) const
{
    // The empty rectangle for an invalid index matters to viewportEvent, which asks for the
    // hovered row's place even when no row is hovered.
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= _rowCount())
        return {};
    const qint64 top = qint64(index.row()) * _rowHeight - verticalOffset();
    // A row far from the view can lie beyond the range of int: row 100,000,000 at height 40 starts
    // at 4,000,000,000. Half the range leaves room for QRect to add the height, and such a row is
    // still off screen.
    return QRect(0, int(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2)), viewport()->width(), _rowHeight);
}

QModelIndex QuestionListView::indexAt(const QPoint &point) const
{
    const qint64 y = qint64(point.y()) + verticalOffset();
    // A negative y must be refused before the division, which rounds towards zero: -5 / 40 is 0
    // and would pass for the first row.
    if (!model() || y < 0 || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const qint64 row = y / _rowHeight;
    return row < _rowCount() ? model()->index(int(row), 0, rootIndex()) : QModelIndex();
}

void QuestionListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.row() >= _rowCount())
        return;
    // A new list's scroll range is set by the layout that the view runs after its next events; a row chosen
    // before that (the row the focus returns to after a reload) is scrolled to in the new range.
    executeDelayedItemsLayout();
    const qint64 top = qint64(index.row()) * _rowHeight;
    const qint64 shown = viewport()->height();
    const qint64 offset = verticalOffset();
    qint64 target = offset;
    switch (hint) {
    // Moves as little as possible, and not at all when the row is in full view. With rows of 40, a
    // viewport of 200 and offset 0, row 6 ends at 280, so the target is 80 and the row sits at the
    // bottom edge.
    case EnsureVisible:
        if (top < offset)
            target = top;
        else if (top + _rowHeight > offset + shown)
            target = top + _rowHeight - shown;
        break;
    case PositionAtTop:
        target = top;
        break;
    case PositionAtBottom:
        target = top + _rowHeight - shown;
        break;
    case PositionAtCenter:
        target = top - (shown - _rowHeight) / 2;
        break;
    }
    // Targets may fall outside the content, as when row 0 is to be centred; the clamp stops them
    // at 0 and the scroll bar holds them to its maximum.
    verticalScrollBar()->setValue(int(std::clamp<qint64>(target, 0, INT_MAX)));
}

// The base call runs updateGeometries, so the row height and the scroll range are renewed with
// each layout.
void QuestionListView::doItemsLayout()
{
    // Nothing to lay out: the scroll range follows from the number of rows. QListView's own layout is the one
    // passed over here and below.
    QAbstractItemView::doItemsLayout(); // NOLINT(bugprone-parent-virtual-call)
}

void QuestionListView::updateGeometries()
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Measured without a row, so the delegate's height must not depend on the index. At least 1,
    // because the height is a divisor elsewhere.
    _rowHeight = qMax(1, itemDelegate()->sizeHint(option, QModelIndex()).height());
    const qint64 content = qint64(_rowCount()) * _rowHeight;
    const int shown = viewport()->height();
    verticalScrollBar()->setSingleStep(_rowHeight);
    verticalScrollBar()->setPageStep(shown);
    // Ten rows of 40 in a viewport of 300 give a range of 0 to 100; a list shorter than the
    // viewport gives 0 to 0.
    verticalScrollBar()->setRange(0, int(std::clamp<qint64>(content - shown, 0, INT_MAX)));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries(); // NOLINT(bugprone-parent-virtual-call)
}

void QuestionListView::scrollContentsBy(int dx, int dy)
{
    QAbstractItemView::scrollContentsBy(dx, dy); // NOLINT(bugprone-parent-virtual-call)
}

int QuestionListView::horizontalOffset() const
{
    return 0;
}

int QuestionListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

// Picks a target row and a direction, then walks from the target to the first enabled row. When
// there is none that way, the current index is returned and nothing moves. Without a current row,
// from is -1, so a move down starts at row 0.
QModelIndex QuestionListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = _rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    const int from = current.isValid() ? current.row() : -1;
    // Whole rows only: a viewport of 300 with rows of 40 makes a page of 7. A viewport lower than
    // one row still moves by 1.
    const int page = qMax(1, viewport()->height() / _rowHeight);
    int target = from;
    int step = 1;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        target = from < 0 ? 0 : from - 1;
        step = -1;
        break;
    case MoveDown:
    case MoveNext:
        target = from + 1;
        break;
    case MovePageUp:
        target = qMax(0, from - page);
        step = -1;
        break;
    case MovePageDown:
        target = qMin(rows - 1, from + page);
        break;
    case MoveHome:
        target = 0;
        break;
    case MoveEnd:
        target = rows - 1;
        // The last row may be disabled, so End searches upwards from it.
        step = -1;
        break;
    case MoveLeft:
    case MoveRight:
        return current;
    }
    // A row that cannot be chosen is passed over, in the direction of the move.
    for (int row = qBound(0, target, rows - 1); row >= 0 && row < rows; row += step) {
        const QModelIndex candidate = model()->index(row, 0, rootIndex());
        if (model()->flags(candidate) & Qt::ItemIsEnabled)
            return candidate;
    }
    return current;
}

void QuestionListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    // The rectangle may have been drawn from any corner, and _rowsIn needs its top above its
    // bottom.
    const auto [first, last] = _rowsIn(rect.normalized());
    QItemSelection selection;
    if (first <= last)
        selection.select(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
    // An empty selection is passed on too, since the command may ask to clear what was selected
    // before.
    selectionModel()->select(selection, command);
}

QRegion QuestionListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex())
            continue;
        const QRect top = visualRect(model()->index(range.top(), 0, rootIndex()));
        const QRect bottom = visualRect(model()->index(range.bottom(), 0, rootIndex()));
        // A range is contiguous, so the rectangle around its first and last rows covers those
        // between.
        region += top.united(bottom).intersected(shown);
    }
    return region;
}

void QuestionListView::paintEvent(QPaintEvent *event)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel *selections = selectionModel();
    // Only rows touching the area to repaint are drawn, so the cost does not grow with the length
    // of the list.
    const auto [first, last] = _rowsIn(event->rect());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = visualRect(index);
        // One option serves all the rows; its state starts afresh here so that one row's selection
        // does not carry over to the next.
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        // In a disabled view each row keeps the disabled look. Otherwise the model decides, and
        // the colour group is set both ways because the palette is shared between rows.
        if (state & QStyle::State_Enabled) {
            const bool enabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, enabled);
            option.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
        }
        option.state.setFlag(QStyle::State_HasFocus, focus && index == current);
        option.state.setFlag(QStyle::State_MouseOver, index == _hovered);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

bool QuestionListView::viewportEvent(QEvent *event)
{
    // A row cut short by eliding shows its text as a tooltip: the question on one line, as far as a row holds
    // it.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove ||
        event->type() == QEvent::HoverLeave) {
        const QModelIndex hovered = event->type() == QEvent::HoverLeave
                                        ? QModelIndex()
                                        : indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        // Repaints just the row left and the row entered, and nothing while the pointer moves
        // within one row.
        if (hovered != _hovered) {
            viewport()->update(visualRect(_hovered));
            _hovered = hovered;
            viewport()->update(visualRect(_hovered));
        }
    }
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString shown = index.data(Qt::DisplayRole).toString();
        const QRect area = QuestionRowDelegate::textArea(visualRect(index));
        if (index.isValid() && fontMetrics().horizontalAdvance(shown) > area.width()) {
            QToolTip::showText(help->globalPos(), shown, viewport(), visualRect(index));
        } else {
            QToolTip::hideText();
        }
        // Handled here in either case, so the base class does not look for a tooltip of its own.
        return true;
    }
    return QListView::viewportEvent(event);
}

void QuestionListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // The focus mark is drawn only while the view has the focus, so the rows are repainted when it
    // comes or goes.
    viewport()->update();
}

void QuestionListView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

void QuestionListView::showEvent(QShowEvent *event)
{
    // A press from before the list was hidden must not count for the double-click check after it
    // returns.
    _pressedSinceShown = false;
    QListView::showEvent(event);
}

void QuestionListView::mousePressEvent(QMouseEvent *event)
{
    _pressedSinceShown = true;
    QListView::mousePressEvent(event);
}

void QuestionListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click whose first landed elsewhere (on the button that closed the question
    // above) was not aimed at a row: the list it uncovered was not there when the player began.
    if (!_pressedSinceShown) {
        // A release follows the double click; it is dropped too, so that the base class gets no
        // release without its press.
        _swallowRelease = true;
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void QuestionListView::mouseReleaseEvent(QMouseEvent *event)
{
    // Reading the flag also clears it, so one release is dropped and the next click works as
    // usual.
    if (std::exchange(_swallowRelease, false)) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void QuestionListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Holding the key down opens once. The event is accepted even when nothing opens, so Enter
        // goes neither to the base class nor to a parent widget.
        if (!event->isAutoRepeat() && currentIndex().isValid())
            Q_EMIT openRequested(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
