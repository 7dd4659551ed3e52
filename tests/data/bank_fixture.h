/*
 * Wraps one SQLite connection in RawDb, which writeBank uses to create and fill a whole bank file,
 * while readFile and writeFile handle plain bytes. SQLite errors that are detected surface as
 * std::runtime_error, so a broken fixture stops the test instead of passing for a result. The
 * connection closes when its RawDb goes out of scope.
 */
#pragma once

// Small question banks for the tests, written and read with SQLite's own C API, so that what a test puts in
// or reads back does not go through the code under test.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <optional>
#include <stdexcept>

namespace fixture {

struct Question
{
    qint64 id;
    std::optional<QString> question; // none: NULL
    QString answer;
    qint64 completed = 0;
};

// Owns its connection, so it can't be copied: two owners would close the same handle twice.
class RawDb
{
public:
    explicit RawDb(const QString &path)
    {
        // SQLite creates a missing file but not the folders above it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the fixture database");
    }
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;
    ~RawDb() { sqlite3_close_v2(_db); }

    void exec(const QString &sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            // Copied first, because the message belongs to SQLite and is gone after sqlite3_free.
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }

    void insert(const Question &q)
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(_db, "INSERT INTO questions (id, question, answer, completed) VALUES (?, ?, ?, ?)", -1,
                           &statement, nullptr);
        const QByteArray question = q.question ? q.question->toUtf8() : QByteArray();
        const QByteArray answer = q.answer.toUtf8();
        sqlite3_bind_int64(statement, 1, q.id);
        // A parameter left unbound is NULL, so no question is stored as NULL, whereas an empty
        // string is stored as empty text.
        if (q.question)
            sqlite3_bind_text(statement, 2, question.constData(), int(question.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 3, answer.constData(), int(answer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, 4, q.completed);
        const int rc = sqlite3_step(statement);
        // Finalized before the result is checked, so a refused row, such as one with a duplicate
        // id, releases its statement too.
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(_db));
    }

    // The first column of every row of a query, as text.
    QStringList column(const QString &sql)
    {
        QStringList values;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(_db));
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            // A NULL column comes back as the word NULL and keeps its place in the list; a number
            // comes back as its digits, 7 as "7".
            values << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        sqlite3_finalize(statement);
        return values;
    }

    // Borrowed: valid only while this object lives, and not for the caller to close.
    sqlite3 *handle() const { return _db; }

private:
    sqlite3 *_db = nullptr;
};

// A bank like the game's: NULL questions are allowed here so that the search can be shown to skip them.
inline void writeBank(const QString &path, const QList<Question> &questions)
{
    RawDb db(path);
    // Throws if the file already has a questions table, so path must name a new bank.
    db.exec(QStringLiteral("CREATE TABLE questions (id INTEGER PRIMARY KEY, question TEXT, answer TEXT NOT NULL, "
                           "completed INTEGER NOT NULL DEFAULT 0, category TEXT)"));
    // One transaction spares a commit per row. If an insert throws, COMMIT is never reached and
    // closing the connection rolls the rows back, leaving the empty table.
    db.exec(QStringLiteral("BEGIN"));
    for (const Question &q : questions)
        db.insert(q);
    db.exec(QStringLiteral("COMMIT"));
}

// A file that can't be opened gives the same empty result as an empty one.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Replaces what the file held, creating its folders where needed.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a fixture file");
}

} // namespace fixture
