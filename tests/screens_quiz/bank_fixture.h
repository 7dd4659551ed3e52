#pragma once

// Small question banks written straight into a test's application-support directory, before the game first
// lists its questions, and a way to change the bank behind the game's back.

#include <QList>
#include <QString>
#include <QVariant>

namespace quiztest {

struct BankRow
{
    QVariant id;
    QVariant question;
    QVariant answer;
    QVariant completed = 0;
};

// The table as the shipped bank declares it.
inline const QString standardTable = QStringLiteral(
    "CREATE TABLE questions(id INTEGER PRIMARY KEY, question TEXT NOT NULL, answer TEXT NOT NULL, "
    "completed INTEGER NOT NULL DEFAULT 0, category TEXT)");
// A table that declares nothing, so that any value can stand in any column.
inline const QString untypedTable = QStringLiteral("CREATE TABLE questions(id, question, answer, completed)");

// Writes the file "triviaqa3.db" in directory (created when missing) with createTable and the rows.
// Returns an empty text, or what went wrong.
QString writeBank(const QString &directory, const QList<BankRow> &rows, const QString &createTable = standardTable);

// Runs one statement on the bank file through a connection of the test's own.
QString runSql(const QString &directory, const QString &sql);

} // namespace quiztest
