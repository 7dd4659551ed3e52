#include "play/quiz_progress.h"

#include <algorithm>
#include <climits>

namespace play {

int ShownRows::count() const
{
    return int(qMin<qsizetype>(_resultSize - _hidden.size(), INT_MAX));
}

qsizetype ShownRows::resultRow(int listRow) const
{
    qsizetype row = listRow;
    for (const qsizetype hidden : _hidden) {
        if (hidden > row)
            break;
        ++row;
    }
    return row;
}

QuizProgress::Query QuizProgress::queryStarted() const
{
    return {_answersCounted};
}

void QuizProgress::resultArrived(const Query &query, qsizetype resultSize)
{
    _shown._resultSize = resultSize;
    _shown._hidden.clear();
    ++_result;
    ++_listVersion;
    _shownAnswers = query.answersBefore;
}

QuizProgress::Opened QuizProgress::opened(int listRow)
{
    _returnRow = listRow;
    _returnAnswers = _answersCounted;
    _returnFocused = false;
    return {_shown.resultRow(listRow), _result};
}

void QuizProgress::rightAnswerCounted()
{
    ++_answersCounted;
}

void QuizProgress::hideAnswered(const Opened &opened, qint64 id, const IdOfRow &idOfRow)
{
    QList<qsizetype> &hidden = _shown._hidden;
    auto answered = [&](qsizetype row) { return !hidden.contains(row) && idOfRow(row) == id; };
    qsizetype row = opened.result == _result ? opened.resultRow : -1;
    if (row < 0 || row >= _shown._resultSize || !answered(row)) {
        row = -1;
        for (qsizetype candidate = 0; candidate < _shown._resultSize && row < 0; ++candidate)
            if (answered(candidate))
                row = candidate;
    }
    if (row < 0)
        return;
    hidden.insert(std::lower_bound(hidden.begin(), hidden.end(), row) - hidden.begin(), row);
    ++_listVersion;
}

// No right answer since the row was opened (so no reload is coming for it), or a result queried after that
// answer shows already.
bool QuizProgress::_returnSettled() const
{
    return _answersCounted == _returnAnswers || _shownAnswers > _returnAnswers;
}

ReturnPlace QuizProgress::_returnPlace() const
{
    ReturnPlace place;
    place.setsRow = true;
    if (_returnSettled())
        place.row = qMin(_returnRow, _shown.count() - 1);
    return place;
}

ReturnPlace QuizProgress::listShown()
{
    ReturnPlace place;
    if (_returnRow >= 0 && _shown.count() > 0)
        place = _returnPlace();
    // Kept until both the focus has come back and the reload has arrived, whichever is last.
    if (_returnRow >= 0 && _returnFocused && _returnSettled())
        _returnRow = -1;
    return place;
}

ReturnPlace QuizProgress::uncovered()
{
    if (_returnRow < 0 || _shown.count() == 0)
        return {};
    ReturnPlace place = _returnPlace();
    place.focusList = true;
    _returnFocused = true;
    if (_returnSettled())
        _returnRow = -1; // the reload is in already, or none is coming
    return place;
}

} // namespace play
