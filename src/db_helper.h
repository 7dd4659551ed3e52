#pragma once

#include "platform/sqlite/connection_registry.h"
#include "platform/sqlite/result_set.h"

#include <QCoroTask>
#include <QString>

// A question row ("id", "question", "answer", "completed", and whatever else the bank holds) and a list
// of them, as snapshots.
using QuestionRow = platform::sqlite::Row;
using QuestionList = platform::sqlite::ResultSet;

// The question bank: the only code that speaks SQL. Static asynchronous operations, no state of its own.
class DbHelper
{
public:
    DbHelper() = delete;

    static QCoro::Task<QString> getDatabasePath();
    static QCoro::Task<void> copyDatabase();
    static QCoro::Task<platform::sqlite::Connection *> openDatabaseFromAssets();
    // Opens the working copy ahead of the first operation, as that operation would (the seed put in place,
    // an earlier edition brought up to date), so that the first listing goes to it at once. A failure is left
    // to the next operation, which meets it again and reports it.
    static QCoro::Task<void> openAhead();

    // The open questions, in the order SQLite returns them. Prepares the working copy on first use.
    static QCoro::Task<QuestionList> getQuestions();
    // The open questions in a fresh random order.
    static QCoro::Task<QuestionList> getRandomizedQuestions();
    // Every question, open or completed, whose text contains searchText (SQLite LIKE, unescaped).
    static QCoro::Task<QuestionList> searchQuestions(const QString &searchText);
    static QCoro::Task<void> markAsCompleted(qint64 id);
};
