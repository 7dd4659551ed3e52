#pragma once

#include "platform/sqlite/connection_registry.h"
#include "platform/sqlite/result_set.h"

#include <QCoroTask>
#include <QString>

// A question row ("id", "question", "answer", "completed", and whatever else the bank holds) and a list
// of them, as snapshots.
using QuestionRow = platform::sqlite::Row;
using QuestionList = platform::sqlite::ResultSet;

// The question bank: the only code that speaks SQL. Static asynchronous operations, no state of its own: every
// operation finds the data folder and looks at the working copy again, in one trip to the database worker.
class DbHelper
{
public:
    DbHelper() = delete;

    static QCoro::Task<QString> getDatabasePath();
    static QCoro::Task<void> copyDatabase();
    static QCoro::Task<platform::sqlite::Connection *> openDatabaseFromAssets();
    // Opens ahead of the first operation a working copy that stands and needs no upgrade, so that the first
    // listing finds its connection; it never creates, copies or upgrades one, and reports nothing.
    static QCoro::Task<void> openAhead();

    // The open questions, in the order SQLite returns them. The only operation that puts the seed in place,
    // where no usable working copy stands.
    static QCoro::Task<QuestionList> getQuestions();
    // The open questions in a fresh random order.
    static QCoro::Task<QuestionList> getRandomizedQuestions();
    // Every question, open or completed, whose text contains searchText (SQLite LIKE, unescaped).
    static QCoro::Task<QuestionList> searchQuestions(const QString &searchText);
    static QCoro::Task<void> markAsCompleted(qint64 id);
};
