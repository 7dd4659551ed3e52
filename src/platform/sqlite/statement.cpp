#include "platform/sqlite/statement_p.h"

#include "platform/sqlite/chunk_pool_p.h"
#include "platform/sqlite/database_error.h"
#include "platform/sqlite/result_data_p.h"

#include <QStringDecoder>

#include <sqlite3.h>

#include <cstdint>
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

// Copies length bytes and tells whether they were all ASCII, eight at a time.
bool copyAscii(char *out, const char *in, std::size_t length)
{
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + i, 8);
        std::memcpy(out + i, &word, 8);
        seen |= word;
    }
    for (; i < length; ++i) {
        out[i] = in[i];
        seen |= static_cast<unsigned char>(in[i]);
    }
    return (seen & 0x8080808080808080u) == 0;
}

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

// Room for most rows of a question bank; a longer row moves to a fresh chunk as it grows.
constexpr std::size_t usualRowBytes = 512;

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
    detail::Arena &rows = data->rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // One pass: each value is appended as it comes, and the row moves on to a fresh chunk when the next
        // value might not fit. Text is copied as ASCII and checked on the way; only when it was not ASCII is
        // it written again, decoded.
        char *p = rows.beginRow(usualRowBytes);
        for (int c = 0; c < columnCount; ++c) {
            sqlite3_value *value = sqlite3_column_value(stmt, c);
            switch (sqlite3_value_type(value)) {
            case SQLITE_INTEGER: {
                if (!rows.fits(p, 9))
                    p = rows.growRow(p, 9);
                const qint64 integer = sqlite3_value_int64(value);
                p = put(put(p, detail::CellType::Integer), &integer, 8);
                break;
            }
            case SQLITE_FLOAT: {
                if (!rows.fits(p, 9))
                    p = rows.growRow(p, 9);
                const double real = sqlite3_value_double(value);
                p = put(put(p, detail::CellType::Real), &real, 8);
                break;
            }
            case SQLITE_TEXT: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
                const auto length = std::size_t(sqlite3_value_bytes(value));
                // Room for the text decoded: never more UTF-16 units than UTF-8 bytes, plus tag, length, pad.
                const std::size_t room = 6 + 2 * std::size_t(decoder.requiredSpace(qsizetype(length)));
                if (!rows.fits(p, room))
                    p = rows.growRow(p, room);
                char *lengthAt = put(p, detail::CellType::AsciiText);
                if (copyAscii(lengthAt + 4, text, length)) {
                    const auto bytes = quint32(length);
                    put(lengthAt, &bytes, 4);
                    p = lengthAt + 4 + length;
                } else {
                    p[0] = static_cast<char>(detail::CellType::Utf16Text);
                    auto *out = reinterpret_cast<QChar *>(const_cast<char *>(detail::alignedForUtf16(lengthAt + 4)));
                    QChar *end = decoder.appendToBuffer(out, QByteArrayView(text, qsizetype(length)));
                    const auto units = quint32(end - out);
                    put(lengthAt, &units, 4);
                    p = reinterpret_cast<char *>(end);
                }
                break;
            }
            case SQLITE_BLOB: {
                const void *blob = sqlite3_value_blob(value);
                const auto length = std::size_t(sqlite3_value_bytes(value));
                if (!rows.fits(p, 5 + length))
                    p = rows.growRow(p, 5 + length);
                const auto bytes = quint32(length);
                p = put(put(put(p, detail::CellType::Blob), &bytes, 4), blob, length);
                break;
            }
            default:
                if (!rows.fits(p, 1))
                    p = rows.growRow(p, 1);
                p = put(p, detail::CellType::Null);
                break;
            }
        }
        data->rowPlaces.append(rows.commitRow(p));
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
