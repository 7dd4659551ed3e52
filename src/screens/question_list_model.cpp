#include "screens/question_list_model.h"

#include "screens/shown_text.h"
#include "ui/theme.h"

#include <QBrush>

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

bool isReadable(const QuestionRow &row, QStringView column)
{
    return row.holdsText(column) || row.integer(column).has_value();
}
} // namespace

QuestionListModel::QuestionListModel(QObject *parent) : QAbstractListModel(parent)
{}

void QuestionListModel::setQuestions(const QuestionList &questions, const play::ShownRows &shown)
{
    beginResetModel();
    _questions = questions; // shares the result: no row is copied or read here
    _shown = shown;
    endResetModel();
}

int QuestionListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return _shown.count();
}

std::optional<QString> QuestionListModel::readableText(const QuestionRow &row, QStringView column)
{
    if (std::optional<QString> text = row.text(column))
        return text;
    if (std::optional<qint64> number = row.integer(column))
        return QString::number(*number);
    return std::nullopt;
}

bool QuestionListModel::_isOpenable(int row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    const QuestionRow r = _questions.at(_shown.resultRow(row));
    return r.integer(u"id") && isReadable(r, u"question") && isReadable(r, u"answer");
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
    if (!_isOpenable(index.row()))
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
