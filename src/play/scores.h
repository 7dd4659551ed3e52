#pragma once

#include <QtGlobal>

namespace play {

// The score one point higher; the largest score there is stays there rather than wrap round.
qint64 withPoint(qint64 score);

// The scores and the turn of a VS game.
struct VersusScore
{
    qint64 player1Score = 0;
    qint64 player2Score = 0;
    qint64 currentPlayer = 1; // 1 for the first player, anything else for the second
};

// After one answer: a right one gives the player whose turn it was a point; right or not, the turn passes to
// the other player.
VersusScore afterVersusAnswer(VersusScore score, bool correct);

} // namespace play
