/*
 * Turns lists of questions into a SQLite database through a small class that owns the connection.
 * writeBank drives it: it clears leftovers, opens a temporary file, creates each table before
 * filling it, writes the header marks, commits, and only then puts the file in the output's place.
 * A failed statement becomes an exception, and unwinding closes the connection before the
 * temporary file is removed.
 */
#include "bank_builder/bank_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <stdexcept>

namespace bank {

namespace {

class Database
{
public:
    explicit Database(const QString &path)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            fail(QStringLiteral("cannot create %1").arg(path));
    }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database() { sqlite3_close_v2(_db); }

    void execute(const char *sql)
    {
        if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sql));
    }

    // Binds by position, so the SQL must take id, question, answer and category in that order. A
    // column filled by a literal, as completed is with 0, uses up no position, which keeps
    // category at 4 for both tables.
    void insert(const QList<Question> &questions, const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            fail(QStringLiteral("INSERT"));
        for (const Question &question : questions) {
            const QByteArray text = question.question.toUtf8();
            const QByteArray answer = question.answer.toUtf8();
            const QByteArray category = question.category.toUtf8();
            sqlite3_bind_int64(statement, 1, question.id);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because these arrays live only until
            // the end of the loop pass.
            sqlite3_bind_text(statement, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 3, answer.constData(), int(answer.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 4, category.constData(), int(category.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) != SQLITE_DONE) {
                // fail throws, so the statement has to be finalized here or it would never be
                // released.
                sqlite3_finalize(statement);
                fail(QStringLiteral("INSERT of the question on line %1").arg(question.line));
            }
            // A statement that has run must be reset before it can take new values for the next
            // row.
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }

    void insertFirstShipped(const QList<FirstShipped> &ids)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(_db, "INSERT INTO first_shipped (id, edition) VALUES (?, ?)", -1, &statement, nullptr) !=
            SQLITE_OK)
            fail(QStringLiteral("INSERT"));
        for (const FirstShipped &id : ids) {
            sqlite3_bind_int64(statement, 1, id.id);
            sqlite3_bind_int(statement, 2, id.edition);
            if (sqlite3_step(statement) != SQLITE_DONE) {
                sqlite3_finalize(statement);
                fail(QStringLiteral("INSERT of id %1 into first_shipped").arg(id.id));
            }
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }

private:
    [[noreturn]] void fail(const QString &what)
    {
        // The handle is null only when SQLite could not allocate it; after another kind of failed
        // open it still exists and can give the reason.
        const QString reason = QString::fromUtf8(_db ? sqlite3_errmsg(_db) : "out of memory");
        throw std::runtime_error(QString(what + QStringLiteral(": ") + reason).toStdString());
    }

    sqlite3 *_db = nullptr;
};

} // namespace

void writeBank(const QList<Question> &questions, const QString &outputPath, const BankMark &mark,
               const std::optional<EditionHistory> &history)
{
    const QFileInfo output(outputPath);
    if (!QDir().mkpath(output.absolutePath()))
        throw std::runtime_error(
            QString(QStringLiteral("cannot create the directory ") + output.absolutePath()).toStdString());
    const QString temporary = output.absoluteFilePath() + QStringLiteral(".building");
    // An interrupted build may have left these. CREATE TABLE would fail on an old database, and
    // SQLite could try to roll an old journal back into the new file.
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
    try {
        Database db(temporary);
        db.execute("CREATE TABLE questions (id INTEGER PRIMARY KEY, question TEXT NOT NULL, answer TEXT NOT NULL, "
                   "completed INTEGER NOT NULL DEFAULT 0, category TEXT)");
        // One transaction for all the rows spares a separate commit, with its wait for the disk,
        // for each INSERT.
        db.execute("BEGIN");
        db.insert(questions,
                  "INSERT INTO questions (id, question, answer, completed, category) VALUES (?, ?, ?, 0, ?)");
        if (history) {
            // Read by an upgrade only, id by id.
            db.execute("CREATE TABLE earlier_rows (id INTEGER NOT NULL, question TEXT NOT NULL, answer TEXT NOT NULL, "
                       "category TEXT)");
            // The same id can stand here several times, once for each different text it was
            // shipped with, so id is no primary key and the index is not unique.
            db.execute("CREATE INDEX earlier_rows_by_id ON earlier_rows (id)");
            db.insert(history->earlierRows,
                      "INSERT INTO earlier_rows (id, question, answer, category) VALUES (?, ?, ?, ?)");
            db.execute("CREATE TABLE first_shipped (id INTEGER PRIMARY KEY, edition INTEGER NOT NULL)");
            db.insertFirstShipped(history->firstShipped);
        }
        db.execute(QStringLiteral("PRAGMA user_version = %1").arg(mark.version).toUtf8().constData());
        db.execute(QStringLiteral("PRAGMA application_id = %1").arg(mark.lineage).toUtf8().constData());
        db.execute("COMMIT");
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // QFile::rename does not overwrite an existing file, so the old output has to go first.
    QFile::remove(output.absoluteFilePath());
    if (!QFile::rename(temporary, output.absoluteFilePath())) {
        QFile::remove(temporary);
        throw std::runtime_error(QString(QStringLiteral("cannot write ") + output.absoluteFilePath()).toStdString());
    }
}

} // namespace bank
