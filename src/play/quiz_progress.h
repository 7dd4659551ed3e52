#pragma once

#include <QList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace play {

// The rows of the shown result that the list shows: every row but the answered ones whose reload is on its
// way. Cheap to copy: the list model holds its own.
class ShownRows
{
public:
    // How many rows the list shows.
    int count() const;
    // The row of the result that the list shows at listRow.
    qsizetype resultRow(int listRow) const;

private:
    friend class QuizProgress;
    qsizetype _resultSize = 0;
    QList<qsizetype> _hidden; // rows of the result, ascending
};

// Where the list's current row goes, and whether the keyboard focus goes to the list.
struct ReturnPlace
{
    bool setsRow = false;   // the current row is set to row
    int row = -1;           // -1: no current row yet (the reload that follows an answer is on its way)
    bool focusList = false; // the focus goes to the list, not to the search field
};

// The quiz screen's bookkeeping between its results, its question screens and the focus, without widgets:
// which rows of the shown result the list shows, and the row the list comes back to after a question.
//
// A right answer hides the answered row at once, so that it cannot be answered and counted twice before the
// reload arrives. Back from a question, the row that stands where the answered one stood becomes the current
// row, but only once a result queried after that answer shows (or when no answer came): a screen reader is
// not handed a row of a list about to be replaced, and then the same row again.
class QuizProgress
{
public:
    // What a query of the list remembers from when it began.
    struct Query
    {
        quint64 answersBefore = 0;
    };
    // What the answer to an opened question needs to find its row again.
    struct Opened
    {
        qsizetype resultRow = -1;
        quint64 result = 0; // which result it was opened from
    };
    using IdOfRow = std::function<std::optional<qint64>(qsizetype resultRow)>;

    Query queryStarted() const;
    // The result of that query replaces the shown one, all of its rows shown.
    void resultArrived(const Query &query, qsizetype resultSize);

    // The player opens the question at listRow of the list.
    Opened opened(int listRow);

    // A right answer to the question with that id, opened as opened: counted whether or not the screen still
    // shows. Then, while it shows, its row goes from the list: the row it was opened from when that result
    // still shows, else the first shown row with that id in the result that came since (only that row, so that
    // a search result keeps every other completed question it lists).
    void rightAnswerCounted();
    void hideAnswered(const Opened &opened, qint64 id, const IdOfRow &idOfRow);

    const ShownRows &shownRows() const { return _shown; }
    // Counts the changes of what the list shows.
    quint64 listVersion() const { return _listVersion; }

    // The list shows a new version.
    ReturnPlace listShown();
    // The question screen (or another above) has closed and the list is about to be seen again.
    ReturnPlace uncovered();

private:
    bool _returnSettled() const;
    ReturnPlace _returnPlace() const;

    ShownRows _shown;
    quint64 _result = 0; // counts the results shown
    quint64 _listVersion = 0;
    quint64 _answersCounted = 0; // the right answers reported so far
    quint64 _shownAnswers = 0;   // how many of them the shown result was queried after
    int _returnRow = -1;         // the list row of the question opened last, until the list shows again
    quint64 _returnAnswers = 0;  // how many answers had been counted when it was opened
    bool _returnFocused = false; // the focus has come back to the list for that row
};

} // namespace play
