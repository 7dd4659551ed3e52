/*
 * Builds a SQLite question bank for a test and changes it later, reporting errors as text, with an
 * empty string for success. writeBank creates the table and then inserts the rows inside a
 * transaction, while runSql reopens the same path for a separate change. Each call opens and
 * closes its own connection, so no handle outlives it.
 */
#include "bank_fixture.h"

#include <QDir>

#include <sqlite3.h>

namespace quiztest {

namespace {
QString bankPath(const QString &directory)
{
    return QDir(directory).filePath(QStringLiteral("triviaqa3.db"));
}

QString lastError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

int bind(sqlite3_stmt *statement, int position, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, position);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is needed because
        // the local array dies at the end of this case.
        return sqlite3_bind_blob(statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(statement, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}
} // namespace

QString writeBank(const QString &directory, const QList<BankRow> &rows, const QString &createTable)
{
    QDir().mkpath(directory);
    sqlite3 *db = nullptr;
    if (sqlite3_open(bankPath(directory).toUtf8().constData(), &db) != SQLITE_OK) {
        const QString error = lastError(db);
        // SQLite can hand out a connection even when opening fails, so it is closed here too,
        // after its message has been copied.
        sqlite3_close(db);
        return error;
    }
    QString error;
    auto exec = [&](const QString &sql) {
        // The first error sticks and turns later calls into no-ops. With standardTable and ids 1,
        // 1, 2, the second row fails, the third is not tried, COMMIT is skipped and closing rolls
        // back the first.
        if (error.isEmpty() && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            error = lastError(db);
    };
    exec(createTable);
    exec(QStringLiteral("BEGIN"));
    sqlite3_stmt *insert = nullptr;
    if (error.isEmpty() && !rows.isEmpty() &&
        sqlite3_prepare_v2(db, "INSERT INTO questions(id, question, answer, completed) VALUES (?, ?, ?, ?)", -1,
                           &insert, nullptr) != SQLITE_OK)
        error = lastError(db);
    for (const BankRow &row : rows) {
        if (!error.isEmpty())
            break;
        bind(insert, 1, row.id);
        bind(insert, 2, row.question);
        bind(insert, 3, row.answer);
        bind(insert, 4, row.completed);
        if (sqlite3_step(insert) != SQLITE_DONE)
            error = lastError(db);
        sqlite3_reset(insert);
    }
    // Must come before sqlite3_close, which refuses to close a connection that still has a
    // prepared statement. A null statement is harmless.
    sqlite3_finalize(insert);
    exec(QStringLiteral("COMMIT"));
    sqlite3_close(db);
    return error;
}

QString runSql(const QString &directory, const QString &sql)
{
    sqlite3 *db = nullptr;
    QString error;
    // Without SQLITE_OPEN_CREATE a missing bank is an error instead of a new empty file.
    if (sqlite3_open_v2(bankPath(directory).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        error = lastError(db);
    sqlite3_close(db);
    return error;
}

} // namespace quiztest
