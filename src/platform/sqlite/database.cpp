#include "platform/sqlite/database.h"

#include "platform/background.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/sqlite/result_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <utility>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform::sqlite {

namespace {

// The one thread that runs every SQLite call of the game, in the order the calls reach it. Started on
// first use, never stopped: the connections stay open until the process ends.
QThreadPool *worker()
{
    static QThreadPool *queue = platform::makeSerialQueue();
    return queue;
}

// An error text is read by people: a long argument (a pasted search text) is cut short there, though the
// error keeps it whole.
QString describeForText(const SqlValue &value)
{
    constexpr qsizetype longest = 200;
    QString text = describeValue(value);
    if (text.size() > longest)
        text = text.left(longest) + QStringLiteral("... (%1 characters)").arg(text.size());
    return text;
}

QString composeWhat(int code, const QString &message, const QString &sql, const SqlArguments &arguments)
{
    QString text = message + QStringLiteral(" (SQLite result code %1: %2)")
                                 .arg(code)
                                 .arg(QString::fromUtf8(sqlite3_errstr(code)));
    if (!sql.isEmpty()) {
        QStringList described;
        for (const SqlValue &argument : arguments)
            described << describeForText(argument);
        text += QStringLiteral("; SQL: ") + sql + QStringLiteral("; arguments: [") + described.join(u", ") + u']';
    }
    return text;
}

// The key under which a path's connection is kept: two spellings of one file give one connection.
QString keyFor(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QByteArray nativeName(const QString &key)
{
    return QDir::toNativeSeparators(key).toUtf8();
}

class Statement
{
public:
    Statement() = default;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement() { sqlite3_finalize(_statement); }
    sqlite3_stmt **out() { return &_statement; }
    sqlite3_stmt *get() const { return _statement; }

private:
    sqlite3_stmt *_statement = nullptr;
};

[[noreturn]] void fail(sqlite3 *db, int code, const QString &sql, const SqlArguments &arguments)
{
    throw DatabaseError(code, QString::fromUtf8(sqlite3_errmsg(db)), sql, arguments);
}

// Prepares exactly one statement and binds the arguments to its placeholders, in order.
void prepare(sqlite3 *db, Statement &statement, const QString &sql, const SqlArguments &arguments)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), statement.out(), &tail);
    if (rc != SQLITE_OK)
        fail(db, sqlite3_extended_errcode(db), sql, arguments);
    if (!statement.get())
        throw DatabaseError(SQLITE_MISUSE, QStringLiteral("The SQL text holds no statement"), sql, arguments);

    // A second statement in the text would silently never run: refuse it. White space and comments after
    // the first one are fine.
    const char *end = utf8.constData() + utf8.size();
    if (tail && tail < end) {
        Statement rest;
        rc = sqlite3_prepare_v2(db, tail, int(end - tail), rest.out(), nullptr);
        if (rc != SQLITE_OK || rest.get())
            throw DatabaseError(SQLITE_MISUSE, QStringLiteral("The SQL text holds more than one statement"), sql,
                                arguments);
    }

    sqlite3_stmt *stmt = statement.get();
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != arguments.size()) {
        throw DatabaseError(SQLITE_RANGE,
                            QStringLiteral("The statement takes %1 arguments but %2 were given")
                                .arg(expected)
                                .arg(arguments.size()),
                            sql, arguments);
    }
    for (int i = 0; i < expected; ++i) {
        const int position = i + 1;
        const SqlValue &argument = arguments.at(i);
        if (std::holds_alternative<std::monostate>(argument)) {
            rc = sqlite3_bind_null(stmt, position);
        } else if (const auto *integer = std::get_if<qint64>(&argument)) {
            rc = sqlite3_bind_int64(stmt, position, *integer);
        } else if (const auto *real = std::get_if<double>(&argument)) {
            rc = sqlite3_bind_double(stmt, position, *real);
        } else if (const auto *text = std::get_if<QString>(&argument)) {
            // Text is always text, even a null QString; NULL is spelled std::monostate.
            const QByteArray bytes = text->toUtf8();
            rc = sqlite3_bind_text64(stmt, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            const QByteArray &bytes = std::get<QByteArray>(argument);
            // An empty byte array is a blob of no bytes, not NULL.
            rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(stmt, position, 0)
                                 : sqlite3_bind_blob64(stmt, position, bytes.constData(),
                                                       sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail(db, rc, sql, arguments);
    }
}

bool isAscii(const char *text, int length)
{
    unsigned char seen = 0;
    for (int i = 0; i < length; ++i)
        seen |= static_cast<unsigned char>(text[i]);
    return seen < 0x80;
}

// One value of the current row, as SQLite hands it over.
struct Column
{
    int type;
    const char *data;
    int length;
    bool ascii;
};

char *put(char *p, detail::CellType type)
{
    *p++ = static_cast<char>(type);
    return p;
}

char *put(char *p, const void *bytes, std::size_t size)
{
    if (size > 0) // SQLite gives no pointer for an empty blob
        std::memcpy(p, bytes, size);
    return p + size;
}

ResultSet selectNow(sqlite3 *db, const QString &sql, const SqlArguments &arguments)
{
    Statement statement;
    prepare(db, statement, sql, arguments);
    sqlite3_stmt *stmt = statement.get();

    auto data = std::make_shared<detail::ResultData>();
    const int columnCount = sqlite3_column_count(stmt);
    data->columnCount = columnCount;
    data->columns.reserve(columnCount);
    for (int c = 0; c < columnCount; ++c)
        data->columns << QString::fromUtf8(sqlite3_column_name(stmt, c));

    // Text is decoded here, once: plain ASCII is kept as it is, anything else becomes UTF-16. Every value
    // is decoded on its own, exactly as stored (a leading byte-order mark stays).
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    std::vector<Column> row(static_cast<std::size_t>(columnCount));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // First what the row holds and how much room it needs, then the row in one piece.
        std::size_t room = 0;
        for (int c = 0; c < columnCount; ++c) {
            Column &column = row[std::size_t(c)];
            column.type = sqlite3_column_type(stmt, c);
            switch (column.type) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                room += 9;
                break;
            case SQLITE_TEXT:
                column.data = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                column.length = sqlite3_column_bytes(stmt, c);
                column.ascii = isAscii(column.data, column.length);
                room += 6 + (column.ascii ? std::size_t(column.length)
                                          : 2 * std::size_t(decoder.requiredSpace(column.length)));
                break;
            case SQLITE_BLOB:
                column.data = static_cast<const char *>(sqlite3_column_blob(stmt, c));
                column.length = sqlite3_column_bytes(stmt, c);
                room += 5 + std::size_t(column.length);
                break;
            default:
                room += 1;
                break;
            }
        }
        char *const start = data->rows.reserve(room);
        char *p = start;
        for (int c = 0; c < columnCount; ++c) {
            const Column &column = row[std::size_t(c)];
            switch (column.type) {
            case SQLITE_INTEGER: {
                const qint64 integer = sqlite3_column_int64(stmt, c);
                p = put(put(p, detail::CellType::Integer), &integer, 8);
                break;
            }
            case SQLITE_FLOAT: {
                const double real = sqlite3_column_double(stmt, c);
                p = put(put(p, detail::CellType::Real), &real, 8);
                break;
            }
            case SQLITE_TEXT:
                if (column.ascii) {
                    const auto length = quint32(column.length);
                    p = put(put(put(p, detail::CellType::AsciiText), &length, 4), column.data, length);
                } else {
                    char *lengthAt = put(p, detail::CellType::Utf16Text);
                    auto *out = reinterpret_cast<QChar *>(const_cast<char *>(detail::alignedForUtf16(lengthAt + 4)));
                    QChar *end = decoder.appendToBuffer(out, QByteArrayView(column.data, column.length));
                    const auto units = quint32(end - out);
                    put(lengthAt, &units, 4);
                    p = reinterpret_cast<char *>(end);
                }
                break;
            case SQLITE_BLOB: {
                const auto length = quint32(column.length);
                p = put(put(put(p, detail::CellType::Blob), &length, 4), column.data, length);
                break;
            }
            default:
                p = put(p, detail::CellType::Null);
                break;
            }
        }
        data->rowPlaces.append(data->rows.commit(std::size_t(p - start)));
        ++data->rowCount;
    }
    if (rc != SQLITE_DONE)
        fail(db, rc, sql, arguments);
    return ResultSet(std::move(data));
}

