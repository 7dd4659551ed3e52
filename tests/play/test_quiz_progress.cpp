/*
 * Replays scripted quiz sessions against play::QuizProgress and checks which rows stay listed,
 * which row is current and whether the focus returns to the list. A small simulation holds the
 * result ids and row state, and hands the tracker queries, results, openings and right answers in
 * the order the script gives. It takes a new row only when the tracker's list version changes or
 * the question screen closes, so the order of reload, answer and return decides the outcome.
 * Further tests cover the turn and score rules of versus play.
 */
#include "play/quiz_progress.h"
#include "play/scores.h"
#include "support/test_main.h"

#include <QMap>
#include <QTest>

#include <limits>

namespace {
using play::QuizProgress;

// The quiz screen as far as its bookkeeping sees it: the ids of the shown result, the list's current row and
// where the focus went. A new version of the list resets the current row, as a model reset does.
class QuizSimulation
{
public:
    explicit QuizSimulation(QuizProgress &progress) : _progress(progress) {}

    // One step of a script, for example "list=1,2,3", "query:R", "arrive:R=1,3", "open:1", "right", "back".
    void step(const QString &event)
    {
        // "arrive:R=1,3" gives the name arrive and the argument R=1,3. "list=1,2,3" has no colon,
        // so its argument is empty and the list branch cuts the ids from the event itself.
        const QString name = event.section(QLatin1Char(':'), 0, 0).section(QLatin1Char('='), 0, 0);
        const QString argument = event.section(QLatin1Char(':'), 1);
        if (name == QLatin1String("list")) {
            _arrive(_progress.queryStarted(), event.section(QLatin1Char('='), 1));
        } else if (name == QLatin1String("query")) {
            // The query is kept under its label as it was when started, so a script can deliver
            // results late or out of order.
            _queries.insert(argument, _progress.queryStarted());
        } else if (name == QLatin1String("arrive")) {
            const QString query = argument.section(QLatin1Char('='), 0, 0);
            // A failed check leaves only this step; the caller's loop goes on with the next one,
            // and the test already counts as failed.
            QVERIFY2(_queries.contains(query), qPrintable(event));
            _arrive(_queries.take(query), argument.section(QLatin1Char('='), 1));
        } else if (name == QLatin1String("open")) {
            const int listRow = argument.toInt();
            QVERIFY2(listRow < _progress.shownRows().count(), qPrintable(event));
            // The row is one of the shown list, so it goes through resultRow(). The id is kept
            // because a later result can put another question at that row.
            _openedId = _result.at(_progress.shownRows().resultRow(listRow));
            _opened = _progress.opened(listRow);
        } else if (name == QLatin1String("right")) {
            _progress.rightAnswerCounted();
            // The callback reads _result as it is now, so after a newer arrival the rows looked up
            // are the new ones.
            _progress.hideAnswered(_opened, _openedId, [this](qsizetype row) { return _result.at(row); });
            _show();
        } else if (name == QLatin1String("back")) {
            const play::ReturnPlace place = _progress.uncovered();
            _apply(place);
            focusOnList = place.focusList;
            // Taken here because a reload that arrives later can still move currentRow.
            currentWhenBack = currentRow;
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + event));
        }
    }

    QList<qint64> shownIds() const
    {
        QList<qint64> ids;
        for (int row = 0; row < _progress.shownRows().count(); ++row)
            ids.append(_result.at(_progress.shownRows().resultRow(row)));
        return ids;
    }

    int currentRow = -1;
    int currentWhenBack = -1;
    bool focusOnList = false;

private:
    void _arrive(const QuizProgress::Query &query, const QString &ids)
    {
        _result.clear();
        // Skipping empty parts makes "arrive:R=" an empty result; otherwise the empty text would
        // become one id of 0.
        for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
            _result.append(id.toLongLong());
        _progress.resultArrived(query, _result.size());
        _show();
    }

    void _show()
    {
        // An unchanged version must leave currentRow alone, since nothing was reset.
        if (_progress.listVersion() == _shownVersion)
            return;
        _shownVersion = _progress.listVersion();
        currentRow = -1;
        // Applied after the reset to -1, which would otherwise wipe the row.
        _apply(_progress.listShown());
    }

    void _apply(const play::ReturnPlace &place)
    {
        // Without setsRow the current row stays; focusList is read by the "back" step alone.
        if (place.setsRow)
            currentRow = place.row;
    }

    QuizProgress &_progress;
    QList<qint64> _result;
    QMap<QString, QuizProgress::Query> _queries;
    quint64 _shownVersion = 0;
    // Written by "open" and read by "right", so a script has to open a row before it answers.
    QuizProgress::Opened _opened;
    qint64 _openedId = 0;
};
} // namespace

// Lets VersusScore be a test data column; it has to stand at global scope and before the first use
// of the type in one.
Q_DECLARE_METATYPE(play::VersusScore)

class TestQuizProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // After a right answer the game starts its reload ("query:R") before the question screen closes
    // ("back"); the reload's result may arrive before or after that.
    void theListAndTheRowTheFocusReturnsTo_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::addColumn<int>("currentWhenBack"); // -1: no current row
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("focusOnList");

        QTest::newRow("no answer: back to the row opened")
            << "list=1,2,3 open:2 back" << QList<qint64>{1, 2, 3} << 2 << 2 << true;
        // Row 1 holds id 2 when opened. The answer shortens the list and resets the row, so "back"
        // sees -1; the reload 1,3 then puts row 1 on id 3.
        QTest::newRow("reload after the focus came back: no row until it is in")
            << "list=1,2,3 open:1 right query:R back arrive:R=1,3" << QList<qint64>{1, 3} << -1 << 1 << true;
        QTest::newRow("reload before the focus came back")
            << "list=1,2,3 open:1 right query:R arrive:R=1,3 back" << QList<qint64>{1, 3} << 1 << 1 << true;
        // Row 2 no longer exists among two rows, so the current row becomes 1.
        QTest::newRow("the last row answered: the one above it")
            << "list=1,2,3 open:2 right query:R back arrive:R=1,2" << QList<qint64>{1, 2} << -1 << 1 << true;
        QTest::newRow("the answered row twice in the result: the one opened goes")
            << "list=5,2,7,2 open:3 right" << QList<qint64>{5, 2, 7} << -1 << -1 << false;
        QTest::newRow("a search result keeps its other completed rows")
            << "list=4,9 open:0 right" << QList<qint64>{9} << -1 << -1 << false;
        QTest::newRow("answer after a newer result: the first row with its id goes")
            << "list=1,2,3 open:1 query:X arrive:X=3,2,1,2 right" << QList<qint64>{3, 1, 2} << -1 << -1 << false;
        // No "back" runs here, so row 1 can only come from listShown().
        QTest::newRow("answer after a newer result without it: nothing goes")
            << "list=1,2,3 open:1 query:X arrive:X=7,8 right" << QList<qint64>{7, 8} << -1 << 1 << false;
        QTest::newRow("a result queried before the answer waits for the reload")
            << "list=1,2,3 open:1 query:A right query:R back arrive:A=3,2,1 arrive:R=1,3" << QList<qint64>{1, 3} << -1
            << 1 << true;
        QTest::newRow("a search after the reload is shown with no row of its own")
            << "list=1,2,3 open:1 right query:R query:S back arrive:R=1,3 arrive:S=2,5" << QList<qint64>{2, 5} << -1
            << -1 << true;
        QTest::newRow("the only row answered: the focus goes to the search field")
            << "list=1 open:0 right query:R back arrive:R=" << QList<qint64>{} << -1 << -1 << false;
        QTest::newRow("the reload lands on a longer list")
            << "list=1,2,3 open:2 right query:R back arrive:R=1,2,4,5" << QList<qint64>{1, 2, 4, 5} << -1 << 2 << true;
    }
    void theListAndTheRowTheFocusReturnsTo()
    {
        QFETCH(QString, script);
        QFETCH(QList<qint64>, shown);
        QFETCH(int, currentWhenBack);
        QFETCH(int, current);
        QFETCH(bool, focusOnList);
        QuizProgress progress;
        QuizSimulation quiz(progress);
        // Steps are split at each single blank; two in a row would give an empty step, which fails
        // as unknown.
        for (const QString &step : script.split(QLatin1Char(' ')))
            quiz.step(step);
        QCOMPARE(quiz.shownIds(), shown);
        QCOMPARE(quiz.currentWhenBack, currentWhenBack);
        QCOMPARE(quiz.currentRow, current);
        QCOMPARE(quiz.focusOnList, focusOnList);
    }

    void anAnswerWhileTheScreenIsGoneIsCountedAndHidesNothing()
    {
        QuizProgress progress;
        QuizSimulation quiz(progress);
        quiz.step(QStringLiteral("list=1,2,3"));
        quiz.step(QStringLiteral("open:1"));
        const quint64 version = progress.listVersion();
        // Only the count is raised, without the hideAnswered() call that the "right" step adds.
        progress.rightAnswerCounted();
        QCOMPARE(progress.listVersion(), version);
        QCOMPARE(progress.shownRows().count(), 3);
        QCOMPARE(progress.queryStarted().answersBefore, quint64(1));
    }

    void aVersusAnswer_data()
    {
        QTest::addColumn<play::VersusScore>("before");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<play::VersusScore>("after");
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        QTest::newRow("first player right") << play::VersusScore{0, 0, 1} << true << play::VersusScore{1, 0, 2};
        QTest::newRow("second player right") << play::VersusScore{1, 0, 2} << true << play::VersusScore{1, 1, 1};
        QTest::newRow("wrong: the turn passes alone")
            << play::VersusScore{3, 4, 1} << false << play::VersusScore{3, 4, 2};
        // 7 is not 1, so the point goes to player 2 and the turn passes to 1.
        QTest::newRow("any turn but 1 is the second player's")
            << play::VersusScore{0, 0, 7} << true << play::VersusScore{0, 1, 1};
        QTest::newRow("the largest score stays")
            << play::VersusScore{most, 0, 1} << true << play::VersusScore{most, 0, 2};
    }
    void aVersusAnswer()
    {
        QFETCH(play::VersusScore, before);
        QFETCH(bool, correct);
        QFETCH(play::VersusScore, after);
        const play::VersusScore result = play::afterVersusAnswer(before, correct);
        QCOMPARE(result.player1Score, after.player1Score);
        QCOMPARE(result.player2Score, after.player2Score);
        QCOMPARE(result.currentPlayer, after.currentPlayer);
    }

    void aPointRaisesTheScoreByOneUpToTheLargest()
    {
        QCOMPARE(play::withPoint(0), qint64(1));
        QCOMPARE(play::withPoint(-1), qint64(0));
        // One below the maximum still gains a point; at the maximum another would overflow a
        // signed integer.
        QCOMPARE(play::withPoint(std::numeric_limits<qint64>::max() - 1), std::numeric_limits<qint64>::max());
        QCOMPARE(play::withPoint(std::numeric_limits<qint64>::max()), std::numeric_limits<qint64>::max());
    }
};

BRAINVALE_TEST_GUILESS_MAIN(TestQuizProgress)
#include "test_quiz_progress.moc"
