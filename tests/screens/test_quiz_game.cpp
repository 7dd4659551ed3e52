// Whole games in the game window, from the home screen on, as a player plays them.

#include "support/game_fixture.h"
#include "support/test_main.h"

using namespace gametest;
using namespace Qt::StringLiterals;

// Plays whole games through the Game fixture and checks what a player would see: the header, the
// list of questions and the verdict, together with the score left in the store. In every test the
// bank is written before the game starts, then rows are opened and answers submitted. Loads and
// stored answers come back from the database later, so a check that waits for them uses
// QTRY_COMPARE, while QCOMPARE stands where the state must already be right. Where nothing is
// meant to change, drainDatabase comes first, so that a late result would have shown by then.
class TestQuizGame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Takes one question from a wrong answer to a right one and then starts the game a second time
    // over the same stored data. The bank is written once, so the second run finds the Red Planet
    // question already completed and the score at 1.
    void singlePlayerFromAFreshInstallation()
    {
        Game game;
        game.writeBank(smallBank);
        game.start();
        game.startSingle();
        QCOMPARE(game.quiz()->title(), QStringLiteral("Brainvale - SINGLE"));
        QCOMPARE(lineText(game.quiz(), QStringLiteral("scoreLine")), QStringLiteral("Score: 0"));
        QVERIFY(!child<QLabel>(game.quiz(), QStringLiteral("turnLine")));
        QTRY_COMPARE(rowTexts(game.quiz()), smallBankOpen);
        // The first load creates the stored score.
        QCOMPARE(storedScore(), std::optional<qint64>(0));

        game.openRow(1, QStringLiteral("Which planet is known as the Red Planet?"));
        QCOMPARE(lineText(game.question(), QStringLiteral("verdictLine")), QString());
        QVERIFY(child<QLineEdit>(game.question(), QStringLiteral("answerField"))->text().isEmpty());
        game.submit(QStringLiteral("Venus"));
        QCOMPARE(lineText(game.question(), QStringLiteral("verdictLine")),
                 QStringLiteral("Incorrect.\nThe correct answer is:\nMars"));
        // A wrong answer changes nothing else: the field keeps the text and the screen stays.
        QCOMPARE(child<QLineEdit>(game.question(), QStringLiteral("answerField"))->text(), QStringLiteral("Venus"));
        // A store set off by mistake would come back in here and close the question, so its
        // presence proves something only after this.
        drainDatabase();
        QVERIFY(game.question());

        // Blanks around the answer and its case do not count: "  mars " matches Mars. After a
        // right answer the question closes, which leaves two screens on the stack, home and quiz.
        game.answerRight(QStringLiteral("  mars "));
        QCOMPARE(game.stack()->screens().size(), 2);
        QTRY_COMPARE(lineText(game.quiz(), QStringLiteral("scoreLine")), QStringLiteral("Score: 1"));
        QTRY_COMPARE(rowTexts(game.quiz()), QStringList({QStringLiteral("What is the capital of France?"),
                                                         QStringLiteral("How many legs does a spider have?")}));
        QCOMPARE(storedScore(), std::optional<qint64>(1));

        // A new run keeps the score and the answered question.
        game.stop();
        game.start();
        game.startSingle();
        // Until its first load has shown the list, a new screen shows the initial score.
        if (rowTexts(game.quiz()).isEmpty())
            QCOMPARE(lineText(game.quiz(), QStringLiteral("scoreLine")), QStringLiteral("Score: 0"));
        // Waiting for the score is enough here. The score and the list come in one rebuild, so the
        // rows can be compared straight after it without another wait.
        QTRY_COMPARE(lineText(game.quiz(), QStringLiteral("scoreLine")), QStringLiteral("Score: 1"));
        QCOMPARE(rowTexts(game.quiz()), QStringList({QStringLiteral("What is the capital of France?"),
                                                     QStringLiteral("How many legs does a spider have?")}));
    }

    // Starts from a stored 7 to show that the game adds to what it finds: one right answer gives 8
    // and takes the list from three rows to two. The last check reads the store after the game has
    // stopped, so the 8 must have outlived the run.
    void singlePlayerWithSevenStored()
    {
        Game game;
        game.writeBank(smallBank);
        storeScore(7);
        forgetPreferences();
        game.start();
        game.startSingle();
        // Until the first load has finished, the header shows the initial score: the stored one comes with the
        // list, in the same rebuild.
        if (rowTexts(game.quiz()).isEmpty())
            QCOMPARE(lineText(game.quiz(), QStringLiteral("scoreLine")), QStringLiteral("Score: 0"));
        QTRY_COMPARE(lineText(game.quiz(), QStringLiteral("scoreLine")), QStringLiteral("Score: 7"));
        QTRY_COMPARE(rowTexts(game.quiz()).size(), 3);

        game.openRow(2, QStringLiteral("How many legs does a spider have?"));
        game.answerRight(QStringLiteral("8"));
        QTRY_COMPARE(lineText(game.quiz(), QStringLiteral("scoreLine")), QStringLiteral("Score: 8"));
        QTRY_COMPARE(rowTexts(game.quiz()).size(), 2);
        QCOMPARE(storedScore(), std::optional<qint64>(8));
        game.stop();
        QCOMPARE(storedScore(), std::optional<qint64>(8));
    }

    // Each row carries the expected lines for three moments, used by index: 0 at the start, 1
    // after player 1's point, 2 after player 2's. With Ann and Bob the turn goes Ann, Bob, Ann,
    // since a right answer gives the point to whoever has the turn and then passes the turn on.
    void vsTurnsAndPoints_data()
    {
        QTest::addColumn<QString>("name1");
        QTest::addColumn<QString>("name2");
        QTest::addColumn<QStringList>("scoreLines"); // at the start, after the first and the second point
        QTest::addColumn<QStringList>("turnLines");
        QTest::addColumn<int>("storedBefore"); // -1: nothing stored
        QTest::newRow("two names") << u"Ann"_s << u"Bob"_s
                                   << QStringList{u"Ann: 0   |   Bob: 0"_s, u"Ann: 1   |   Bob: 0"_s,
                                                  u"Ann: 1   |   Bob: 1"_s}
                                   << QStringList{u"Turn: Ann"_s, u"Turn: Bob"_s, u"Turn: Ann"_s} << -1;
        QTest::newRow("two empty names") << u""_s << u""_s
                                         << QStringList{u": 0   |   : 0"_s, u": 1   |   : 0"_s, u": 1   |   : 1"_s}
                                         << QStringList{u"Turn: "_s, u"Turn: "_s, u"Turn: "_s} << 5;
        QTest::newRow("names that look like markup")
            << u"<b>Ann</b>"_s << u"Bob &amp; Co"_s
            << QStringList{u"<b>Ann</b>: 0   |   Bob &amp; Co: 0"_s, u"<b>Ann</b>: 1   |   Bob &amp; Co: 0"_s,
                           u"<b>Ann</b>: 1   |   Bob &amp; Co: 1"_s}
            << QStringList{u"Turn: <b>Ann</b>"_s, u"Turn: Bob &amp; Co"_s, u"Turn: <b>Ann</b>"_s} << 3;
    }
    // Both labels are fetched once and read until the end, so the header has to update these same
    // widgets rather than replace them. The game goes through a right answer, a wrong one that is
    // abandoned, and a right one by the other player, which would expose a turn that moved on the
    // wrong answer.
    void vsTurnsAndPoints()
    {
        QFETCH(QString, name1);
        QFETCH(QString, name2);
        QFETCH(QStringList, scoreLines);
        QFETCH(QStringList, turnLines);
        QFETCH(int, storedBefore);
        Game game;
        game.writeBank(smallBank);
        // With -1 nothing is stored, and the first load is left to create the score as 0. That is
        // why the final check expects qMax(storedBefore, 0): 0 for -1, but 5 for 5.
        if (storedBefore >= 0) {
            storeScore(storedBefore);
            forgetPreferences();
        }
        game.start();
        game.startVs(name1, name2);
        QuizScreen *quiz = game.quiz();
        QCOMPARE(quiz->title(), QStringLiteral("Brainvale - VS"));
        auto *scoreLine = child<QLabel>(quiz, QStringLiteral("scoreLine"));
        auto *turnLine = child<QLabel>(quiz, QStringLiteral("turnLine"));
        QVERIFY(scoreLine && turnLine);
        // Names are shown as typed, never read as markup.
        QCOMPARE(scoreLine->textFormat(), Qt::PlainText);
        QCOMPARE(turnLine->textFormat(), Qt::PlainText);
        // The label's text holds invisible direction marks around the names, which the
        // right-to-left test below spells out. wordsOf gives the line without them, so the
        // expected strings can be written plainly.
        QCOMPARE(wordsOf(scoreLine->text()), scoreLines[0]);
        QCOMPARE(wordsOf(turnLine->text()), turnLines[0]);
        QTRY_COMPARE(rowTexts(quiz), smallBankOpen);

        game.openRow(0, QStringLiteral("What is the capital of France?"));
        game.answerRight(QStringLiteral("paris"));
        QTRY_COMPARE(wordsOf(scoreLine->text()), scoreLines[1]);
        QCOMPARE(wordsOf(turnLine->text()), turnLines[1]);
        QTRY_COMPARE(rowTexts(quiz).size(), 2);

        // A wrong answer, then back: neither a point nor a change of turn.
        game.openRow(0, QStringLiteral("Which planet is known as the Red Planet?"));
        game.submit(QStringLiteral("Jupiter"));
        QCOMPARE(lineText(game.question(), QStringLiteral("verdictLine")),
                 QStringLiteral("Incorrect.\nThe correct answer is:\nMars"));
        game.back();
        QCOMPARE(game.top(), quiz);
        drainDatabase();
        QCOMPARE(wordsOf(scoreLine->text()), scoreLines[1]);
        QCOMPARE(wordsOf(turnLine->text()), turnLines[1]);
        QCOMPARE(rowTexts(quiz).size(), 2);

        game.openRow(0, QStringLiteral("Which planet is known as the Red Planet?"));
        game.answerRight(QStringLiteral("MARS"));
        QTRY_COMPARE(wordsOf(scoreLine->text()), scoreLines[2]);
        QCOMPARE(wordsOf(turnLine->text()), turnLines[2]);
        QTRY_COMPARE(rowTexts(quiz), QStringList{QStringLiteral("How many legs does a spider have?")});
        // VS points never reach the stored single-player score, which a load creates when it is missing.
        QCOMPARE(storedScore(), std::optional<qint64>(qMax(storedBefore, 0)));
    }

    // An Arabic or Hebrew name runs right to left inside its own bounds: the line keeps the window's direction,
    // player 1 stays on the left and each score beside its name.
    void rightToLeftNamesKeepTheLineInTheWindowsDirection_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Arabic") << QStringLiteral("سارة");
        QTest::newRow("Hebrew") << QStringLiteral("דוד");
    }
    void rightToLeftNamesKeepTheLineInTheWindowsDirection()
    {
        QFETCH(QString, name);
        Game game;
        game.writeBank(smallBank);
        game.start();
        game.startVs(name, QStringLiteral("Bob"));
        auto *scoreLine = child<QLabel>(game.quiz(), QStringLiteral("scoreLine"));
        auto *turnLine = child<QLabel>(game.quiz(), QStringLiteral("turnLine"));
        QVERIFY(scoreLine && turnLine);
        // U+200E is the left-to-right mark, a strong character that fixes the direction of the
        // line even when it begins with an Arabic name. U+2068 and U+2069 open and close an
        // isolate, whose direction comes from its own first strong character, so the name cannot
        // reorder the colon and the score beside it.
        const QString lrm(QChar(0x200E)), fsi(QChar(0x2068)), pdi(QChar(0x2069));
        QTRY_COMPARE(scoreLine->text(), lrm + fsi + name + pdi + QStringLiteral(": 0   |   ") + fsi +
                                            QStringLiteral("Bob") + pdi + QStringLiteral(": 0"));
        QCOMPARE(turnLine->text(), lrm + QStringLiteral("Turn: ") + fsi + name + pdi);
        QVERIFY(!scoreLine->text().isRightToLeft());
        QVERIFY(!turnLine->text().isRightToLeft());
        // What a screen reader hears holds the names alone.
        QCOMPARE(scoreLine->accessibleName(), name + QStringLiteral(": 0   |   Bob: 0"));
    }

    // The second click of a double click on "Submit Answer" lands on the list the closing question uncovers: it
    // opens no row. A click of its own a moment later does.
    void theSecondClickOfADoubleClickOpensNoRow()
    {
        Game game;
        game.writeBank(smallBank);
        game.start();
        game.startSingle();
        QTRY_COMPARE(rowTexts(game.quiz()), smallBankOpen);
        game.openRow(0, smallBankOpen.at(0));
        game.answerRight(QStringLiteral("Paris"));
        QTRY_COMPARE(rowTexts(game.quiz()).size(), 2);
        QListView *list = questionList(game.quiz());
        const QPoint onRow = list->visualRect(list->model()->index(0, 0)).center();
        const QPoint global = list->viewport()->mapToGlobal(onRow);
        // Qt delivers the second press of a double click as MouseButtonDblClick, not as another
        // MouseButtonPress. In the case tested the first press went to the question screen, so the
        // list gets just this event and its release. The left button counts as held during the
        // press and as up in the release, hence LeftButton and then NoButton.
        QMouseEvent secondPress(QEvent::MouseButtonDblClick, onRow, global, Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &secondPress);
        QMouseEvent release(QEvent::MouseButtonRelease, onRow, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &release);
        drainDatabase();
        QVERIFY(game.quiz());
        QVERIFY(!game.question());

        clickRow(game.quiz(), 0);
        QTRY_VERIFY(game.question());
    }

    // What belongs to the game starts over, what belongs to the bank does not: the new quiz shows
    // zero points, player 1's turn and an empty search, yet the question answered in the first
    // game stays out of its list.
    void leavingAndStartingANewVsGameStartsFromZero()
    {
        Game game;
        game.writeBank(smallBank);
        game.start();
        game.startVs(QStringLiteral("Ann"), QStringLiteral("Bob"));
        QTRY_COMPARE(rowTexts(game.quiz()).size(), 3);
        game.openRow(1, QStringLiteral("Which planet is known as the Red Planet?"));
        game.answerRight(QStringLiteral("Mars"));
        QTRY_COMPARE(lineText(game.quiz(), QStringLiteral("scoreLine")), QStringLiteral("Ann: 1   |   Bob: 0"));
        QCOMPARE(lineText(game.quiz(), QStringLiteral("turnLine")), QStringLiteral("Turn: Bob"));
        // The reload after the answer comes back first: the result that arrives last wins, and that is the search.
        drainDatabase();
        game.search(QStringLiteral("spider"));
        QTRY_COMPARE(rowTexts(game.quiz()), QStringList{QStringLiteral("How many legs does a spider have?")});

        game.back();
        QCOMPARE(game.top()->title(), QStringLiteral("Brainvale"));
        game.startVs(QStringLiteral("Ann"), QStringLiteral("Bob"));
        QCOMPARE(lineText(game.quiz(), QStringLiteral("scoreLine")), QStringLiteral("Ann: 0   |   Bob: 0"));
        QCOMPARE(lineText(game.quiz(), QStringLiteral("turnLine")), QStringLiteral("Turn: Ann"));
        QCOMPARE(searchText(game.quiz()), QString());
        QTRY_COMPARE(rowTexts(game.quiz()), QStringList({QStringLiteral("What is the capital of France?"),
                                                         QStringLiteral("How many legs does a spider have?")}));
    }

    void backWhileTheAnswerIsStoredStillCountsAndClosesNothingElse()
    {
        Game game;
        game.writeBank(smallBank);
        game.start();
        game.startSingle();
        QTRY_COMPARE(rowTexts(game.quiz()).size(), 3);
        QuizScreen *quiz = game.quiz();
        game.openRow(0, QStringLiteral("What is the capital of France?"));
        // The answer is typed and sent in single steps here, so that the test can act between the
        // key press and the moment the store comes back.
        auto *field = child<QLineEdit>(game.question(), QStringLiteral("answerField"));
        typeInto(field, QStringLiteral("Paris"));
        pressKey(Qt::Key_Return);
        QCOMPARE(lineText(game.question(), QStringLiteral("verdictLine")), QStringLiteral("Correct!"));
        // The store has not come back yet: no event has been handled since the press.
        game.back();
        QCOMPARE(game.top(), quiz);
        QTRY_COMPARE(lineText(quiz, QStringLiteral("scoreLine")), QStringLiteral("Score: 1"));
        QTRY_COMPARE(rowTexts(quiz).size(), 2);
        // Checked again now that the store has come back: the question was closed by hand, so its
        // own late closing must not take the quiz off the stack as well.
        QCOMPARE(game.top(), quiz);
        QCOMPARE(game.stack()->screens().size(), 2);
        QCOMPARE(storedScore(), std::optional<qint64>(1));
    }

    void aPointStoredWhileTheQuizIsLeftIsKept()
    {
        testsupport::ConsoleCapture console;
        testsupport::FailureCapture failures;
        Game game;
        game.writeBank(smallBank);
        game.start();
        game.startSingle();
        QTRY_COMPARE(rowTexts(game.quiz()).size(), 3);
        game.openRow(0, QStringLiteral("What is the capital of France?"));
        typeInto(child<QLineEdit>(game.question(), QStringLiteral("answerField")), QStringLiteral("Paris"));
        pressKey(Qt::Key_Return);
        game.back();
        game.back();
        QCOMPARE(game.top()->title(), QStringLiteral("Brainvale"));
        // Both screens are gone before the store comes back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The question is stored as completed, and so is its point.
        QTRY_COMPARE(storedScore(), std::optional<qint64>(1));
        game.startSingle();
        // The new quiz reads everything from the store: a score of 1 with two open rows means that
        // the point and the completed mark were both written.
        QTRY_COMPARE(lineText(game.quiz(), QStringLiteral("scoreLine")), QStringLiteral("Score: 1"));
        QCOMPARE(rowTexts(game.quiz()).size(), 2);
    }

    // A search also looks through completed questions, and so finds the metal question, which is
    // not among the open ones. A right answer to it earns a point again, 0 to 1. The list then
    // goes back to the three open questions, none fewer because the answered one was already
    // completed, while the word stays in the search field.
    void aSearchFindsACompletedQuestionThatCountsAgain()
    {
        Game game;
        game.writeBank(smallBank);
        game.start();
        game.startSingle();
        QTRY_COMPARE(rowTexts(game.quiz()), smallBankOpen);
        game.search(QStringLiteral("liquid"));
        QTRY_COMPARE(rowTexts(game.quiz()), QStringList{QStringLiteral("Which metal is liquid at room temperature?")});
        game.openRow(0, QStringLiteral("Which metal is liquid at room temperature?"));
        game.answerRight(QStringLiteral("mercury"));
        QTRY_COMPARE(lineText(game.quiz(), QStringLiteral("scoreLine")), QStringLiteral("Score: 1"));
        QTRY_COMPARE(rowTexts(game.quiz()), smallBankOpen);
        QCOMPARE(searchText(game.quiz()), QStringLiteral("liquid"));
        QCOMPARE(storedScore(), std::optional<qint64>(1));
    }
};

BRAINVALE_TEST_MAIN(TestQuizGame)
#include "test_quiz_game.moc"
