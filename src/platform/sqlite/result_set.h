#pragma once

#include "platform/sqlite/sql_value.h"

#include <QString>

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
    // The value when it is stored as an integer (or as text: no; exactly the storage class), else no value.
    std::optional<qint64> integer(QStringView column) const;
    std::optional<QString> text(QStringView column) const;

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
