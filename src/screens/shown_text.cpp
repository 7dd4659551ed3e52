/*
 * Caps text by UTF-16 units; the added ellipsis comes on top of the limit.
 */
#include "screens/shown_text.h"

namespace shown_text {

QString shortened(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // A surrogate pair straddling limit 4 is dropped whole: cut becomes 3.
    qsizetype cut = limit;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

} // namespace shown_text
