#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <variant>

namespace platform::sqlite {

// One SQLite value by its storage class: NULL, a 64-bit integer, a double, text or bytes.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;
using SqlArguments = QList<SqlValue>;

// How a value reads in an error text: 42, 1.5, 'text', x'0a0b', NULL.
QString describeValue(const SqlValue &value);

} // namespace platform::sqlite
