/*
 * Renders one value for error texts in the style of an SQL literal, picking the form by the type
 * the variant holds.
 */
#include "platform/sqlite/sql_value.h"

#include <QLocale>

namespace platform::sqlite {

QString describeValue(const SqlValue &value)
{
    struct Describe
    {
        QString operator()(std::monostate) const { return QStringLiteral("NULL"); }
        QString operator()(qint64 integer) const { return QString::number(integer); }
        QString operator()(double real) const
        {
            // Gives the fewest digits that read back as the same double, so 0.1 does not become
            // 0.10000000000000001.
            QString text = QString::number(real, 'g', QLocale::FloatingPointShortest);
            // Keep 2.0 apart from the integer 2.
            if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u"inf") && !text.contains(u"nan"))
                text += QStringLiteral(".0");
            return text;
        }
        QString operator()(const QString &text) const
        {
            QString quoted = text;
            // Doubled as in SQL: it's becomes 'it''s', so a quote inside cannot be taken for the
            // closing one.
            quoted.replace(u'\'', QStringLiteral("''"));
            return u'\'' + quoted + u'\'';
        }
        QString operator()(const QByteArray &bytes) const
        {
            return QStringLiteral("x'") + QString::fromLatin1(bytes.toHex()) + u'\'';
        }
    };
    return std::visit(Describe{}, value);
}

} // namespace platform::sqlite
