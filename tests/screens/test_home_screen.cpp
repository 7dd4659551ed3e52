/*
 * Drives the running game by mouse and keyboard from its first screen and checks what opens: the
 * quiz at once for one player, two name prompts for versus play, the about dialog and the
 * settings. Each test works on a fresh game; the lookups find buttons by object name, and
 * answerPrompt() ends one prompt the way a table row says. Dialog changes are polled for, so a
 * prompt is touched only once its title shows. A screen count of 1 shows that nothing was left
 * open beyond the home screen.
 */
#include "product_info.h"
#include "screens/quiz_screen.h"
#include "support/game_fixture.h"
#include "support/test_main.h"
#include "ui/theme.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

using gametest::dialogButton;

class TestHomeScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, and cleanup() after, even
    // when a check failed, so no dialog or screen carries over.
    void init()
    {
        _fixture = std::make_unique<gametest::Game>();
        _fixture->start();
    }
    void cleanup() { _fixture.reset(); }

    void showsTheTitleAndBothModes()
    {
        QCOMPARE(_fixture->top()->title(), QStringLiteral("Brainvale"));
        QCOMPARE(_fixture->app()->windowTitle(), QStringLiteral("Brainvale"));
        QVERIFY(!_fixture->stack()->titleBarOf(_fixture->top())->findChild<QWidget *>(QStringLiteral("backButton")));
        QCOMPARE(button("singlePlayerButton")->text(), QStringLiteral("Single Player Mode"));
        QCOMPARE(button("vsButton")->text(), QStringLiteral("VS Mode"));
        QCOMPARE(iconButton("settingsButton")->accessibleName(), QStringLiteral("Settings"));
        QVERIFY(!iconButton("aboutButton")->accessibleName().isEmpty());
        // The gear comes first, then the information icon, at the right end of the title bar.
        QVERIFY(iconButton("settingsButton")->isVisible() && iconButton("aboutButton")->isVisible());
        const auto *bar = _fixture->stack()->titleBarOf(_fixture->top());
        // Both left edges are mapped into the title bar's coordinates, as positions within
        // different parents could not be compared; mapTo() needs the bar to be an ancestor of the
        // icon.
        const int gearX = iconButton("settingsButton")->mapTo(bar, QPoint()).x();
        const int infoX = iconButton("aboutButton")->mapTo(bar, QPoint()).x();
        QVERIFY(gearX < infoX);
        QVERIFY(infoX > bar->width() / 2);
    }

    void singlePlayerOpensTheQuizAtOnce()
    {
        QTest::mouseClick(button("singlePlayerButton"), Qt::LeftButton);
        QVERIFY(!_fixture->dialog());
        auto *quiz = qobject_cast<QuizScreen *>(_fixture->top());
        QVERIFY(quiz);
        QCOMPARE(quiz->title(), QStringLiteral("Brainvale - SINGLE"));
        // Single play leaves both names unset, which is not the same as the empty names that
        // versus play accepts.
        QVERIFY(!quiz->player1Name && !quiz->player2Name);
    }

    // How each prompt ends: "OK:<text>", "Cancel", "Escape" or "scrim"; what the game does then.
    void vsStartAsksForTwoNames_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("quizOpens");
        QTest::addColumn<QString>("name1");
        QTest::addColumn<QString>("name2");
        QTest::newRow("both confirmed") << "OK:Ann"
                                        << "OK:Bob" << true << "Ann"
                                        << "Bob";
        QTest::newRow("blanks kept as typed") << "OK:  Ann "
                                              << "OK: Bob" << true << "  Ann "
                                              << " Bob";
        QTest::newRow("empty names accepted") << "OK:"
                                              << "OK:" << true << ""
                                              << "";
        QTest::newRow("same name twice") << "OK:Sam"
                                         << "OK:Sam" << true << "Sam"
                                         << "Sam";
        // An empty second entry means that the second prompt must not appear.
        QTest::newRow("cancel at the first") << "Cancel"
                                             << "" << false << ""
                                             << "";
        QTest::newRow("escape at the first") << "Escape"
                                             << "" << false << ""
                                             << "";
        QTest::newRow("scrim at the first") << "scrim"
                                            << "" << false << ""
                                            << "";
        QTest::newRow("cancel at the second") << "OK:Ann"
                                              << "Cancel" << false << ""
                                              << "";
        QTest::newRow("scrim at the second") << "OK:Ann"
                                             << "scrim" << false << ""
                                             << "";
    }
    void vsStartAsksForTwoNames()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, quizOpens);
        QFETCH(QString, name1);
        QFETCH(QString, name2);

        QTest::mouseClick(button("vsButton"), Qt::LeftButton);
        answerPrompt(QStringLiteral("Enter Player 1 Name"), first);
        if (!second.isEmpty())
            answerPrompt(QStringLiteral("Enter Player 2 Name"), second);
        else
            QTRY_VERIFY(!_fixture->dialog());
        if (!quizOpens) {
            QTRY_VERIFY(!_fixture->dialog());
            // The screens are counted after the dialog has gone and this call has returned, not
            // straight after the click, when a quiz still to come would not show.
            gametest::drainDatabase();
            QCOMPARE(_fixture->stack()->screens().size(), 1);
            return;
        }
        QTRY_VERIFY(qobject_cast<QuizScreen *>(_fixture->top()));
        auto *quiz = qobject_cast<QuizScreen *>(_fixture->top());
        QCOMPARE(quiz->title(), QStringLiteral("Brainvale - VS"));
        QCOMPARE(quiz->mode, QStringLiteral("vs"));
        // Compared as a filled optional, so an empty name has to arrive as "" and not as a missing
        // one.
        QCOMPARE(quiz->player1Name, std::optional<QString>(name1));
        QCOMPARE(quiz->player2Name, std::optional<QString>(name2));
    }

    void aNewVsStartBeginsWithEmptyPrompts()
    {
        QTest::mouseClick(button("vsButton"), Qt::LeftButton);
        answerPrompt(QStringLiteral("Enter Player 1 Name"), QStringLiteral("OK:Ann"));
        // The first name was confirmed before the cancel, so a leftover Ann would show up in the
        // next start's first prompt.
        answerPrompt(QStringLiteral("Enter Player 2 Name"), QStringLiteral("Cancel"));
        QTRY_VERIFY(!_fixture->dialog());
        QTest::mouseClick(button("vsButton"), Qt::LeftButton);
        QTRY_VERIFY(_fixture->dialog());
        QCOMPARE(_fixture->dialog()->title(), QStringLiteral("Enter Player 1 Name"));
        // "Cancel" stands before "OK".
        QPushButton *cancel = dialogButton(_fixture->dialog(), QStringLiteral("Cancel"));
        QPushButton *ok = dialogButton(_fixture->dialog(), QStringLiteral("OK"));
        QVERIFY(cancel && ok);
        // Equal global y puts the two buttons on one line, so that the smaller x does mean before.
        QCOMPARE(cancel->mapToGlobal(QPoint()).y(), ok->mapToGlobal(QPoint()).y());
        QVERIFY(cancel->mapToGlobal(QPoint()).x() < ok->mapToGlobal(QPoint()).x());
        auto *field = _fixture->dialog()->findChild<QLineEdit *>(QStringLiteral("playerNameField"));
        QVERIFY(field->text().isEmpty());
        QVERIFY(!field->hasFocus());
    }

    void theAboutDialogShowsTheYearAndSelectableAddresses()
    {
        QTest::mouseClick(iconButton("aboutButton"), Qt::LeftButton);
        QTRY_VERIFY(_fixture->dialog());
        auto *dialog = _fixture->dialog();
        QCOMPARE(dialog->title(), QStringLiteral("About Brainvale"));
        QStringList lines;
        // findChildren() returns the labels in child order, which the indexes below rely on; a
        // label added to the content changes both the count and the positions.
        for (auto *label : dialog->findChild<QWidget *>(QStringLiteral("aboutContent"))->findChildren<QLabel *>())
            lines << label->text();
        // The five lines, in this order, and nothing else (the version is in --version and the package).
        QCOMPARE(lines.size(), 5);
        // Plain digits: no thousands separator in the year.
        QVERIFY(QRegularExpression(QStringLiteral("^© [0-9]{4} \\S")).match(lines[0]).hasMatch());
        QVERIFY(lines[0].startsWith(QStringLiteral("© ") + QString::number(QDate::currentDate().year())));
        QCOMPARE(lines[1], QStringLiteral("Contact:"));
        QCOMPARE(lines[3],
                 QStringLiteral("If you want to help develop more offline games/apps, here is my BTC address:"));
        QCOMPARE(lines[2], QString::fromUtf8(product::contactEmail));
        QCOMPARE(lines[4], QString::fromUtf8(product::donationAddress));
        for (const char *name : {"contactEmail", "donationAddress"})
            QVERIFY(dialog->findChild<QLabel *>(QLatin1String(name))->textInteractionFlags() &
                    Qt::TextSelectableByMouse);
        // Holding the keyboard focus, a selectable line wears the focus ring, not only a caret.
        auto *email = dialog->findChild<QLabel *>(QStringLiteral("contactEmail"));
        // One pixel in from the left at mid-height, taken before the focus so that the later
        // colour is known to be a change.
        const QColor edgeBefore = email->grab().toImage().pixelColor(1, email->height() / 2);
        // The focus is given as if by Tab, because the ring is asked for keyboard focus.
        email->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(email->hasFocus());
        // QTRY_COMPARE evaluates the grab again on each try, so a ring painted a little later
        // still counts.
        QTRY_COMPARE(email->grab().toImage().pixelColor(1, email->height() / 2).rgb(),
                     ui::theme::colour(ui::theme::Role::FocusRing).rgb());
        QVERIFY(edgeBefore.rgb() != ui::theme::colour(ui::theme::Role::FocusRing).rgb());
        QTest::mouseClick(dialogButton(dialog, QStringLiteral("OK")), Qt::LeftButton);
        QTRY_VERIFY(!_fixture->dialog());
        QCOMPARE(_fixture->stack()->screens().size(), 1);
    }

    void theSettingsIconOpensTheSettings()
    {
        QTest::mouseClick(iconButton("settingsButton"), Qt::LeftButton);
        QCOMPARE(_fixture->top()->title(), QStringLiteral("Settings"));
    }

