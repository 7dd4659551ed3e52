/*
 * Turns the packed rows of a finished statement into Qt values on demand. A lookup finds the
 * column by name, walks the row's values up to it and yields a view into the shared chunks; the
 * typed accessors then check the view's type tag and copy the value out. Rows and result sets
 * share ownership of the same unchanging data, so a row stays readable after its result set is
 * gone.
 */
#include "platform/sqlite/result_set.h"

#include "platform/sqlite/result_data_p.h"

namespace platform::sqlite {

using detail::CellType;
using detail::ValueView;

namespace {
// The value in this row and column; a row from nowhere, or a column the row lacks, reads as null.
ValueView findValue(const detail::ResultData *data, qsizetype row, QStringView column)
{
    if (!data)
        return {};
    // When two columns carry the same name, the first one is found.
    const qsizetype index = data->columnIndex(column);
    if (index < 0)
        return {};
    // The row is not checked here: ResultSet::at gives out only indexes below rowCount, and a
    // default Row has already stopped at the null test.
    return data->value(row, index);
}

bool isText(const ValueView &value)
{
    return value.type == CellType::AsciiText || value.type == CellType::Utf16Text;
}

QString textOf(const ValueView &value)
{
    if (value.size == 0)
        return QStringLiteral(""); // empty text, not a null QString
    if (value.type == CellType::AsciiText)
        return QString::fromLatin1(value.data, qsizetype(value.size));
    // The size counts UTF-16 code units, not bytes. The cast needs an even address, which
    // readValue ensures by skipping the pad byte.
    return QString(reinterpret_cast<const QChar *>(value.data), qsizetype(value.size));
}

QByteArray bytesOf(const ValueView &value)
{
    if (value.size == 0)
        return QByteArray("");
    return QByteArray(value.data, qsizetype(value.size));
}
} // namespace

Row::Row(std::shared_ptr<const detail::ResultData> data, qsizetype index) : _data(std::move(data)), _index(index)
{}

SqlValue Row::value(QStringView column) const
{
    const ValueView value = findValue(_data.get(), _index, column);
    switch (value.type) {
    case CellType::Null:
        return {};
    case CellType::Integer:
        return SqlValue(std::in_place_type<qint64>, value.integer);
    case CellType::Real:
        return SqlValue(std::in_place_type<double>, value.real);
    case CellType::AsciiText:
    case CellType::Utf16Text:
        return SqlValue(textOf(value));
    case CellType::Blob:
        return SqlValue(bytesOf(value));
    }
    return {};
}

bool Row::isNull(QStringView column) const
{
    return findValue(_data.get(), _index, column).type == CellType::Null;
}

std::optional<qint64> Row::integer(QStringView column) const
{
    const ValueView value = findValue(_data.get(), _index, column);
    if (value.type != CellType::Integer)
        return std::nullopt;
    return value.integer;
}

std::optional<double> Row::real(QStringView column) const
{
    const ValueView value = findValue(_data.get(), _index, column);
    // Nothing is converted: a stored Integer 5 gives no value here, while integer() gives 5.
    if (value.type != CellType::Real)
        return std::nullopt;
    return value.real;
}

std::optional<QString> Row::text(QStringView column) const
{
    const ValueView value = findValue(_data.get(), _index, column);
    if (!isText(value))
        return std::nullopt;
    return textOf(value);
}

bool Row::holdsText(QStringView column) const
{
    return isText(findValue(_data.get(), _index, column));
}

std::optional<QByteArray> Row::bytes(QStringView column) const
{
    const ValueView value = findValue(_data.get(), _index, column);
    if (value.type != CellType::Blob)
        return std::nullopt;
    return bytesOf(value);
}

ResultSet::ResultSet(std::shared_ptr<const detail::ResultData> data) : _data(std::move(data))
{
    // The pool sizes its spare by the lists it sees.
    if (_data)
        detail::resultBuilt(_data->largestChunks(), _data->rowCount);
}

qsizetype ResultSet::size() const
{
    return _data ? _data->rowCount : 0;
}

Row ResultSet::at(qsizetype index) const
{
    // Out of range gives a default Row, whose columns all read as null.
    if (!_data || index < 0 || index >= _data->rowCount)
        return Row();
    return Row(_data, index);
}

QStringList ResultSet::columns() const
{
    return _data ? _data->columns : QStringList();
}

} // namespace platform::sqlite
