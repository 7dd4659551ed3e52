#pragma once

#include "db_helper.h"
#include "play/quiz_progress.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <optional>
#include <utility>

// What a row hands to the question screen. Only a row with an integer id and a question and an answer that
// read as text can be opened.
struct OpenableQuestion
{
    qint64 id = 0;
    QString question;
    QString answer;
};

// The quiz screen's list: the rows of one result, in result order. A new result is swapped in as a whole, at
// a constant cost however long it is; rows are read from the shared result only when the view asks for them.
class QuestionListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit QuestionListModel(QObject *parent = nullptr);

    // Shows the rows of questions that shown says (all but the answered ones whose reload is on its way).
    void setQuestions(const QuestionList &questions, const play::ShownRows &shown);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The row as the question screen needs it, or none when it lacks something to show or to check.
    std::optional<OpenableQuestion> openable(int row) const;

    // A question's text as the player reads it: text as stored; an integer as SQLite writes it; else none.
    static std::optional<QString> readableText(const QuestionRow &row, QStringView column);

private:
    QuestionList _questions;
    play::ShownRows _shown;
};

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
};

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
};
