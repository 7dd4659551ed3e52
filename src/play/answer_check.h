#pragma once

#include <QString>

// The rule of the answer check, without widgets: the typed text with the white space at both ends removed
// matches the stored answer as it stands, letter case ignored the Unicode way on both sides (full case folding,
// after both are brought to one composed form, so that "é" typed as one character or as "e" and an accent is
// the same letter). Nothing else is forgiven: inner blanks, punctuation and accents must match.
namespace play {

bool answerMatches(const QString &typed, const QString &stored);

} // namespace play
