/*
 * Gives tests a direct SQLite connection for building, changing and reading question banks, plus
 * plain file helpers. RawDb owns the connection, and its methods turn SQLite errors into
 * exceptions, so a local RawDb or Statement releases its handle while the stack unwinds. writeBank
 * runs its steps in order on one such connection and lets exceptions through, whereas runSql
 * catches them and returns the message as text.
 */
#include "support/bank_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace bankfixture {

namespace {
[[noreturn]] void fail(sqlite3 *db)
{
    throw std::runtime_error(db ? sqlite3_errmsg(db) : "out of memory");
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
        return sqlite3_bind_blob(statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    // Types not listed above go in as their string form: a bool true is stored as the text "true",
    // not as 1.
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(statement, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

// Finalizes the statement however the block is left.
struct Statement
{
    sqlite3_stmt *handle = nullptr;
    Statement() = default;
    // Copying is barred because two owners of one handle would finalize it twice.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement() { sqlite3_finalize(handle); }
};
} // namespace

QString bankPath(const QString &directory)
{
    return QDir(directory).filePath(QStringLiteral("triviaqa3.db"));
}

RawDb::RawDb(const QString &path, Open mode)
{
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == Open::CreateWhenMissing) {
        // SQLite can create the database file but not the folders leading to it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        flags |= SQLITE_OPEN_CREATE;
    }
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed here. The message is copied first because it belongs to the connection.
        sqlite3_close_v2(_db);
        throw std::runtime_error("cannot open the fixture database: " + message);
    }
}

RawDb::~RawDb()
{
    sqlite3_close_v2(_db);
}

void RawDb::exec(const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        // SQLite allocated this message, so it has to be freed with sqlite3_free, and only after
        // the copy above is made.
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void RawDb::insert(const QList<BankRow> &rows)
{
    // With no rows nothing is prepared, so the table need not even have the four columns.
    if (rows.isEmpty())
        return;
    Statement insert;
    if (sqlite3_prepare_v2(_db, "INSERT INTO questions (id, question, answer, completed) VALUES (?, ?, ?, ?)", -1,
                           &insert.handle, nullptr) != SQLITE_OK)
        fail(_db);
    for (const BankRow &row : rows) {
        // The checks stop at the first failure, so a row whose value could not be bound is not
        // inserted. The exception leaves any transaction the caller began still open.
        if (bind(insert.handle, 1, row.id) != SQLITE_OK || bind(insert.handle, 2, row.question) != SQLITE_OK ||
            bind(insert.handle, 3, row.answer) != SQLITE_OK || bind(insert.handle, 4, row.completed) != SQLITE_OK ||
            sqlite3_step(insert.handle) != SQLITE_DONE)
            fail(_db);
        // A statement that has run must be reset before new values can be bound for the next row.
        sqlite3_reset(insert.handle);
    }
}

QStringList RawDb::column(const QString &sql)
{
    QStringList values;
    Statement statement;
    if (sqlite3_prepare_v2(_db, sql.toUtf8().constData(), -1, &statement.handle, nullptr) != SQLITE_OK)
        fail(_db);
    while (sqlite3_step(statement.handle) == SQLITE_ROW) {
        // SQLite converts the value to text, so an integer 3 reads as "3". The pointer lasts only
        // until the next step, hence the copy into a QString. A null pointer marks NULL, which
        // then looks the same as a stored text "NULL".
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement.handle, 0));
        values << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
    }
    return values;
}

void writeBank(const QString &path, const QList<BankRow> &rows, const QString &createTable)
{
    RawDb db(path);
    db.exec(createTable);
    // If a row throws, COMMIT is not reached and the destructor of db closes the connection, which
    // rolls back the rows inserted since here.
    db.exec(QStringLiteral("BEGIN"));
    db.insert(rows);
    db.exec(QStringLiteral("COMMIT"));
}

QString runSql(const QString &directory, const QString &sql)
{
    try {
        // The temporary connection is destroyed at the end of this statement, so it is closed
        // before the function returns, whether or not exec throws.
        RawDb(bankPath(directory), RawDb::Open::ExistingOnly).exec(sql);
    } catch (const std::runtime_error &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too, since the number of bytes accepted is compared with
    // the full size.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a fixture file");
}

} // namespace bankfixture