private:
    // Searches the top screen only, so it follows whichever screen is shown at the moment of the
    // call.
    QPushButton *button(const char *name) { return _fixture->top()->findChild<QPushButton *>(QLatin1String(name)); }
    QAbstractButton *iconButton(const char *name)
    {
        // Searches all of app() and not just the top screen, as the icons belong to the title bar.
        return _fixture->app()->findChild<QAbstractButton *>(QLatin1String(name));
    }

    // Waits for the prompt with this title, ends it as told and returns once it has gone or been
    // replaced. The title check keeps the second answer from going to the first prompt.
    void answerPrompt(const QString &title, const QString &how)
    {
        QTRY_VERIFY(_fixture->dialog() && _fixture->dialog()->title() == title);
        auto *dialog = _fixture->dialog();
        if (how.startsWith(QStringLiteral("OK:"))) {
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("playerNameField"));
            QVERIFY(field->text().isEmpty());
            // Clicked first because the prompt opens without focus in its field.
            QTest::mouseClick(field, Qt::LeftButton);
            // mid(3) drops "OK:" alone, so "OK:  Ann " types two blanks, Ann and one more.
            QTest::keyClicks(field, how.mid(3));
            QTest::mouseClick(dialogButton(dialog, QStringLiteral("OK")), Qt::LeftButton);
        } else if (how == u"Cancel") {
            QTest::mouseClick(dialogButton(dialog, QStringLiteral("Cancel")), Qt::LeftButton);
        } else if (how == u"Escape") {
            QTest::keyClick(dialog->card(), Qt::Key_Escape);
        } else {
            // Any other word ends here. The point 3,3 lies near the dialog widget's top left
            // corner, outside the card, so the click lands on the scrim.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        }
        // The old pointer is only compared, not read, as the dialog may be gone. After the first
        // prompt the next one may already be showing, so waiting for no dialog at all could fail.
        QTRY_VERIFY(_fixture->dialog() != dialog);
    }

    std::unique_ptr<gametest::Game> _fixture;
};

BRAINVALE_TEST_MAIN(TestHomeScreen)
#include "test_home_screen.moc"
