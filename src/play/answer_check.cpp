#include "play/answer_check.h"

namespace play {

namespace {
QString comparable(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C).toCaseFolded().normalized(QString::NormalizationForm_C);
}
} // namespace

bool answerMatches(const QString &typed, const QString &stored)
{
    return comparable(typed.trimmed()) == comparable(stored);
}

} // namespace play
