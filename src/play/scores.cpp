/*
 * Computes new scores from copies and keeps no state, so callers must store what is returned.
 */
#include "play/scores.h"

#include <limits>

namespace play {

qint64 withPoint(qint64 score)
{
    return score == std::numeric_limits<qint64>::max() ? score : score + 1;
}

VersusScore afterVersusAnswer(VersusScore score, bool correct)
{
    const bool first = score.currentPlayer == 1;
    if (correct) {
        qint64 &scorer = first ? score.player1Score : score.player2Score;
        scorer = withPoint(scorer);
    }
    // A stray turn such as 7 becomes 1 here.
    score.currentPlayer = first ? 2 : 1;
    return score;
}

} // namespace play
