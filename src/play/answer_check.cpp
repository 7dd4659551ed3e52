#include "play/answer_check.h"

#include "play/full_case_folding.h"

#include <QList>

namespace play {

namespace {
// Full case folding: "STRASSE" and "Straße" fold alike, and so do "İ" and "i" with a dot above; Qt's own
// toCaseFolded() folds one code point into one only.
QString folded(const QString &text)
{
    QString result;
    result.reserve(text.size());
    const QList<uint> codePoints = text.toUcs4();
    for (const uint c : codePoints) {
        if (const std::optional<std::u32string_view> full = fullCaseFolding(char32_t(c))) {
            for (const char32_t part : *full)
                result.append(QString::fromUcs4(&part, 1));
        } else {
            const char32_t simple = QChar::toCaseFolded(char32_t(c));
            result.append(QString::fromUcs4(&simple, 1));
        }
    }
    return result;
}

QString comparable(const QString &text)
{
    return folded(text.normalized(QString::NormalizationForm_C)).normalized(QString::NormalizationForm_C);
}
} // namespace

bool answerMatches(const QString &typed, const QString &stored)
{
    return comparable(typed.trimmed()) == comparable(stored);
}

} // namespace play