qint64 updateNow(sqlite3 *db, const QString &sql, const SqlArguments &arguments)
{
    Statement statement;
    prepare(db, statement, sql, arguments);
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(db, rc, sql, arguments);
    return qint64(sqlite3_changes64(db));
}

class NativeConnection final : public Connection
{
public:
    NativeConnection(QString path, sqlite3 *db) : _path(std::move(path)), _db(db) {}

    QString path() const override { return _path; }

    // Not coroutines themselves: the text and the arguments are copied into the job at once, and the job is
    // queued before the call returns, so statements run in the order of the calls. (Written inside a
    // co_await, the job's captures would be destroyed twice by GCC 12.)
    QCoro::Task<ResultSet> select(const QString &sql, const SqlArguments &arguments) override
    {
        return runInBackground(worker(), [db = _db, sql, arguments] { return selectNow(db, sql, arguments); });
    }

    QCoro::Task<qint64> update(const QString &sql, const SqlArguments &arguments) override
    {
        return runInBackground(worker(), [db = _db, sql, arguments] { return updateNow(db, sql, arguments); });
    }

private:
    const QString _path;
    sqlite3 *const _db; // used on the worker only; never closed
};

// Worker only: the connections by key, so that nothing is ever put in place under one of them.
QHash<QString, Connection *> &workerConnections()
{
    static QHash<QString, Connection *> connections;
    return connections;
}

