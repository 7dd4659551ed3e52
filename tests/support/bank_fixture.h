#pragma once

// Small question banks for the tests, written and read with SQLite's own C API, so that what a test puts in
// or reads back does not go through the code under test; and plain files written and read the same way.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

namespace bankfixture {

// One row of the questions table. Each value is stored as it is: an invalid or null QVariant as NULL, whole
// numbers as INTEGER, doubles as REAL, byte arrays as BLOB and anything else as TEXT.
struct BankRow
{
    QVariant id;
    QVariant question;
    QVariant answer;
    QVariant completed = 0;
};

// The table as the shipped bank declares it.
inline const QString standardTable =
    QStringLiteral("CREATE TABLE questions(id INTEGER PRIMARY KEY, question TEXT NOT NULL, answer TEXT NOT NULL, "
                   "completed INTEGER NOT NULL DEFAULT 0, category TEXT)");
// The game's table, but with room for NULL questions, so that a search can be shown to skip them.
inline const QString nullableQuestionTable =
    QStringLiteral("CREATE TABLE questions (id INTEGER PRIMARY KEY, question TEXT, answer TEXT NOT NULL, "
                   "completed INTEGER NOT NULL DEFAULT 0, category TEXT)");
// A table that declares nothing, so that any value can stand in any column.
inline const QString untypedTable = QStringLiteral("CREATE TABLE questions(id, question, answer, completed)");

// Where the game keeps its bank in an application-support directory.
QString bankPath(const QString &directory);

// A connection of the test's own. Every failure throws std::runtime_error with SQLite's message.
class RawDb
{
public:
    enum class Open
    {
        CreateWhenMissing, // the file and the folders above it are made when missing
        ExistingOnly,
    };

    explicit RawDb(const QString &path, Open mode = Open::CreateWhenMissing);
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;
    ~RawDb();

    void exec(const QString &sql);
    // Into the columns id, question, answer and completed of the table "questions", one statement for all rows.
    void insert(const QList<BankRow> &rows);
    void insert(const BankRow &row) { insert(QList<BankRow>{row}); }
    // The first column of every row of a query, as text ("NULL" for NULL).
    QStringList column(const QString &sql);

    sqlite3 *handle() const { return _db; }

private:
    sqlite3 *_db = nullptr;
};

// Writes a fresh bank file at path (folders made when missing) with createTable and the rows, in one
// transaction. Throws std::runtime_error when anything fails.
void writeBank(const QString &path, const QList<BankRow> &rows, const QString &createTable);

// Runs one statement on the bank of directory through a connection of the test's own, never creating the file.
// Returns an empty text, or what went wrong.
QString runSql(const QString &directory, const QString &sql);

// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString &path);
// Writes the file (folders made when missing) or throws std::runtime_error.
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace bankfixture
