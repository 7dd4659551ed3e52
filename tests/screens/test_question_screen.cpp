// The question screen on a stack of its own, above a screen that must stay: the check, the verdict, the
// keys and buttons that submit, the store and what happens around it.

#include "db_helper.h"
#include "screens/question_text.h"
#include "support/game_fixture.h"
#include "support/test_main.h"
#include "ui/theme.h"

#include <QScrollBar>

#include <QAccessible>

using namespace gametest;

namespace {
// The question screen above a bottom screen, with an answer callback that records its calls.
class QuestionWindow : public StackWindow
{
public:
    // Writes the small bank and then reads it once, in that order, so that the read finds this
    // window's bank. Waiting for the read keeps the cost and timing of opening the database out of
    // the tests that follow.
    QuestionWindow()
    {
        writeBank(smallBank);
        // The bank is open before the first answer, as it is after the quiz screen has loaded.
        testsupport::awaitTask(DbHelper::getQuestions());
    }

    // Pushes a question screen on top of the bottom one. The question and answer are passed
    // straight in and need not match the bank, but a correct answer is stored under the id, by
    // default that of the Paris question in the small bank.
    QuestionScreen *open(const QString &question, const QString &answer, qint64 id = 1)
    {
        // The callback holds the shared list itself and not this window, so a report that comes
        // late, even after the screen was left, still has a live list to append to.
        auto calls = _calls;
        return push(new QuestionScreen(id, question, answer, [calls](bool correct) { calls->append(correct); }));
    }

    // The list grows while the event loop runs. Tests poll it when they expect a report, and drain
    // the database first when they expect none, since an empty list read too early proves nothing.
    const QList<bool> &calls() const { return *_calls; }
    QLineEdit *field() const { return child<QLineEdit>(question(), QStringLiteral("answerField")); }
    QPushButton *submitButton() const { return child<QPushButton>(question(), QStringLiteral("submitButton")); }
    // Takes the screen from the caller, who holds on to it, instead of asking which question
    // screen is open at the moment.
    QLabel *verdict(QuestionScreen *screen) const { return child<QLabel>(screen, QStringLiteral("verdictLine")); }

private:
    // Shared with the callback of each screen opened here, so the reports of one window gather in
    // one list in the order they came.
    std::shared_ptr<QList<bool>> _calls = std::make_shared<QList<bool>>();
};

// Green must lead both other channels by more than 40, so that either theme's shade can pass while
// greys cannot: (0, 128, 0) passes, (128, 128, 128) does not.
bool isGreen(const QColor &c)
{
    return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}
// The wider margin of 80 keeps orange out: (255, 180, 0) fails because 255 is not above 180 + 80,
// while (200, 50, 50) passes.
bool isRed(const QColor &c)
{
    return c.red() > c.green() + 80 && c.red() > c.blue() + 80;
}
} // namespace