Connection *openNow(const QString &key)
{
    if (Connection *existing = workerConnections().value(key))
        return existing;
    if (key.isEmpty())
        throw DatabaseError(SQLITE_CANTOPEN, QStringLiteral("No database path was given"));
    const QString directory = QFileInfo(key).absolutePath();
    if (!QDir().mkpath(directory)) {
        throw DatabaseError(SQLITE_CANTOPEN,
                            QStringLiteral("Cannot create the directory \"%1\" for the database").arg(directory));
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(nativeName(key).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db); // a failed open keeps nothing
        throw DatabaseError(code, QStringLiteral("%1: \"%2\"").arg(message, key));
    }
    sqlite3_extended_result_codes(db, 1);
    // A second copy of the game may hold the file for a moment: wait a little instead of failing at once.
    sqlite3_busy_timeout(db, 2000);
    auto *connection = new NativeConnection(key, db);
    workerConnections().insert(key, connection);
    return connection;
}

// UI thread only: the connections made so far, and the opens under way, by key.
QHash<QString, Connection *> &connections()
{
    static QHash<QString, Connection *> map;
    return map;
}

struct OpenOutcome
{
    Connection *connection = nullptr;
    std::exception_ptr error;
};

struct PendingOpen
{
    QFuture<OpenOutcome> future;
};

QHash<QString, std::shared_ptr<PendingOpen>> &pendingOpens()
{
    static QHash<QString, std::shared_ptr<PendingOpen>> map;
    return map;
}

FileState classify(int code)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return FileState::Unusable;
    default:
        return FileState::Unknown;
    }
}

FileState inspectNow(const QString &key, const QString &probeSql)
{
    const QFileInfo info(key);
    if (!info.exists())
        return FileState::Missing;
    if (!info.isFile())
        return FileState::Unknown;
    if (info.size() == 0)
        return FileState::Empty;

    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(nativeName(key).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return FileState::Unknown;
    }
    sqlite3_extended_result_codes(db, 1);
    FileState state = FileState::Unknown;
    {
        Statement statement;
        const QByteArray utf8 = probeSql.toUtf8();
        rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), statement.out(), nullptr);
        if (rc != SQLITE_OK) {
            state = classify(rc);
        } else if (statement.get()) {
            rc = sqlite3_step(statement.get());
            state = rc == SQLITE_ROW ? FileState::Usable : rc == SQLITE_DONE ? FileState::Unusable : classify(rc);
        }
    }
    sqlite3_close_v2(db);
    return state;
}

// The file's bytes reach the disk before anything relies on them.
bool syncFile(QFile &file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

void syncDirectory(const QString &directory)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(directory);
#endif
}

// Writes the bytes to a new temporary file beside target and returns its name.
QString writeTemporary(const QString &target, const QByteArray &bytes)
{
    const QString name = QStringLiteral("%1.%2.tmp").arg(target).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                          QLatin1Char('0'));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw PlatformError(QStringLiteral("Cannot create \"%1\": %2").arg(name, file.errorString()));
    const bool written = file.write(bytes) == bytes.size() && file.flush() && syncFile(file);
    const QString reason = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(name);
        throw PlatformError(QStringLiteral("Cannot write \"%1\": %2").arg(name, reason));
    }
    return name;
}

