#pragma once

#include "platform/sqlite/sql_value.h"

#include <QString>

#include <exception>
#include <string>

namespace platform::sqlite {

// A failure of SQLite: its (extended) result code and message, the SQL and its arguments, all in what().
class DatabaseError : public std::exception
{
public:
    DatabaseError(int code, QString message, QString sql = {}, SqlArguments arguments = {});
    int code() const { return _code; }
    const QString &message() const { return _message; }
    const QString &sql() const { return _sql; }
    const SqlArguments &arguments() const { return _arguments; }
    const char *what() const noexcept override { return _what.c_str(); }

private:
    int _code;
    QString _message;
    QString _sql;
    SqlArguments _arguments;
    std::string _what;
};

} // namespace platform::sqlite
