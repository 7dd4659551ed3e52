#include "screens/question_list_model.h"

#include "platform/heap_prefault.h"

#include "screens/shown_text.h"
#include "ui/theme.h"

#include <QApplication>
#include <QBrush>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// A row shows one line; more characters than this never fit on any screen, so the rest is not laid out.
constexpr qsizetype longestRowText = 600;

// The question on one line: line breaks read as blanks, and a very long text is cut where no row can reach.
QString oneLine(const QString &question)
{
    QString text = shown_text::shortened(question, longestRowText);
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029 || u == 0x0b || u == 0x0c || u == 0x85)
            c = u' ';
    }
    return text;
}

QColor rowBackground(int row)
{
    return ui::theme::colour(row % 2 == 0 ? ui::theme::Role::RowBandEven : ui::theme::Role::RowBandOdd);
}

// Room for a row's text: the row less its side margins.
QRect textArea(const QRect &row)
{
    return row.adjusted(16, 0, -16, 0);
}
} // namespace

QuestionListModel::QuestionListModel(QObject *parent) : QAbstractListModel(parent)
{}

void QuestionListModel::setQuestions(const QuestionList &questions, const play::ShownRows &shown)
{
    beginResetModel();
    _questions = questions; // shares the result: no row is copied or read here
    _shown = shown;
    _rowCount = shown.count();
    endResetModel();
}

int QuestionListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return _rowCount;
}

QModelIndex QuestionListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column != 0 || parent.isValid() || row >= _rowCount)
        return {};
    return createIndex(row, column);
}

std::optional<QString> QuestionListModel::readableText(const QuestionRow &row, QStringView column)
{
    if (std::optional<QString> text = row.text(column))
        return text;
    if (std::optional<qint64> number = row.integer(column))
        return QString::number(*number);
    return std::nullopt;
}

std::optional<OpenableQuestion> QuestionListModel::openable(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    const QuestionRow r = _questions.at(_shown.resultRow(row));
    const std::optional<qint64> id = r.integer(u"id");
    if (!id)
        return std::nullopt;
    std::optional<QString> question = readableText(r, u"question");
    if (!question)
        return std::nullopt;
    std::optional<QString> answer = readableText(r, u"answer");
    if (!answer)
        return std::nullopt;
    return OpenableQuestion{*id, std::move(*question), std::move(*answer)};
}

QVariant QuestionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    // A screen reader is handed the row as it shows: a question of megabytes would stall the bridge too.
    case Qt::AccessibleTextRole:
        return oneLine(readableText(_questions.at(_shown.resultRow(index.row())), u"question").value_or(QString()));
    case Qt::BackgroundRole:
        return QBrush(rowBackground(index.row()));
    default:
        return {};
    }
}

Qt::ItemFlags QuestionListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A row that cannot be answered shows greyed out and cannot be chosen.
    if (!openable(index.row()))
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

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

QuestionListView::QuestionListView(QWidget *parent) : QListView(parent)
{
    // Every row has the same height, and a new result is laid out in slices between events, so that no
    // single step of the UI thread grows with the length of the list.
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(10000);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new QuestionRowDelegate(this));
    // A click opens; a double click must not open a second time.
    connect(this, &QAbstractItemView::clicked, this, &QuestionListView::openRequested);
}

QCoro::Task<void> QuestionListView::prepareMemoryFor(qsizetype rows)
{
    // The row positions (two integers a row, as QListView keeps them) and the scroll map (one), with room for
    // their growth.
    // Once a list is laid out, its arrays keep their room for the next list of the view, and the heap keeps
    // their memory when a view goes: only a list longer than every one before needs fresh memory.
    constexpr std::size_t bytesPerRow = 16;
    static qsizetype longestPrepared = 0; // UI thread only
    if (rows <= longestPrepared)
        co_return;
    longestPrepared = rows;
    co_await platform::heap::prefault(std::size_t(rows) * bytesPerRow);
}

bool QuestionListView::viewportEvent(QEvent *event)
{
    // A row cut short by eliding shows its text as a tooltip: the question on one line, as far as a row holds
    // it.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString shown = index.data(Qt::DisplayRole).toString();
        const QRect area = textArea(visualRect(index));
        if (index.isValid() && fontMetrics().horizontalAdvance(shown) > area.width()) {
            QToolTip::showText(help->globalPos(), shown, viewport(), visualRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QListView::viewportEvent(event);
}

void QuestionListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    viewport()->update();
}

void QuestionListView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

void QuestionListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat() && currentIndex().isValid())
            Q_EMIT openRequested(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