// Renames source over target in one step, replacing target.
bool replaceFile(const QString &source, const QString &target)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(source).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return ::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
#endif
}

InstallOutcome installNow(const QString &key, const QByteArray &bytes, const QString &probeSql)
{
    InstallOutcome outcome;
    if (workerConnections().contains(key))
        return outcome; // never under an open connection
    const FileState state = inspectNow(key, probeSql);
    if (state != FileState::Missing && state != FileState::Empty && state != FileState::Unusable)
        return outcome;

    const QString temporary = writeTemporary(key, bytes);
    try {
        // A journal left beside the path belongs to the old file: SQLite would play it into the new one.
        for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
            if (QFileInfo::exists(key + suffix))
                platform::files::moveAsideNow(key + suffix);
        }
        bool placed = false;
        if (state == FileState::Empty) {
            placed = replaceFile(temporary, key); // an empty file holds nothing to keep
        } else {
            if (state == FileState::Unusable)
                outcome.keptAsideAs = platform::files::moveAsideNow(key);
            // Never over a file that appeared meanwhile (another copy of the game): that one stays.
            placed = QFile::rename(temporary, key);
            if (!placed && QFileInfo::exists(key)) {
                QFile::remove(temporary);
                return outcome;
            }
        }
        if (!placed)
            throw PlatformError(QStringLiteral("Cannot put \"%1\" in place as \"%2\"").arg(temporary, key));
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    syncDirectory(QFileInfo(key).absolutePath());
    outcome.installed = true;
    return outcome;
}

enum class Implementation
{
    None,
    Native,
};
std::atomic<Implementation> defaultImplementation{Implementation::None};

} // namespace

DatabaseError::DatabaseError(int code, QString message, QString sql, SqlArguments arguments)
    : _code(code), _message(std::move(message)), _sql(std::move(sql)), _arguments(std::move(arguments)),
      _what(composeWhat(_code, _message, _sql, _arguments).toStdString())
{
}

void initializeDesktop()
{
    const int rc = sqlite3_initialize();
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, QStringLiteral("SQLite cannot be initialised"));
    // The library we run with must be at least the one we were built against: the calls we make exist there.
    if (sqlite3_libversion_number() < SQLITE_VERSION_NUMBER) {
        throw DatabaseError(SQLITE_ERROR, QStringLiteral("SQLite %1 is older than %2, which the game needs")
                                              .arg(QString::fromUtf8(sqlite3_libversion()),
                                                   QStringLiteral(SQLITE_VERSION)));
    }
}

void useNativeImplementation()
{
    // Selecting it again changes nothing and says nothing.
    defaultImplementation.store(Implementation::Native);
}

bool isOpen(const QString &path)
{
    return connections().contains(keyFor(path));
}

namespace {
QCoro::Task<Connection *> openByKey(QString key)
{
    for (;;) {
        if (Connection *connection = connections().value(key))
            co_return connection;

        // Opens of one path go one after another: a later one waits for the one under way and takes its
        // connection, or, when that one failed, tries again by itself.
        std::shared_ptr<PendingOpen> pending = pendingOpens().value(key);
        const bool mine = !pending;
        if (mine) {
            pending = std::make_shared<PendingOpen>();
            pending->future = QtConcurrent::run(worker(), [key] {
                OpenOutcome outcome;
                try {
                    outcome.connection = openNow(key);
                } catch (...) {
                    outcome.error = std::current_exception();
                }
                return outcome;
            });
            pendingOpens().insert(key, pending);
        }
        const OpenOutcome outcome = co_await pending->future;
        if (pendingOpens().value(key) == pending)
            pendingOpens().remove(key);
        if (outcome.connection) {
            connections().insert(key, outcome.connection);
            co_return outcome.connection;
        }
        if (mine)
            std::rethrow_exception(outcome.error);
    }
}
} // namespace

QCoro::Task<Connection *> open(const QString &path)
{
    return openByKey(keyFor(path));
}

QCoro::Task<FileState> inspect(const QString &path, const QString &probeSql)
{
    return runInBackground(worker(), [key = keyFor(path), probeSql] { return inspectNow(key, probeSql); });
}

QCoro::Task<InstallOutcome> installFile(const QString &path, const QByteArray &bytes, const QString &probeSql)
{
    return runInBackground(worker(),
                           [key = keyFor(path), bytes, probeSql] { return installNow(key, bytes, probeSql); });
}

} // namespace platform::sqlite
