// The quiz screen on a navigation stack of its own: its list, search and random order, its header, the
// theme switch above it, and what happens to results that come back late or fail.

#include "db_helper.h"
#include "screens/settings_screen.h"
#include "support/contrast.h"
#include "support/game_fixture.h"
#include "support/test_main.h"
#include "support/worker_hold.h"
#include "ui/switch_row.h"
#include "ui/theme.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QDir>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>

using namespace gametest;
using namespace Qt::StringLiterals;

namespace {
// Twelve open questions in id order, four of them about capitals, and one completed.
QList<BankRow> twelveBank()
{
    QList<BankRow> rows;
    const QStringList cities{u"Paris"_s, u"Rome"_s, u"Madrid"_s, u"Lisbon"_s};
    for (int i = 0; i < 4; ++i)
        rows.append({i + 1, QStringLiteral("Capital number %1?").arg(i + 1), cities[i]});
    for (int i = 4; i < 12; ++i)
        rows.append({i + 1, QStringLiteral("Question number %1?").arg(i + 1), QStringLiteral("answer %1").arg(i + 1)});
    // The 1 marks this question as completed. It also says Capital, so a search for that word
    // finds five rows, while the open list holds twelve rows and leaves this one out.
    rows.append({13, QStringLiteral("Capital number 13?"), QStringLiteral("Bern"), 1});
    return rows;
}

// Gives the question texts in the order of the bank, to compare with the rows shown. A row whose
// completed value was not set counts as open, since an unset QVariant turns into 0.
QStringList questionsOf(const QList<BankRow> &rows, bool openOnly)
{
    QStringList texts;
    for (const BankRow &row : rows)
        if (!openOnly || row.completed.toInt() == 0)
            texts << row.question.toString();
    return texts;
}

QString answerTo(const QList<BankRow> &rows, const QString &question)
{
    for (const BankRow &row : rows)
        if (row.question.toString() == question)
            return row.answer.toString();
    return {};
}

QColor rowColour(const QWidget *quiz, int row)
{
    return questionList(quiz)->model()->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color();
}

// Accepts a range of blues, because the light and the dark theme need not use the same one. A
// colour such as (40, 110, 220) passes: 220 is above 180, above 40 + 60 and above 110 + 30. A grey
// fails, having equal channels.
bool isBlue(const QColor &c)
{
    return c.blue() > 180 && c.blue() > c.red() + 60 && c.blue() > c.green() + 30;
}
} // namespace

