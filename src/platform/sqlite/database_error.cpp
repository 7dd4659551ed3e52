#include "platform/sqlite/database_error.h"

#include <QStringList>

#include <sqlite3.h>

namespace platform::sqlite {

namespace {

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
    QString text =
        message + QStringLiteral(" (SQLite result code %1: %2)").arg(code).arg(QString::fromUtf8(sqlite3_errstr(code)));
    if (!sql.isEmpty()) {
        QStringList described;
        for (const SqlValue &argument : arguments)
            described << describeForText(argument);
        text += QStringLiteral("; SQL: ") + sql + QStringLiteral("; arguments: [") + described.join(u", ") + u']';
    }
    return text;
}

} // namespace

DatabaseError::DatabaseError(int code, QString message, QString sql, SqlArguments arguments)
    : _code(code), _message(std::move(message)), _sql(std::move(sql)), _arguments(std::move(arguments)),
      _what(composeWhat(_code, _message, _sql, _arguments).toStdString())
{}

} // namespace platform::sqlite