// Each test opens a QuestionWindow of its own, and so starts from a freshly written bank and an
// empty list of reports. The verdict appears at once, while a correct answer is reported and its
// screen closed only after the store in the background, which is why verdicts are compared
// directly and reports are polled.
class TestQuestionScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rule itself is tested in tests/play; here, that the screen checks what was typed against the stored
    // answer and shows the verdict of each kind.
    void theAnswerCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("correct");
        QTest::newRow("exact") << "Paris"
                               << "Paris" << true;
        QTest::newRow("letter case and blanks around the typed text") << "  pARIS "
                                                                      << "Paris" << true;
        // The accent is the only difference between the two words, so this row fails if the check
        // ever starts folding accented letters into plain ones.
        QTest::newRow("accents count") << "ecole"
                                       << "école" << false;
        // An empty field is not ignored: it is checked like other text and gets the verdict for a
        // wrong answer.
        QTest::newRow("empty") << ""
                               << "Paris" << false;
    }
    void theAnswerCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, correct);
        QuestionWindow window;
        QuestionScreen *screen = window.open(QStringLiteral("What is the capital of France?"), stored);
        typeInto(window.field(), typed);
        // The field must still hold the blanks and the odd letter case, otherwise the row about
        // them would no longer test the check itself.
        QCOMPARE(window.field()->text(), typed);
        QTest::mouseClick(window.submitButton(), Qt::LeftButton);
        // Read before anything runs the event loop: once a correct answer is stored the screen
        // closes, and its label goes with it.
        QLabel *verdict = window.verdict(screen);
        QVERIFY(verdict->font().bold());
        if (correct) {
            QCOMPARE(verdict->text(), QStringLiteral("Correct!"));
            QVERIFY(isGreen(verdict->palette().color(QPalette::WindowText)));
            QTRY_COMPARE(window.calls(), QList<bool>{true});
            QCOMPARE(window.top()->title(), QStringLiteral("Bottom"));
        } else {
            QCOMPARE(verdict->text(), QStringLiteral("Incorrect.\nThe correct answer is:\n") + stored);
            QVERIFY(isRed(verdict->palette().color(QPalette::WindowText)));
            // Gives a store started by mistake the time to finish and report, so that the empty
            // list below means that none was started.
            drainDatabase();
            QCOMPARE(window.calls(), QList<bool>());
            QCOMPARE(window.top(), screen);
            // A wrong answer leaves the typed text in place for the player to correct.
            QCOMPARE(window.field()->text(), typed);
        }
    }

    // A verdict on the screen, and one on a screen covered by another, take the new theme's colour at a switch.
    void aVerdictFollowsALiveThemeSwitch_data()
    {
        QTest::addColumn<bool>("covered");
        QTest::newRow("on top") << false;
        QTest::newRow("covered") << true;
    }
    void aVerdictFollowsALiveThemeSwitch()
    {
        QFETCH(bool, covered);
        QuestionWindow window;
        QuestionScreen *screen = window.open(QStringLiteral("What is the capital of France?"), QStringLiteral("Paris"));
        // A wrong answer is used because it keeps the screen open; a correct one would close it
        // before the theme could be switched.
        window.submit(QStringLiteral("Lyon"));
        QLabel *verdict = window.verdict(screen);
        QCOMPARE(verdict->palette().color(QPalette::WindowText), ui::theme::colour(ui::theme::Role::Incorrect, false));
        if (covered)
            window.push(new BottomScreen);
        ui::theme::apply(true);
        // The theme belongs to the whole application, and a failed comparison returns early, so
        // the guard puts it back for the tests that come after.
        const auto restore = qScopeGuard([] { ui::theme::apply(false); });
        // The covered screen gets its colour checked only once it is on top again, when the player
        // would see it.
        if (covered)
            window.back();
        QTRY_COMPARE(verdict->palette().color(QPalette::WindowText),
                     ui::theme::colour(ui::theme::Role::Incorrect, true));
        // The way back is tested too, so a verdict that can change colour only once fails here.
        ui::theme::apply(false);
        QTRY_COMPARE(verdict->palette().color(QPalette::WindowText),
                     ui::theme::colour(ui::theme::Role::Incorrect, false));
    }

    // The question is the screen's heading: it wears the focus ring only while it holds the focus, and shows no
    // caret; once the focus moves to "Your Answer" only the field wears one.
    void theQuestionWearsTheFocusRingOnlyWhileItHoldsTheFocus()
    {
        QuestionWindow window;
        QuestionScreen *screen = window.open(QStringLiteral("What is the capital of France?"), QStringLiteral("Paris"));
        auto *text = child<QuestionText>(screen, QStringLiteral("questionText"));
        QVERIFY(text);
        QTRY_VERIFY(text->hasFocus());
        QCOMPARE(text->cursorWidth(), 0);
        // Paints the text area afresh at each call and picks the pixel at x = 1, halfway down the
        // left edge; in a viewport 100 high that is (1, 50). A fresh picture each time is what
        // makes polling it useful.
        const auto edge = [text] {
            return text->viewport()->grab().toImage().pixelColor(1, text->viewport()->height() / 2).rgb();
        };
        const QRgb ring = ui::theme::colour(ui::theme::Role::FocusRing).rgb();
        QTRY_COMPARE(edge(), ring);
        window.field()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(window.field()->hasFocus());
        QTRY_VERIFY(edge() != ring);
    }

    // Typing back exactly what the verdict gives as the answer must count as correct, accents and
    // hyphens included, and on the same screen that has just shown a wrong verdict.
    void theAnswerShownAfterAWrongOneIsRight()
    {
        QuestionWindow window;
        QuestionScreen *screen =
            window.open(QStringLiteral("Which region surrounds Paris?"), QStringLiteral("Île-de-France"));
        window.submit(QStringLiteral("Paris"));
        const QString shown = window.verdict(screen)->text().section(u'\n', 2);
        QCOMPARE(shown, QStringLiteral("Île-de-France"));
        window.submit(shown);
        QCOMPARE(window.verdict(screen)->text(), QStringLiteral("Correct!"));
        QTRY_COMPARE(window.calls(), QList<bool>{true});
    }

    // How many checks one gesture starts: a check shows a verdict, and a correct one reports once.
    void whatStartsACheck_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("checks");
        QTest::newRow("Enter in the field") << "Enter in the field" << true;
        QTest::newRow("Enter on the button") << "Enter on the button" << true;
        QTest::newRow("Space on the button") << "Space on the button" << true;
        QTest::newRow("a held Enter in the field") << "held Enter in the field" << true;
        QTest::newRow("keypad Enter in the field") << "keypad Enter in the field" << true;
        // The same key does start a check in the field, so the two keypad rows together pin down
        // where it works.
        QTest::newRow("keypad Enter on the button") << "keypad Enter on the button" << false;
        QTest::newRow("Enter released only") << "Enter released in the field" << false;
        QTest::newRow("Enter before the focus is inside") << "Enter before the focus is inside" << false;
        QTest::newRow("Enter after the focus left") << "Enter after the focus left" << false;
    }
    void whatStartsACheck()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, checks);
        QuestionWindow window;
        QuestionScreen *screen = window.open(QStringLiteral("What is the capital of France?"), QStringLiteral("Paris"));
        // Right after opening, the focus is on the page, not in the field.
        QVERIFY(QApplication::focusWidget());
        QVERIFY(QApplication::focusWidget() != window.field());
        QVERIFY(QApplication::focusWidget() != window.submitButton());
        // Typing moves the focus into the field, so this one case must skip it. Its field stays
        // empty, and a check would then show the wrong verdict, so a blank verdict still proves
        // that none ran.
        if (gesture != u"Enter before the focus is inside")
            typeInto(window.field(), QStringLiteral("Paris"));

        if (gesture == u"Enter in the field" || gesture == u"Enter before the focus is inside") {
            pressKey(Qt::Key_Return);
        } else if (gesture == u"Enter on the button" || gesture == u"Space on the button" ||
                   gesture == u"keypad Enter on the button") {
            // One Tab from the field must land on the button, so these rows also hold the tab
            // order in place.
            pressKey(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), window.submitButton());
            if (gesture == u"Enter on the button")
                pressKey(Qt::Key_Return);
            else if (gesture == u"Space on the button")
                pressKey(Qt::Key_Space);
            else
                pressKey(Qt::Key_Enter, Qt::KeypadModifier);
        } else if (gesture == u"held Enter in the field") {
            QTest::keyPress(window.field(), Qt::Key_Return);
            for (int repeat = 0; repeat < 3; ++repeat) {
                // The last argument marks the event as an automatic repeat, as a held key sends
                // it. One press, three repeats and one release must add up to a single report.
                QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
                QApplication::sendEvent(window.field(), &again);
            }
            QTest::keyRelease(window.field(), Qt::Key_Return);
        } else if (gesture == u"keypad Enter in the field") {
            pressKey(Qt::Key_Enter, Qt::KeypadModifier);
        } else if (gesture == u"Enter released in the field") {
            // A release with no press before it: a check may start only when the key goes down.
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
        } else if (gesture == u"Enter after the focus left") {
            // A click beside the content puts the focus back on the page.
            QTest::mouseClick(child<QuestionText>(screen, QStringLiteral("questionText"))->viewport(), Qt::LeftButton);
            QVERIFY(QApplication::focusWidget() != window.field());
            QVERIFY(QApplication::focusWidget() != window.submitButton());
            pressKey(Qt::Key_Return);
        } else {
            // Without this a misspelt gesture would do nothing, and a row that expects no check
            // would pass for the wrong reason.
            QFAIL("unknown gesture");
        }

        if (checks) {
            QCOMPARE(window.verdict(screen)->text(), QStringLiteral("Correct!"));
            QTRY_COMPARE(window.calls(), QList<bool>{true});
        } else {
            QCOMPARE(window.verdict(screen)->text(), QString());
        }
        drainDatabase();
        // One report at most, and only the question screen closes.
        QCOMPARE(window.calls().size(), checks ? 1 : 0);
        // The stack starts as the bottom screen plus the question, two in all; a correct answer
        // takes away one, and a second close would take the bottom screen too.
        QCOMPARE(window.stack()->screens().size(), checks ? 1 : 2);
        QCOMPARE(window.top()->title(), checks ? QStringLiteral("Bottom") : QStringLiteral("Answer Question"));
    }

    // Four submissions, two by key and two by click, arrive before the first store has reported.
    // Only one report may follow, and the extra ones must not surface as failures either.
    void submissionsWhileTheAnswerIsStoredAreNotStoredAgain()
    {
        testsupport::FailureCapture failures;
        QuestionWindow window;
        QuestionScreen *screen = window.open(QStringLiteral("What is the capital of France?"), QStringLiteral("Paris"));
        typeInto(window.field(), QStringLiteral("Paris"));
        pressKey(Qt::Key_Return);
        QTest::mouseClick(window.submitButton(), Qt::LeftButton);
        QTest::mouseClick(window.submitButton(), Qt::LeftButton);
        QTest::keyClick(window.field(), Qt::Key_Return);
        QCOMPARE(window.verdict(screen)->text(), QStringLiteral("Correct!"));
        QTRY_COMPARE(window.calls(), QList<bool>{true});
        // The first report may come before the effects of the other submissions, so the list is
        // compared again once the database has nothing left to do.
        drainDatabase();
        QCOMPARE(window.calls(), QList<bool>{true});
        QCOMPARE(window.stack()->screens().size(), 1);
        QCOMPARE(window.top()->title(), QStringLiteral("Bottom"));
        QCOMPARE(failures.failures(), QStringList());
    }

    void aFailedStoreLeavesTheScreenOpenAndAnotherSubmitRetries()
    {
        testsupport::FailureCapture failures;
        QuestionWindow window;
        QuestionScreen *screen = window.open(QStringLiteral("What is the capital of France?"), QStringLiteral("Paris"));
        // With its table renamed the bank can still be opened, but the store fails. An empty
        // string from runSql means that the statement worked.
        QCOMPARE(runSql(window.dir().path(), QStringLiteral("ALTER TABLE questions RENAME TO put_away")), QString());
        window.submit(QStringLiteral("paris"));
        QCOMPARE(window.verdict(screen)->text(), QStringLiteral("Correct!"));
        auto *notSaved = child<QLabel>(screen, QStringLiteral("notSavedLine"));
        QTRY_COMPARE(failures.failures().size(), 1);
        QVERIFY2(failures.failures()[0].contains(QStringLiteral("questions")), qPrintable(failures.failures()[0]));
        drainDatabase();
        QCOMPARE(window.calls(), QList<bool>());
        QCOMPARE(window.top(), screen);
        // The verdict stays as it is, and a second line says that the answer did not count yet.
        QCOMPARE(window.verdict(screen)->text(), QStringLiteral("Correct!"));
        QVERIFY(!notSaved->isHidden());
        QCOMPARE(notSaved->text(), QStringLiteral("Your answer could not be saved. Please try again."));
        QCOMPARE(notSaved->textFormat(), Qt::PlainText);
        QCOMPARE(QAccessible::queryAccessibleInterface(notSaved)->text(QAccessible::Name), notSaved->text());
        // The next submission takes the line away at once, and since a wrong answer stores
        // nothing, nothing brings it back.
        window.submit(QStringLiteral("wrong"));
        QVERIFY(notSaved->isHidden());
        typeInto(window.field(), QStringLiteral("paris"));

        QCOMPARE(runSql(window.dir().path(), QStringLiteral("ALTER TABLE put_away RENAME TO questions")), QString());
        QTest::mouseClick(window.submitButton(), Qt::LeftButton);
        QTRY_COMPARE(window.calls(), QList<bool>{true});
        QCOMPARE(window.top()->title(), QStringLiteral("Bottom"));
        // Still the one failure from before, so the retry added none.
        QCOMPARE(failures.failures().size(), 1);
        // The question is completed now.
        const QuestionList open = testsupport::awaitTask(DbHelper::getQuestions());
        // The small bank has three open questions; with this one completed, two are left.
        QCOMPARE(open.size(), 2);
    }

    void backWhileTheAnswerIsStoredStillReportsAndClosesNothingElse()
    {
        testsupport::FailureCapture failures;
        QuestionWindow window;
        // Turns null when the screen is destroyed, so the test can wait for that without touching
        // a deleted object.
        const QPointer<QuestionScreen> screen =
            window.open(QStringLiteral("What is the capital of France?"), QStringLiteral("Paris"));
        typeInto(window.field(), QStringLiteral("Paris"));
        pressKey(Qt::Key_Return);
        // Leaves the screen before the event loop has run, so the store is still under way and its
        // end finds the screen already off the stack.
        window.back();
        QCOMPARE(window.top()->title(), QStringLiteral("Bottom"));
        QTRY_COMPARE(window.calls(), QList<bool>{true});
        QTRY_VERIFY(!screen);
        drainDatabase();
        // The screen closes itself after a store; here it is already gone, and that late close
        // must not take the bottom screen instead.
        QCOMPARE(window.stack()->screens().size(), 1);
        QCOMPARE(window.top()->title(), QStringLiteral("Bottom"));
        QCOMPARE(failures.failures(), QStringList());
    }

    // A question of five megabytes is there to read whole, scrolling, without holding the window (it is added a
    // slice at a time), and the field and the button show below it from the start. Its name for a screen reader,
    // and an answer that long in the verdict, are a first part.
    void aHugeQuestionIsThereToReadWhole()
    {
        QuestionWindow window;
        const QString question = QStringLiteral("Which? ") + QString(5 * 1024 * 1024, u'q');
        const QString answer = QString(5 * 1024 * 1024, u'a');
        QuestionScreen *screen = window.open(question, answer);
        auto *questionText = child<QuestionText>(screen, QStringLiteral("questionText"));
        QTRY_VERIFY_WITH_TIMEOUT(questionText->isComplete(), 60000);
        // The question has no line breaks of its own, so those found in the widget come from how
        // the text was added and are taken out before comparing.
        const QString shown = questionText->toPlainText().remove(u'\n');
        // Compared first so that a missing piece fails with two short numbers, not with two texts
        // of five megabytes.
        QCOMPARE(shown.size(), question.size());
        QCOMPARE(shown, question);
        QVERIFY(questionText->verticalScrollBar()->maximum() > 0);
        const QRect view = screen->rect();
        // Each control's whole rectangle, moved into the screen's coordinates, must lie inside the
        // screen; a button partly pushed off the bottom edge fails.
        for (QWidget *control : {static_cast<QWidget *>(window.field()), static_cast<QWidget *>(window.submitButton())})
            QVERIFY(view.contains(QRect(control->mapTo(screen, QPoint()), control->size())));
        const QString name = QAccessible::queryAccessibleInterface(questionText)->text(QAccessible::Name);
        // At most 4000 characters and an ellipsis, 4001 in all. With the ellipsis chopped off, the
        // name must be the true beginning of the question.
        QVERIFY(name.size() <= 4001 && name.endsWith(QChar(0x2026)) && question.startsWith(name.chopped(1)));

        window.submit(QStringLiteral("no"));
        QLabel *verdict = window.verdict(screen);
        QVERIFY(verdict->text().startsWith(QStringLiteral("Incorrect.\nThe correct answer is:\naaaa")));
        // The limit covers the whole verdict, its two heading lines included, so a little less
        // than 4000 characters of the answer can show.
        QVERIFY(verdict->text().size() <= 4001);
        QVERIFY(verdict->text().endsWith(QChar(0x2026)));
        QCOMPARE(QAccessible::queryAccessibleInterface(verdict)->text(QAccessible::Name), verdict->text());
    }

    // Here the text is compared as it stands, without removing line breaks, so 4000 characters
    // must come through with nothing added or cut.
    void aQuestionThatFitsIsShownWhole()
    {
        QuestionWindow window;
        const QString question = QString(4000, u'q');
        QuestionScreen *screen = window.open(question, QStringLiteral("a"));
        QCOMPARE(child<QuestionText>(screen, QStringLiteral("questionText"))->toPlainText(), question);
    }

    // The question, the stored answer and the typed text all look like markup, and each must come
    // out letter for letter, not as formatting.
    void textIsShownPlainAndControlsAreNamed()
    {
        QuestionWindow window;
        const QString question = QStringLiteral("<b>Which</b> tag &amp; <i>entity</i>?");
        const QString answer = QStringLiteral("<u>none</u>");
        QuestionScreen *screen = window.open(question, answer);
        QCOMPARE(screen->title(), QStringLiteral("Answer Question"));
        // The title bar has its back control and nothing else.
        QCOMPARE(window.stack()->titleBarOf(screen)->findChildren<QAbstractButton *>().size(), 1);
        auto *questionText = child<QuestionText>(screen, QStringLiteral("questionText"));
        QCOMPARE(questionText->toPlainText(), question);
        QVERIFY(questionText->isReadOnly());
        QVERIFY(questionText->font().bold());
        QVERIFY(questionText->lineWrapMode() != QPlainTextEdit::NoWrap);
        QCOMPARE(window.submitButton()->text(), QStringLiteral("Submit Answer"));
        auto name = [](QWidget *widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(name(window.field()), QStringLiteral("Your Answer"));
        QCOMPARE(name(window.submitButton()), QStringLiteral("Submit Answer"));

        window.submit(QStringLiteral("<b>x</b>"));
        QLabel *verdict = window.verdict(screen);
        QCOMPARE(verdict->text(), QStringLiteral("Incorrect.\nThe correct answer is:\n<u>none</u>"));
        QCOMPARE(verdict->textFormat(), Qt::PlainText);
        QCOMPARE(name(verdict), verdict->text());
        // The accessible name has to follow the verdict when it changes, or a screen reader would
        // go on reading the earlier one. It is read before the store can close the screen.
        window.submit(answer);
        QCOMPARE(name(verdict), QStringLiteral("Correct!"));
    }
};

// The test class is declared in this source file, so the moc output has to be included after it
// for its meta-object code to be compiled in.
BRAINVALE_TEST_MAIN(TestQuestionScreen)
#include "test_question_screen.moc"
