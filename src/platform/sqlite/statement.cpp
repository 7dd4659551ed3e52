#include "platform/sqlite/statement.h"

#include "platform/sqlite/database_error.h"
#include "platform/sqlite/result_data.h"

#include <QStringDecoder>

#include <sqlite3.h>

#include <cstring>

namespace platform::sqlite::detail {

Statement::~Statement()
{
    sqlite3_finalize(_statement);
}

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
        throw DatabaseError(
            SQLITE_RANGE,
            QStringLiteral("The statement takes %1 arguments but %2 were given").arg(expected).arg(arguments.size()),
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
            rc = sqlite3_bind_text64(stmt, position, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        } else {
            const QByteArray &bytes = std::get<QByteArray>(argument);
            // An empty byte array is a blob of no bytes, not NULL.
            rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(stmt, position, 0)
                                 : sqlite3_bind_blob64(stmt, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                                       SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail(db, rc, sql, arguments);
    }
}

namespace {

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

} // namespace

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

} // namespace platform::sqlite::detail
