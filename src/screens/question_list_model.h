#pragma once

#include "db_helper.h"
#include "play/quiz_progress.h"

#include <QAbstractListModel>

#include <optional>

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
    // Whether the row can be opened, told from the kinds of its values alone: no text is read.
    bool _isOpenable(int row) const;

    QuestionList _questions;
    play::ShownRows _shown;
};
