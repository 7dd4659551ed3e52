#pragma once

#include <QListView>

#include <utility>

// The question list: a row opens on a single click, or with Enter from the keyboard, once per gesture.
//
// Every row has the same height, so a row's place is its number times that height: the view keeps nothing
// per row. (QListView lays a new list out in arrays of a few integers a row, walked on the UI thread in
// batches: tens of megabytes of fresh memory and a second of the processor for a list of millions.) It stays
// a QListView for the keyboard, the selection and the accessibility interface, which reach the rows through
// the functions below.
class QuestionListView : public QListView
{
    Q_OBJECT
public:
    explicit QuestionListView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

Q_SIGNALS:
    void openRequested(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    // The chosen row changes its colour with the focus.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

private:
    int _rowCount() const;
    // The rows that rect (in the viewport) touches, clamped to the list; first > last when none.
    std::pair<int, int> _rowsIn(const QRect &rect) const;

    int _rowHeight = 1;
    QPersistentModelIndex _hovered;
    bool _pressedSinceShown = false; // a mouse button went down on the list since it last came into view
    bool _swallowRelease = false;    // the release that ends a double click not begun on the list
};