// Tests the quiz screen by pushing it on the stack of a StackWindow, without the home screen. A
// test writes a bank, pushes a screen, waits for its rows, then acts through its widgets and reads
// the model, the labels, the store or the console. A WorkerHold keeps the database worker back
// where the order of arrival matters, and draining or settling calls come before checks that
// something has not changed.
class TestQuizScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after each test function and each of its data rows, failed ones included,
    // so a dark theme set by one does not reach the next.
    void cleanup() { ui::theme::apply(false); }

    // The mode is compared with its case: vs brings the two-player header, and the other modes
    // here play as single. The title does not show the difference, for it puts the mode in
    // capitals, so vs and VS both read Brainvale - VS. The turn line and the form of the score
    // line tell them apart.
    void titleAndHeaderFollowTheMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("scoreLine");
        QTest::addColumn<bool>("hasTurnLine");
        QTest::newRow("single") << "single"
                                << "Brainvale - SINGLE"
                                << "Score: 0" << false;
        QTest::newRow("vs") << "vs"
                            << "Brainvale - VS"
                            << "A: 0   |   B: 0" << true;
        QTest::newRow("another mode plays single") << "Duel"
                                                   << "Brainvale - DUEL"
                                                   << "Score: 0" << false;
        QTest::newRow("vs in capitals plays single") << "VS"
                                                     << "Brainvale - VS"
                                                     << "Score: 0" << false;
    }
    // The names A and B are passed in every mode, and a single-player header must ignore them. The
    // stored 4 gives the two kinds of header different results after the load: Score: 4 for
    // single, and an unchanged zero for both players in VS.
    void titleAndHeaderFollowTheMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, title);
        QFETCH(QString, scoreLine);
        QFETCH(bool, hasTurnLine);
        StackWindow window;
        window.writeBank(smallBank);
        storeScore(4);
        auto *quiz = window.push(new QuizScreen(mode, QStringLiteral("A"), QStringLiteral("B"), {}));
        QCOMPARE(quiz->title(), title);
        QCOMPARE(window.stack()->titleBarOf(quiz)->title(), title);
        // The header's initial score can be checked just while the list is empty. Once the load
        // has come in, which may have happened by now, the stored score has taken its place in a
        // single-player header.
        if (rowTexts(quiz).isEmpty())
            QCOMPARE(lineText(quiz, QStringLiteral("scoreLine")), scoreLine);
        QCOMPARE(bool(child<QLabel>(quiz, QStringLiteral("turnLine"))), hasTurnLine);
        QTRY_COMPARE(rowTexts(quiz), smallBankOpen);
        // A single-player header shows the stored score once it is loaded; the VS header never does.
        QCOMPARE(lineText(quiz, QStringLiteral("scoreLine")), hasTurnLine ? scoreLine : QStringLiteral("Score: 4"));
        if (hasTurnLine) {
            auto *turn = child<QLabel>(quiz, QStringLiteral("turnLine"));
            QCOMPARE(wordsOf(turn->text()), QStringLiteral("Turn: A"));
            QVERIFY(isBlue(turn->palette().color(QPalette::WindowText)));
            QVERIFY(turn->font().bold());
        }
        QVERIFY(child<QLabel>(quiz, QStringLiteral("scoreLine"))->font().bold());
    }

    void rowsAlternateTwoGreysAndNameTheirQuestion()
    {
        StackWindow window;
        window.writeBank(smallBank);
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        QTRY_COMPARE(rowTexts(quiz).size(), 3);
        const QAbstractItemModel *model = questionList(quiz)->model();
        for (int row = 0; row < 3; ++row) {
            const QColor c = rowColour(quiz, row);
            QCOMPARE(c.red(), 169);
            QCOMPARE(c.green(), 169);
            QCOMPARE(c.blue(), 169);
            // Even rows have half opacity and odd rows a quarter. The comparison leaves some room
            // because an alpha kept in eight bits cannot be exactly a half: 128 of 255 is 0.502.
            QVERIFY(qAbs(c.alphaF() - (row % 2 == 0 ? 0.5 : 0.25)) < 0.01);
            QCOMPARE(model->index(row, 0).data(Qt::AccessibleTextRole).toString(), smallBankOpen[row]);
        }
    }

    void controlsAreNamedForScreenReaders()
    {
        StackWindow window;
        window.writeBank(smallBank);
        auto *quiz =
            window.push(new QuizScreen(QStringLiteral("vs"), QStringLiteral("Ann"), QStringLiteral("Bob"), {}));
        // A widget that is missing or has no accessible interface gives a placeholder text, so the
        // comparison fails with a readable message instead of a crash.
        auto name = [](QWidget *widget) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
        };
        QCOMPARE(name(child<QLineEdit>(quiz, QStringLiteral("searchField"))), QStringLiteral("Search Question"));
        QCOMPARE(name(child<QWidget>(quiz, QStringLiteral("searchButton"))), QStringLiteral("Search"));
        QCOMPARE(name(child<QWidget>(quiz, QStringLiteral("randomizeButton"))), QStringLiteral("Randomize Questions"));
        QCOMPARE(name(child<QWidget>(window.stack(), QStringLiteral("settingsButton"))), QStringLiteral("Settings"));
        QCOMPARE(name(child<QWidget>(quiz, QStringLiteral("scoreLine"))), QStringLiteral("Ann: 0   |   Bob: 0"));
        QCOMPARE(name(child<QWidget>(quiz, QStringLiteral("turnLine"))), QStringLiteral("Turn: Ann"));
    }

    void aRowOpensOnceByClickOrEnter_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("keypad Enter") << "keypad Enter";
    }
    // Each way of opening ends in the same checks: three screens on the stack, the bottom one, the
    // quiz and one question. The count is taken again after the database has been drained, so a
    // second question opened late by the same click or key would be caught.
    void aRowOpensOnceByClickOrEnter()
    {
        QFETCH(QString, how);
        StackWindow window;
        window.writeBank(smallBank);
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        QTRY_COMPARE(rowTexts(quiz).size(), 3);
        QListView *list = questionList(quiz);
        if (how == u"click") {
            clickRow(quiz, 1);
        } else {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Home);
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(list->currentIndex().row(), 1);
            QCOMPARE(QApplication::focusWidget(), list);
            // Qt has two codes for Enter: Key_Return for the main key and Key_Enter for the one on
            // the keypad, which also carries KeypadModifier. Handling one of them does not cover
            // the other.
            pressKey(how == u"Enter" ? Qt::Key_Return : Qt::Key_Enter,
                     how == u"Enter" ? Qt::NoModifier : Qt::KeypadModifier);
        }
        QCOMPARE(window.stack()->screens().size(), 3);
        QVERIFY(window.question());
        QCOMPARE(lineText(window.question(), QStringLiteral("questionText")), smallBankOpen[1]);
        // The question screen does not take the focus into its field by itself.
        QVERIFY(QApplication::focusWidget() != child<QLineEdit>(window.question(), QStringLiteral("answerField")));
        drainDatabase();
        QCOMPARE(window.stack()->screens().size(), 3);
    }

    // A question can be opened if its id is an integer, its question is text and its answer is
    // present; a number will do as the answer. The other rows here stay in the list, disabled, and
    // a click on one leaves the quiz on top.
    void rowsThatCannotBeAnsweredAreShownButNotOpened()
    {
        StackWindow window;
        // Apart from the first and the fifth, each row breaks one condition: no question, a text
        // id, no answer, bytes for a question, an id with a fraction. They need a table whose
        // columns take such values, as an INTEGER PRIMARY KEY would refuse three and 7.5 as ids.
        window.writeBank({{1, QStringLiteral("Fine?"), QStringLiteral("yes")},
                          {2, QVariant(), QStringLiteral("no question")},
                          {QStringLiteral("three"), QStringLiteral("Text for an id?"), QStringLiteral("yes")},
                          {4, QStringLiteral("No answer?"), QVariant()},
                          {5, QStringLiteral("Stored as a number?"), 1945},
                          {6, QByteArray("\x01\x02", 2), QStringLiteral("bytes")},
                          {7.5, QStringLiteral("A real id?"), QStringLiteral("yes")}},
                         untypedTable);
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        const QStringList shown{
            u"Fine?"_s, u""_s, u"Text for an id?"_s, u"No answer?"_s, u"Stored as a number?"_s, u""_s, u"A real id?"_s};
        QTRY_COMPARE(rowTexts(quiz), shown);
        const QList<bool> openable{true, false, false, false, true, false, false};
        const QAbstractItemModel *model = questionList(quiz)->model();
        for (int row = 0; row < shown.size(); ++row) {
            QCOMPARE(bool(model->flags(model->index(row, 0)) & Qt::ItemIsEnabled), openable[row]);
            clickRow(quiz, row);
            QCOMPARE(bool(window.question()), openable[row]);
            if (window.question())
                window.back();
            QCOMPARE(window.top(), quiz);
        }
        // An answer stored as a number is answered with its digits.
        window.openRow(4, QStringLiteral("Stored as a number?"));
        window.answerRight(QStringLiteral("1945"));
        QTRY_COMPARE(rowTexts(quiz).size(), shown.size() - 1);
    }

    void aLongQuestionStaysOnOneRowAndShowsWholeWhenOpened()
    {
        StackWindow window;
        // The text tests two things at once: its line break must not make the row taller, and its
        // hundred thousand characters must not make the list wider. The row therefore shows a
        // shortened text on a single line, below 1000 characters.
        const QString longQuestion = QStringLiteral("Line one\nline two ") + QString(100000, u'x') + u'?';
        window.writeBank({{1, longQuestion, QStringLiteral("x")}, {2, QStringLiteral("Short?"), QStringLiteral("y")}});
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        QTRY_COMPARE(rowTexts(quiz).size(), 2);
        QListView *list = questionList(quiz);
        const QAbstractItemModel *model = list->model();
        QVERIFY(!rowTexts(quiz)[0].contains(u'\n'));
        // A screen reader gets the row as it shows, not the whole text.
        QCOMPARE(model->index(0, 0).data(Qt::AccessibleTextRole).toString(), rowTexts(quiz)[0]);
        QVERIFY(rowTexts(quiz)[0].size() < 1000);
        QCOMPARE(list->visualRect(model->index(0, 0)).height(), list->visualRect(model->index(1, 0)).height());
        QVERIFY(list->visualRect(model->index(0, 0)).width() <= list->viewport()->width());
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        // Opened, it shows whole, wrapped.
        window.openRow(0, longQuestion);
        QVERIFY(child<QPlainTextEdit>(window.question(), QStringLiteral("questionText"))->lineWrapMode() !=
                QPlainTextEdit::NoWrap);
    }

    void anAnsweredRowLeavesTheListBeforeTheReload_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("afterTheAnswer"); // the list once the answered row is gone
        QTest::newRow("open questions") << QString()
                                        << QStringList{u"What is the capital of France?"_s,
                                                       u"How many legs does a spider have?"_s};
        // A search result keeps its meaning: the completed question it lists stays, only the answered row goes.
        QTest::newRow("a search with a completed question")
            << u"Which"_s << QStringList{u"Which metal is liquid at room temperature?"_s};
    }

    // After a right answer the list changes twice: the answered row is taken out of what is shown,
    // then the reload brings the open questions. With the search for Which, the lists are first
    // the metal question alone and then the Paris and spider questions.
    void anAnsweredRowLeavesTheListBeforeTheReload()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, afterTheAnswer);
        StackWindow window;
        window.writeBank(smallBank);
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        QTRY_COMPARE(rowTexts(quiz), smallBankOpen);
        if (!search.isEmpty()) {
            window.search(search);
            QTRY_COMPARE(rowTexts(quiz).size(), 2);
        }
        const int row = int(rowTexts(quiz).indexOf(u"Which planet is known as the Red Planet?"_s));
        window.openRow(row, u"Which planet is known as the Red Planet?"_s);

        // Every list the quiz shows from the answer on: first the same list without the row, then the reload.
        QList<QStringList> shown;
        // Connected after the question has been opened and before it is answered, so that the
        // resets of the earlier load and search are not recorded. Reading the rows inside the
        // signal catches the first list, which the reload soon replaces.
        connect(questionList(quiz)->model(), &QAbstractItemModel::modelReset, quiz,
                [&] { shown.append(rowTexts(quiz)); });
        window.answerRight(u"Mars"_s);
        QTRY_COMPARE(rowTexts(quiz),
                     (QStringList{u"What is the capital of France?"_s, u"How many legs does a spider have?"_s}));
        QTRY_VERIFY(shown.size() >= 2); // the drop, then the reload
        QCOMPARE(shown.first(), afterTheAnswer);
        for (const QStringList &list : shown)
            QVERIFY(!list.contains(u"Which planet is known as the Red Planet?"_s));
        settleSteps();
        QCOMPARE(storedScore(), std::optional<qint64>(1));
    }

    // Two modes times four values give eight rows. None of the values is a 64-bit integer: 1e300
    // is far too large, 2.5 has a fraction, the raw string keeps its quotes and so stores the text
    // "7", and 9223372036854775808 is one above the largest qint64.
    void aStoredScoreThatIsNoIntegerLetsTheGameGoOn_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("stored");
        for (const QString &mode : {u"single"_s, u"vs"_s}) {
            for (const QByteArray &value :
                 {QByteArray("1e300"), QByteArray("2.5"), QByteArray(R"("7")"), QByteArray("9223372036854775808")})
                QTest::newRow(qPrintable(mode + u' ' + QString::fromLatin1(value))) << mode << value;
        }
    }

    void aStoredScoreThatIsNoIntegerLetsTheGameGoOn()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, stored);
        StackWindow window;
        window.writeBank(smallBank);
        const QByteArray original = R"({"brainvale.singleScore": )" + stored + "}";
        bankfixture::writeFile(window.dir().filePath(u"preferences.json"_s), original);
        testsupport::ConsoleCapture console;
        auto *quiz = window.push(new QuizScreen(mode, u"Ann"_s, u"Bob"_s, {}));

        // The questions load; the score shows as 0, and the console says why, once.
        QTRY_COMPARE(rowTexts(quiz), smallBankOpen);
        if (mode == u"single"_s)
            QCOMPARE(lineText(quiz, u"scoreLine"_s), u"Score: 0"_s);
        // The load reads the stored score in both modes, so the VS game writes this line as well,
        // although its header has no use for the value.
        QCOMPARE(console.lines().size(), 1);
        QVERIFY2(console.lines()[0].contains(u"singleScore"_s), qPrintable(console.lines()[0]));
        // Nothing was written over the stored value.
        testsupport::awaitTask(PreferencesStore::settleForTesting());
        QCOMPARE(bankfixture::readFile(window.dir().filePath(u"preferences.json"_s)), original);

        window.openRow(0, u"What is the capital of France?"_s);
        window.answerRight(u"Paris"_s);
        QTRY_COMPARE(rowTexts(quiz).size(), 2);
        settleSteps();
        testsupport::awaitTask(PreferencesStore::settleForTesting());
        QCOMPARE(console.lines().size(), mode == u"single"_s ? 2 : 1); // the second says where the copy went
        // A single-player point has to write the score, counted from the 0 that was shown, so the
        // result is 1. A VS point is not stored there, which leaves the file as it was and the
        // console with its one line.
        if (mode == u"single"_s) {
            QCOMPARE(lineText(quiz, u"scoreLine"_s), u"Score: 1"_s);
            QCOMPARE(storedScore(), std::optional<qint64>(1));
            // The old value was kept in a copy before the point replaced it.
            const QStringList kept = QDir(window.dir().path()).entryList({u"preferences.json.broken-*"_s}, QDir::Files);
            QCOMPARE(kept.size(), 1);
            QCOMPARE(bankfixture::readFile(window.dir().filePath(kept.first())), original);
        } else {
            QCOMPARE(bankfixture::readFile(window.dir().filePath(u"preferences.json"_s)), original);
        }
    }

    // With the focus in the list, the current row shows a ring that stands out from what lies beside it (3:1 or
    // more), on either band, chosen or not, in both looks; once the focus leaves, the chosen row turns to the
    // quieter colour, so that it never looks like the control that has the focus.
    void theCurrentRowShowsAFocusRing_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("chosen");
        for (const bool dark : {false, true})
            for (const int row : {0, 1})
                for (const bool chosen : {false, true})
                    QTest::addRow("%s, row %d%s", dark ? "dark" : "light", row, chosen ? ", chosen" : "")
                        << dark << row << chosen;
    }
    void theCurrentRowShowsAFocusRing()
    {
        QFETCH(bool, dark);
        QFETCH(int, row);
        QFETCH(bool, chosen);
        ui::theme::apply(dark);
        const auto light = qScopeGuard([] { ui::theme::apply(false); });
        StackWindow window;
        window.writeBank(smallBank);
        auto *quiz = window.push(new QuizScreen(u"single"_s, {}, {}, {}));
        QTRY_COMPARE(rowTexts(quiz), smallBankOpen);
        QListView *list = questionList(quiz);
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        const QModelIndex index = list->model()->index(row, 0);
        // Both calls make the row current, which is what the ring depends on. ClearAndSelect also
        // selects it, while Clear empties the selection, so the ring can be tested over the plain
        // band as well.
        list->selectionModel()->setCurrentIndex(index, chosen ? QItemSelectionModel::ClearAndSelect
                                                              : QItemSelectionModel::Clear);
        const QRect rect = list->visualRect(index);
        const int x = rect.right() - 12; // right of the text
        const auto pixel = [&](int y) { return list->viewport()->grab().toImage().pixelColor(x, y); };
        // One pixel below the top edge is expected to lie on the ring, and six pixels below it
        // within the row. If the ring becomes thicker or is drawn further in, both offsets may
        // have to follow.
        const QColor ring = pixel(rect.top() + 1);
        const QColor inside = pixel(rect.top() + 6);
        QVERIFY2(testsupport::contrastRatio(ring, inside) >= 3.0,
                 qPrintable(u"%1 on %2"_s.arg(ring.name(), inside.name())));
        // An unchosen row borders the other band directly, so that is measured too: from row 0 six
        // pixels down into row 1, from row 1 six pixels up into row 0. The rest concerns the
        // selection colour, which such a row does not have.
        if (!chosen) {
            // Against the other band too, which it borders.
            const QColor neighbour = pixel(row == 0 ? rect.bottom() + 6 : rect.top() - 6);
            QVERIFY2(testsupport::contrastRatio(ring, neighbour) >= 3.0,
                     qPrintable(u"%1 on %2"_s.arg(ring.name(), neighbour.name())));
            return;
        }
        QCOMPARE(inside, ui::theme::colour(ui::theme::Role::Selection));
        child<QLineEdit>(quiz, u"searchField"_s)->setFocus();
        QTRY_VERIFY(!list->hasFocus());
        QTRY_COMPARE(pixel(rect.top() + 6), ui::theme::colour(ui::theme::Role::SelectionInactive));
        QCOMPARE(pixel(rect.top() + 1), pixel(rect.top() + 6)); // no ring without the focus
    }

    // The button is what starts a search. Neither Enter key does, although the field holds a word
    // that would match, and the drained database shows that no search is still on its way. The
    // same text then gives one row through the button.
    void enterInTheSearchFieldStartsNoSearch()
    {
        StackWindow window;
        window.writeBank(smallBank);
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        QTRY_COMPARE(rowTexts(quiz), smallBankOpen);
        typeInto(child<QLineEdit>(quiz, QStringLiteral("searchField")), QStringLiteral("planet"));
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Enter, Qt::KeypadModifier);
        drainDatabase();
        QCOMPARE(rowTexts(quiz), smallBankOpen);
        QTest::mouseClick(child<QAbstractButton>(quiz, QStringLiteral("searchButton")), Qt::LeftButton);
        QTRY_COMPARE(rowTexts(quiz), QStringList{QStringLiteral("Which planet is known as the Red Planet?")});
        QCOMPARE(searchText(quiz), QStringLiteral("planet"));
    }

    // The list's model keeps the rules every Qt view relies on through a load, a search and a shuffle, and
    // gives no index outside its rows.
    void theListsModelKeepsQtsRules()
    {
        StackWindow window;
        window.writeBank(twelveBank());
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        QAbstractItemModel *model = questionList(quiz)->model();
        // The tester follows the model's signals as long as it lives and checks the model at each
        // change. In QtTest mode a broken rule is reported as a failure of this test, so the steps
        // below are checked without further calls.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(rowTexts(quiz), questionsOf(twelveBank(), true));
        QCOMPARE(model->index(11, 0).data().toString(), QStringLiteral("Question number 12?"));
        // Valid rows are 0 to 11 and the one column is 0. The four pairs step just outside on each
        // side: past the last row, before the first, past the column and before it.
        for (const auto &[row, column] : {std::pair{12, 0}, {-1, 0}, {0, 1}, {0, -1}})
            QVERIFY2(!model->index(row, column).isValid(), qPrintable(QStringLiteral("%1, %2").arg(row).arg(column)));
        QVERIFY(!model->index(0, 0, model->index(0, 0)).isValid());
        QCOMPARE(model->rowCount(model->index(0, 0)), 0);

        typeInto(child<QLineEdit>(quiz, QStringLiteral("searchField")), QStringLiteral("Capital"));
        QTest::mouseClick(child<QAbstractButton>(quiz, QStringLiteral("searchButton")), Qt::LeftButton);
        // Five rows are the four open capitals and the completed one. The random order then brings
        // back twelve: it takes the open questions and ignores the word still in the search field.
        QTRY_COMPARE(model->rowCount(), 5);
        QVERIFY(!model->index(5, 0).isValid());
        QVERIFY(model->index(4, 0).isValid());
        QTest::mouseClick(child<QAbstractButton>(quiz, QStringLiteral("randomizeButton")), Qt::LeftButton);
        QTRY_COMPARE(model->rowCount(), 12);
        QVERIFY(!model->index(12, 0).isValid());
    }

    // A long list places each row by its number: a far row scrolled to sits in sight and is found where it
    // is drawn, the end of the scroll range shows the last row whole, and the keys move a row, a page, or to
    // either end, passing over a row that cannot be chosen.
    // The row the focus returns to after a reload is chosen as the new list arrives, before the view has laid
    // it out: it is still scrolled into sight, in the new list's range.
    void aRowChosenAsTheListArrivesIsScrolledIntoSight()
    {
        QList<BankRow> rows;
        for (int id = 1; id <= 300; ++id)
            rows.append({id, QStringLiteral("Question number %1?").arg(id), QStringLiteral("answer")});
        StackWindow window;
        window.writeBank(rows, untypedTable);
        // The list arrives once the screen is laid out, as it does for a player: held back until then.
        std::optional<testsupport::WorkerHold> hold(std::in_place);
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        QListView *list = questionList(quiz);
        // The scroll is asked for during the reset itself, when the view has not laid out the new
        // rows yet. The count guards against a reset with too few rows for index 250.
        QObject::connect(list->model(), &QAbstractItemModel::modelReset, list, [list] {
            if (list->model()->rowCount() > 250)
                list->scrollTo(list->model()->index(250, 0));
        });
        // The list must have its real size before the load is let through; otherwise the scroll
        // would be worked out against a viewport that is still to be laid out.
        QTRY_VERIFY(list->isVisible() && list->viewport()->height() > 200);
        hold.reset();
        QTRY_COMPARE(list->model()->rowCount(), 300);
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->model()->index(250, 0))));
    }

    // Checks one geometry from several sides: visualRect, indexAt, the scroll range, the paging
    // keys and the accessible cells must agree on where a row lies, or a click would open a
    // different row from the one drawn there.
    void aLongListFindsEveryRowWhereItIsDrawn()
    {
        QList<BankRow> rows;
        for (int id = 1; id <= 300; ++id)
            rows.append({id, QStringLiteral("Question number %1?").arg(id), QStringLiteral("answer")});
        rows[101].answer = QVariant(); // row 101 cannot be answered
        rows[299].answer = QVariant(); // nor the last row
        StackWindow window;
        window.writeBank(rows, untypedTable);
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        QListView *list = questionList(quiz);
        QTRY_COMPARE(list->model()->rowCount(), 300);
        const QRect shown = list->viewport()->rect();
        for (const int row : {0, 1, 150, 298, 299, 57}) {
            const QModelIndex index = list->model()->index(row, 0);
            list->scrollTo(index);
            const QRect place = list->visualRect(index);
            QVERIFY2(shown.contains(place), qPrintable(QString::number(row)));
            QCOMPARE(list->indexAt(place.center()), index);
            QCOMPARE(list->indexAt(place.topLeft()), index);
            // QRect counts its bottom line as inside, so one pixel further down is the first of
            // the next row: below row 150 comes 151. Below row 299 there is nothing, and the row
            // of an invalid index is -1.
            QCOMPARE(list->indexAt(place.bottomLeft() + QPoint(0, 1)).row(), row == 299 ? -1 : row + 1);
            // A screen reader finds the row, by its text, where it is drawn.
            QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(list)->tableInterface()->cellAt(row, 0);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Question number %1?").arg(row + 1));
            QCOMPARE(cell->rect(), QRect(list->viewport()->mapToGlobal(place.topLeft()), place.size()));
        }
        QScrollBar *bar = list->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCOMPARE(list->visualRect(list->model()->index(299, 0)).bottom(), shown.bottom());

        list->setFocus();
        list->setCurrentIndex(list->model()->index(150, 0));
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(bar->value(), 0);
        // The number of whole rows that fit, by integer division: 410 pixels over rows of 40 would
        // give 10. From row 0, Page Down must land on exactly that row.
        const int page = shown.height() / list->visualRect(list->currentIndex()).height();
        QTest::keyClick(list, Qt::Key_PageDown);
        QCOMPARE(list->currentIndex().row(), page);
        QVERIFY(shown.contains(list->visualRect(list->currentIndex())));
        QTest::keyClick(list, Qt::Key_PageUp);
        QCOMPARE(list->currentIndex().row(), 0);
        // Row 101 cannot be answered and so cannot be chosen: Down from 100 passes it to 102, and
        // Up from 102 comes back to 100.
        list->setCurrentIndex(list->model()->index(100, 0));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 102);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex().row(), 100);
        // The last row, 299, cannot be chosen either, so End stops at 298. Another Down finds
        // nothing further and must leave the row both current and selected.
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentIndex().row(), 298);
        QVERIFY(shown.contains(list->visualRect(list->currentIndex())));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 298);
        QVERIFY(list->selectionModel()->isSelected(list->currentIndex()));
    }

    void aBlankSearchLoadsTheOpenQuestionsAgain_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("tab and no-break space") << "\t\u00a0 \u3000";
    }
    // A search for nothing but blanks is a plain load, with tabs, no-break spaces and the wide
    // U+3000 counted as blanks. As a load it also reads the stored score again, hence the 9. The
    // field keeps what was typed.
    void aBlankSearchLoadsTheOpenQuestionsAgain()
    {
        QFETCH(QString, blank);
        StackWindow window;
        window.writeBank(smallBank);
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        QTRY_COMPARE(rowTexts(quiz), smallBankOpen);
        // The blanks around the word must be dropped before the search, since the question has no
        // double blank in front of Planet.
        window.search(QStringLiteral("  Planet "));
        QTRY_COMPARE(rowTexts(quiz), QStringList{QStringLiteral("Which planet is known as the Red Planet?")});
        // The stored score changed meanwhile: the load reads it again.
        storeScore(9);
        window.search(blank);
        QTRY_COMPARE(rowTexts(quiz), smallBankOpen);
        QTRY_COMPARE(lineText(quiz, QStringLiteral("scoreLine")), QStringLiteral("Score: 9"));
        QCOMPARE(searchText(quiz), blank);
    }

    void aRightAnswerBringsBackThePlainOpenList_data()
    {
        QTest::addColumn<bool>("shuffle");
        QTest::newRow("after a random order") << true;
        QTest::newRow("after a search") << false;
    }
    // Whatever the list showed before, a right answer replaces it with the open questions in id
    // order, less the one just answered. The expected list is built that way from the bank: twelve
    // texts, one removed, eleven left.
    void aRightAnswerBringsBackThePlainOpenList()
    {
        QFETCH(bool, shuffle);
        const QList<BankRow> bank = twelveBank();
        const QStringList plain = questionsOf(bank, true);
        StackWindow window;
        window.writeBank(bank);
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        QTRY_COMPARE(rowTexts(quiz), plain);
        auto *searchField = child<QLineEdit>(quiz, QStringLiteral("searchField"));
        if (shuffle) {
            // The word is typed but not searched for. The random order must ignore it, which the
            // comparison of the two sets shows: all twelve open questions are there, not just the
            // capitals.
            typeInto(searchField, QStringLiteral("Capital"));
            // A random order of twelve rows can come out plain; ask again until it does not.
            for (int attempt = 0; attempt < 5 && rowTexts(quiz) == plain; ++attempt) {
                QTest::mouseClick(child<QAbstractButton>(quiz, QStringLiteral("randomizeButton")), Qt::LeftButton);
                drainDatabase();
            }
            QVERIFY(rowTexts(quiz) != plain);
            const QStringList shuffled = rowTexts(quiz);
            QCOMPARE(QSet<QString>(shuffled.begin(), shuffled.end()), QSet<QString>(plain.begin(), plain.end()));
        } else {
            window.search(QStringLiteral("Capital"));
            QTRY_COMPARE(rowTexts(quiz), questionsOf(bank, false).filter(QStringLiteral("Capital")));
        }
        const QString first = rowTexts(quiz).first();
        window.openRow(0, first);
        window.answerRight(answerTo(bank, first));
        QStringList expected = plain;
        expected.removeOne(first);
        QTRY_COMPARE(rowTexts(quiz), expected);
        QCOMPARE(searchText(quiz), QStringLiteral("Capital"));
        QTRY_COMPARE(lineText(quiz, QStringLiteral("scoreLine")), QStringLiteral("Score: 1"));
    }

    // Puts the screen in a state that a fresh one would not have: a point, a changed turn, a
    // search result and other text in the field. Opening the settings, switching the theme and
    // going back must keep all of it and change just the colours.
    void theThemeSwitchedAboveTheQuizKeepsItsState()
    {
        StackWindow window(false);
        window.writeBank(smallBank);
        auto *quiz = window.push(new QuizScreen(QStringLiteral("vs"), QStringLiteral("Ann"), QStringLiteral("Bob"),
                                                [](bool dark) { ui::theme::apply(dark); }));
        QTRY_COMPARE(rowTexts(quiz), smallBankOpen);
        window.openRow(0, smallBankOpen[0]);
        window.answerRight(QStringLiteral("Paris"));
        QTRY_COMPARE(lineText(quiz, QStringLiteral("scoreLine")), QStringLiteral("Ann: 1   |   Bob: 0"));
        QTRY_COMPARE(rowTexts(quiz).size(), 2);
        // The answer's reload is in before the search: the last result to arrive is the one shown.
        drainDatabase();
        window.search(QStringLiteral("spider"));
        QTRY_COMPARE(rowTexts(quiz), QStringList{QStringLiteral("How many legs does a spider have?")});
        // The field now differs from the search that made the list, so a screen that was rebuilt
        // or searched again on return would give itself away.
        typeInto(child<QLineEdit>(quiz, QStringLiteral("searchField")), QStringLiteral("spider legs"));

        QTest::mouseClick(child<QAbstractButton>(window.stack(), QStringLiteral("settingsButton")), Qt::LeftButton);
        QVERIFY(qobject_cast<SettingsScreen *>(window.top()));
        QTest::mouseClick(child<ui::SwitchRow>(window.top(), QStringLiteral("darkModeRow")), Qt::LeftButton);
        QTRY_VERIFY(gametest::darkThemeShown());
        window.back();
        QCOMPARE(window.top(), quiz);

        QCOMPARE(rowTexts(quiz), QStringList{QStringLiteral("How many legs does a spider have?")});
        QCOMPARE(lineText(quiz, QStringLiteral("scoreLine")), QStringLiteral("Ann: 1   |   Bob: 0"));
        QCOMPARE(lineText(quiz, QStringLiteral("turnLine")), QStringLiteral("Turn: Bob"));
        QCOMPARE(searchText(quiz), QStringLiteral("spider legs"));
        // The rows keep their greys and the turn line its blue in the dark theme.
        QCOMPARE(rowColour(quiz, 0).rgb(), QColor(169, 169, 169).rgb());
        // rgb() leaves the transparency out, so the half opacity of an even row is checked on its
        // own.
        QVERIFY(qAbs(rowColour(quiz, 0).alphaF() - 0.5) < 0.01);
        QVERIFY(isBlue(child<QLabel>(quiz, QStringLiteral("turnLine"))->palette().color(QPalette::WindowText)));
        // Every colour of the covered screen followed the switch: the turn line's and the caption's are the
        // dark theme's own.
        QCOMPARE(child<QLabel>(quiz, QStringLiteral("turnLine"))->palette().color(QPalette::WindowText),
                 ui::theme::colour(ui::theme::Role::TurnLine, true));
        const QList<QLabel *> captions = quiz->findChildren<QLabel *>(QStringLiteral("fieldCaption"));
        // Without this count the loop would pass if no caption were found.
        QCOMPARE(captions.size(), 1);
        for (QLabel *caption : captions)
            QCOMPARE(caption->palette().color(QPalette::WindowText),
                     ui::theme::colour(ui::theme::Role::SecondaryText, true));
    }

    // The load's question query fails because the table has no completed column. The failure ends
    // as one console line, which names the column; the list stays empty, the header keeps its
    // initial score, and nothing is handed on to the FailureCapture.
    void aFailedLoadWritesOneLineAndChangesNothing()
    {
        testsupport::ConsoleCapture console;
        testsupport::FailureCapture failures;
        StackWindow window;
        // A bank without the column that tells open questions from completed ones.
        window.writeBank({},
                         QStringLiteral("CREATE TABLE questions(id INTEGER PRIMARY KEY, question TEXT, answer TEXT)"));
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        QTRY_COMPARE(console.lines().size(), 1);
        QVERIFY2(console.lines()[0].startsWith(QStringLiteral("Error loading data: ")), qPrintable(console.lines()[0]));
        QVERIFY2(console.lines()[0].contains(QStringLiteral("completed")), qPrintable(console.lines()[0]));
        QCOMPARE(rowTexts(quiz), QStringList());
        QCOMPARE(lineText(quiz, QStringLiteral("scoreLine")), QStringLiteral("Score: 0"));
        // The score is created only by a load whose question query succeeded.
        QCOMPARE(storedScore(), std::optional<qint64>());
        QCOMPARE(failures.failures(), QStringList());
    }

    void resultsArrivingAfterTheScreenClosedAreDropped_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("load") << "load";
        QTest::newRow("search") << "search";
        QTest::newRow("random order") << "random order";
    }
    // Holds the worker, starts a step, closes the screen and lets the worker go on, so the result
    // comes for a screen that no longer exists. A load reports this as a console line, whereas a
    // search or a random order ends as one captured failure. In each case the stack must still
    // show the screen below.
    void resultsArrivingAfterTheScreenClosedAreDropped()
    {
        QFETCH(QString, step);
        testsupport::ConsoleCapture console;
        testsupport::FailureCapture failures;
        StackWindow window;
        window.writeBank(smallBank);
        // Optional because the hold starts at different times: before the screen for the load, but
        // after the first load for the other two, which need a list on the screen.
        std::optional<testsupport::WorkerHold> hold;
        if (step == u"load")
            hold.emplace(); // the first load waits behind the hold
        auto *quiz = window.push(new QuizScreen(QStringLiteral("single"), {}, {}, {}));
        if (step != u"load") {
            QTRY_COMPARE(rowTexts(quiz).size(), 3);
            hold.emplace();
            if (step == u"search")
                window.search(QStringLiteral("planet"));
            else
                QTest::mouseClick(child<QAbstractButton>(quiz, QStringLiteral("randomizeButton")), Qt::LeftButton);
        }
        // A QPointer turns null when its object is destroyed, which is how the test can tell that
        // the screen is really gone.
        const QPointer<QuizScreen> guard(quiz);
        window.back();
        // The closed screen is deleted while its statement still waits on the worker.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        QCOMPARE(console.lines(), QStringList());
        QCOMPARE(failures.failures(), QStringList());
        hold->release();
        if (step == u"load") {
            QTRY_COMPARE(console.lines().size(), 1);
            QVERIFY(console.lines()[0].startsWith(QStringLiteral("Error loading data: ")));
            QCOMPARE(failures.failures(), QStringList());
            // The load still did its part in the store.
            QCOMPARE(storedScore(), std::optional<qint64>(0));
        } else {
            QTRY_COMPARE(failures.failures().size(), 1);
            QCOMPARE(console.lines(), QStringList());
        }
        QCOMPARE(window.top()->title(), QStringLiteral("Bottom"));
    }
};

BRAINVALE_TEST_MAIN(TestQuizScreen)
#include "test_quiz_screen.moc"
