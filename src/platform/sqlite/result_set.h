#pragma once

#include "platform/sqlite/sql_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform::sqlite {

namespace detail {
struct ResultData; // the rows of one statement, built on the worker; shared, never changed afterwards
}

// One result row: a read-only snapshot that maps column names to values. Cheap to copy (it shares its
// result). A column the row lacks reads as null.
class Row
{
public:
    Row() = default;

    SqlValue value(QStringView column) const;
    bool isNull(QStringView column) const;
    // The value when its storage class is exactly the one asked for (a number stored as text is text),
    // else no value.
    std::optional<qint64> integer(QStringView column) const;
    std::optional<double> real(QStringView column) const;
    std::optional<QString> text(QStringView column) const;
    // Whether text() would give a value, without decoding the text.
    bool holdsText(QStringView column) const;
    std::optional<QByteArray> bytes(QStringView column) const;

private:
    friend class ResultSet;
    Row(std::shared_ptr<const detail::ResultData> data, qsizetype index);
    std::shared_ptr<const detail::ResultData> _data;
    qsizetype _index = 0;
};

// The rows of one statement, in the order SQLite returned them: a read-only snapshot, cheap to copy.
// The column names are stored once per result, not once per row.
class ResultSet
{
public:
    ResultSet() = default;
    explicit ResultSet(std::shared_ptr<const detail::ResultData> data);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    Row at(qsizetype index) const;
    QStringList columns() const;

private:
    std::shared_ptr<const detail::ResultData> _data;
};

} // namespace platform::sqlite
