// Play by keyboard and by screen reader: every way of pressing a control ends where a click ends, nothing
// reaches the screen behind an open card, the back keys, and where the keyboard focus lands.

#include "screens/settings_screen.h"
#include "support/game_fixture.h"
#include "support/test_main.h"
#include "support/worker_hold.h"
#include "ui/live_region.h"
#include "ui/switch_row.h"
#include "window_geometry.h"

#include <QAccessible>
#include <QJsonObject>
#include <QScopeGuard>
#include <QThreadPool>

using namespace gametest;

namespace {
void doAction(QWidget *widget, const QString &action)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face && face->actionInterface());
    QVERIFY2(face->actionInterface()->actionNames().contains(action), qPrintable(action));
    face->actionInterface()->doAction(action);
}
} // namespace

class TestKeyboardAndScreenReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        _game = std::make_unique<Game>();
        _game->writeBank(smallBank);
        _game->start();
    }
    void cleanup() { _game.reset(); }

    // A screen reader's Press on a control of a covered screen does nothing: with a question open, the quiz
    // screen's gear opens no settings over it. Once the quiz is on top again, it does.
    void aCoveredScreensControlsAreInert()
    {
        _game->startSingle();
        QTRY_COMPARE(rowTexts(_game->quiz()), smallBankOpen);
        auto *gear = child<QAbstractButton>(_game->top()->parentWidget(), QStringLiteral("settingsButton"));
        QVERIFY(gear);
        _game->openRow(0, smallBankOpen.at(0));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(gear);
        QVERIFY(face && face->actionInterface());
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        QVERIFY(_game->question());
        QVERIFY(!gear->isEnabled());
        _game->back();
        QTRY_VERIFY(_game->quiz());
        QVERIFY(gear->isEnabled());
        doAction(gear, QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(child<ui::SwitchRow>(_game->top(), QStringLiteral("darkModeRow")));
    }

    // However the dark-mode row is switched, the switch, its subtitle, the theme and the stored flag agree.
    void everyWayOfSwitchingEndsAlike_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("click") << "click";
        QTest::newRow("Space") << "Space";
        QTest::newRow("Return") << "Return";
        QTest::newRow("screen reader Toggle") << "Toggle";
        QTest::newRow("screen reader Press") << "Press";
    }
    void everyWayOfSwitchingEndsAlike()
    {
        QFETCH(QString, way);
        QTest::mouseClick(titleAction(QStringLiteral("settingsButton")), Qt::LeftButton);
        auto *row = child<ui::SwitchRow>(_game->top(), QStringLiteral("darkModeRow"));
        QVERIFY(row);
        QCOMPARE(QApplication::focusWidget(), row); // the settings screen opens on its one control
        testsupport::awaitTask(platform::settleDetachedForTesting());
        for (const bool on : {true, false}) {
            if (way == u"click")
                QTest::mouseClick(row, Qt::LeftButton);
            else if (way == u"Space")
                QTest::keyClick(row, Qt::Key_Space);
            else if (way == u"Return")
                QTest::keyClick(row, Qt::Key_Return);
            else
                doAction(row, way == u"Toggle" ? QAccessibleActionInterface::toggleAction()
                                               : QAccessibleActionInterface::pressAction());
            QTRY_COMPARE(row->isOn(), on);
            QCOMPARE(row->subtitle(), on ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
            QCOMPARE(darkThemeShown(), on);
            QCOMPARE(_game->savedPreferences().value(QStringLiteral("brainvale.darkMode")), QJsonValue(on));
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(row);
            QCOMPARE(bool(face->state().checked), on);
        }
    }

    // While a card is up, neither mouse, nor keys, nor a screen reader reach the home screen behind it.
    void nothingReachesTheScreenBehindACard_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("click") << "click";
        QTest::newRow("keys") << "keys";
        QTest::newRow("screen reader Press") << "Press";
        QTest::newRow("screen reader focus") << "SetFocus";
    }
    void nothingReachesTheScreenBehindACard()
    {
        QFETCH(QString, way);
        QTest::mouseClick(titleAction(QStringLiteral("aboutButton")), Qt::LeftButton);
        ui::ModalDialog *about = _game->dialog();
        QVERIFY(about);
        auto *vs = child<QPushButton>(_game->top(), QStringLiteral("vsButton"));
        if (way == u"click") {
            QTest::mouseClick(vs, Qt::LeftButton);
        } else if (way == u"keys") {
            vs->setFocus();
            QTest::keyClick(vs, Qt::Key_Space);
            QTest::keyClick(vs, Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(vs);
            QVERIFY(face->state().disabled);
            face->actionInterface()->doAction(way == u"Press" ? QAccessibleActionInterface::pressAction()
                                                              : QAccessibleActionInterface::setFocusAction());
        }
        // The card's own step is still running, so the steps cannot settle: every gesture above acts, if it
        // acts at all, before its events are handled.
        QCoreApplication::processEvents();
        QCOMPARE(_game->app()->findChildren<ui::ModalDialog *>().size(), 1);
        QCOMPARE(_game->dialog(), about);
        QVERIFY(about->card()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == about->card());

        // Closed, the screen behind works again and the focus is back where it was.
        QTest::mouseClick(dialogButton(about, QStringLiteral("OK")), Qt::LeftButton);
        QTRY_VERIFY(!_game->dialog());
        QVERIFY(vs->isEnabled());
        QTRY_COMPARE(QApplication::focusWidget(), titleAction(QStringLiteral("aboutButton")));
    }

    void aSecondCardIsNeverStacked()
    {
        QTest::mouseClick(titleAction(QStringLiteral("aboutButton")), Qt::LeftButton);
        auto second = ui::ModalDialog::open(_game->top(), QStringLiteral("Another"), nullptr, {});
        QCOMPARE(testsupport::awaitTask(std::move(second)), std::optional<QString>());
        QCOMPARE(_game->app()->findChildren<ui::ModalDialog *>().size(), 1);
    }

    void aCardIsAModalDialogNamedByItsTitle()
    {
        QTest::mouseClick(titleAction(QStringLiteral("aboutButton")), Qt::LeftButton);
        QAccessibleInterface *card = QAccessible::queryAccessibleInterface(_game->dialog()->card());
        QCOMPARE(card->role(), QAccessible::Dialog);
        QVERIFY(card->state().modal);
        QCOMPARE(card->text(QAccessible::Name), QStringLiteral("About Brainvale"));
        // Escape closes the card, and only the card.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!_game->dialog());
        QCOMPARE(_game->stack()->screens().size(), 1);
    }

    // Escape and Alt+Left close the screen on top, like the back control, wherever the focus is; Backspace is no
    // back key: in a field it erases, elsewhere it does nothing.
    void backKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("goesBack");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "list" << true;
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << "list" << true;
        QTest::newRow("Escape while typing") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "field" << true;
        QTest::newRow("Backspace on the list") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "list" << false;
        QTest::newRow("Backspace on a button") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "button" << false;
        QTest::newRow("Backspace while typing") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "field" << false;
    }
    void backKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focus);
        QFETCH(bool, goesBack);
        _game->startSingle();
        QTRY_COMPARE(rowTexts(_game->quiz()), smallBankOpen);
        auto *field = child<QLineEdit>(_game->quiz(), QStringLiteral("searchField"));
        typeInto(field, QStringLiteral("Paris"));
        if (focus == u"list")
            questionList(_game->quiz())->setFocus();
        else if (focus == u"button")
            child<QAbstractButton>(_game->quiz(), QStringLiteral("randomizeButton"))->setFocus();
        pressKey(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(_game->stack()->screens().size(), goesBack ? 1 : 2);
        if (!goesBack) {
            QCOMPARE(field->text(), focus == u"field" ? QStringLiteral("Pari") : QStringLiteral("Paris"));
            return;
        }
        // Back on the home screen the focus is on its first button, and the keys close nothing there.
        QCOMPARE(QApplication::focusWidget(),
                 child<QAbstractButton>(_game->top(), QStringLiteral("singlePlayerButton")));
        pressKey(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(_game->stack()->screens().size(), 1);
    }

    // After "Submit Answer" the focus is on the button: Backspace there keeps the screen and the typed answer.
    void backspaceAfterSubmitKeepsTheQuestion()
    {
        _game->startSingle();
        QTRY_COMPARE(rowTexts(_game->quiz()), smallBankOpen);
        _game->openRow(0, smallBankOpen.at(0));
        _game->submit(QStringLiteral("Lyon"));
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(_game->question(), QStringLiteral("submitButton")));
        pressKey(Qt::Key_Backspace, Qt::NoModifier);
        QVERIFY(_game->question());
        QCOMPARE(child<QLineEdit>(_game->question(), QStringLiteral("answerField"))->text(), QStringLiteral("Lyon"));
    }

    // Return and Enter press the focused button as Space does.
    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void returnPressesTheFocusedButton()
    {
        QFETCH(int, key);
        const auto press = [key](QWidget *button) {
            QVERIFY(button);
            button->setFocus();
            QTest::keyClick(button, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        };
        // A mode button, the back control, an icon button, a dialog's action.
        press(child<QPushButton>(_game->top(), QStringLiteral("singlePlayerButton")));
        QVERIFY(_game->quiz());
        press(_game->stack()->titleBarOf(_game->top())->backButton());
        QCOMPARE(_game->stack()->screens().size(), 1);
        press(titleAction(QStringLiteral("settingsButton")));
        QCOMPARE(_game->top()->title(), QStringLiteral("Settings"));
        press(_game->stack()->titleBarOf(_game->top())->backButton());
        press(titleAction(QStringLiteral("aboutButton")));
        QTRY_VERIFY(_game->dialog());
        press(dialogButton(_game->dialog(), QStringLiteral("OK")));
        QTRY_VERIFY(!_game->dialog());
    }

    // A screen reader hears the control that takes the focus, and nothing on the way: opening and closing
    // screens, and one name prompt after the other, move the focus straight to its target.
    void theFocusGoesStraightToItsTarget()
    {
        QList<QWidget *> landed;
        const auto watch = connect(qApp, &QApplication::focusChanged, this, [&landed](QWidget *, QWidget *now) {
            if (now)
                landed.append(now);
        });
        const auto stop = qScopeGuard([&watch] { disconnect(watch); });
        QTest::mouseClick(child<QPushButton>(_game->top(), QStringLiteral("singlePlayerButton")), Qt::LeftButton);
        QTRY_COMPARE(rowTexts(_game->quiz()), smallBankOpen);
        QCOMPARE(landed, QList<QWidget *>{child<QWidget>(_game->quiz(), QStringLiteral("searchField"))});
        QListView *list = questionList(_game->quiz());
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        landed.clear();
        pressKey(Qt::Key_Return);
        QVERIFY(_game->question());
        QCOMPARE(landed, QList<QWidget *>{child<QWidget>(_game->question(), QStringLiteral("questionText"))});
        landed.clear();
        pressKey(Qt::Key_Escape);
        QCOMPARE(landed, QList<QWidget *>{questionList(_game->quiz())});
        landed.clear();
        QTest::mouseClick(titleAction(QStringLiteral("settingsButton")), Qt::LeftButton);
        landed.clear();
        pressKey(Qt::Key_Escape);
        // Back from the settings, the focus is on the gear that opened them.
        QCOMPARE(landed, QList<QWidget *>{titleAction(QStringLiteral("settingsButton"))});
        pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!_game->quiz());

        auto *vs = child<QPushButton>(_game->top(), QStringLiteral("vsButton"));
        vs->setFocus();
        landed.clear();
        pressKey(Qt::Key_Space);
        QTRY_VERIFY(_game->dialog());
        ui::ModalDialog *first = _game->dialog();
        QTest::mouseClick(dialogButton(first, QStringLiteral("OK")), Qt::LeftButton);
        QTRY_VERIFY(_game->dialog() && _game->dialog() != first);
        ui::ModalDialog *second = _game->dialog();
        const QWidget *secondCard = second->card(); // compared, never used: the card goes with its dialog
        QTest::mouseClick(dialogButton(second, QStringLiteral("Cancel")), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), vs);
        // The first card, the field clicked in it... never the button behind between the two cards.
        QCOMPARE(landed.count(vs), 1);
        QCOMPARE(landed.last(), vs);
        QVERIFY(landed.contains(secondCard));
    }

    // After an answer the focus is back on the list, at the row that now stands where the answered one stood.
    void theFocusReturnsToTheListAfterAnAnswer()
    {
        _game->startSingle();
        QTRY_COMPARE(rowTexts(_game->quiz()), smallBankOpen);
        QListView *list = questionList(_game->quiz());
        _game->openRow(1, smallBankOpen.at(1));
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(_game->question(), QStringLiteral("questionText")));
        // A screen reader follows the current row: it is handed one row, once, and never one that the reload
        // replaces at once.
        QStringList currentRows;
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [&currentRows](const QModelIndex &now) {
                    if (now.isValid())
                        currentRows << now.data().toString();
                });
        _game->answerRight(QStringLiteral("Mars"));
        QTRY_COMPARE(rowTexts(_game->quiz()).size(), 2);
        QCOMPARE(QApplication::focusWidget(), list);
        QTRY_COMPARE(list->currentIndex().row(), 1);
        QCOMPARE(list->currentIndex().data().toString(), smallBankOpen.at(2));
        drainDatabase();
        QCOMPARE(currentRows, QStringList{smallBankOpen.at(2)});
        disconnect(list->selectionModel(), nullptr, this, nullptr);

        // The last row answered: the focus goes to the row that is last now.
        _game->openRow(1, smallBankOpen.at(2));
        _game->answerRight(QStringLiteral("8"));
        QTRY_COMPARE(rowTexts(_game->quiz()).size(), 1);
        QTRY_COMPARE(list->currentIndex().row(), 0);
        QCOMPARE(QApplication::focusWidget(), list);
    }

    // The reload that follows one answer can arrive while the next question is already open: the focus still
    // comes back to the row that stands where the next answered one stood, once that answer's own reload is in.
    void theFocusReturnsRightWhenAReloadArrivesUnderTheNextQuestion()
    {
        _game->startSingle();
        QTRY_COMPARE(rowTexts(_game->quiz()), smallBankOpen);
        _game->openRow(1, smallBankOpen.at(1));
        _game->answerRight(QStringLiteral("Mars"));
        std::optional<testsupport::WorkerHold> hold(std::in_place); // the first reload waits here
        QListView *list = questionList(_game->quiz());
        QCOMPARE(rowTexts(_game->quiz()).size(), 2);
        _game->openRow(1, smallBankOpen.at(2));
        hold.reset(); // the first reload arrives under the second question
        drainDatabase();
        _game->answerRight(QStringLiteral("8"));
        QTRY_COMPARE(rowTexts(_game->quiz()), QStringList{smallBankOpen.at(0)});
        drainDatabase();
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(QApplication::focusWidget(), list);
    }

    // Verdicts and scores reach a screen reader as they happen, wherever the focus is.
    void verdictsAndScoresAreAnnounced()
    {
        _game->startSingle();
        QTRY_COMPARE(rowTexts(_game->quiz()), smallBankOpen);
        auto *score = child<QLabel>(_game->quiz(), QStringLiteral("scoreLine"));
        _game->openRow(0, smallBankOpen.at(0));
        auto *verdict = child<QLabel>(_game->question(), QStringLiteral("verdictLine"));
        QCOMPARE(QAccessible::queryAccessibleInterface(verdict)->role(), QAccessible::AlertMessage);
        QCOMPARE(QAccessible::queryAccessibleInterface(score)->role(), QAccessible::AlertMessage);
        using Announced = QList<std::pair<const QWidget *, QString>>;
        ui::takeAnnouncementsForTesting();
        const QString wrong = QStringLiteral("Incorrect.\nThe correct answer is:\nParis");
        _game->submit(QStringLiteral("Lyon"));
        QCOMPARE(ui::takeAnnouncementsForTesting(), (Announced{{verdict, wrong}}));
        QCOMPARE(QAccessible::queryAccessibleInterface(verdict)->text(QAccessible::Name), wrong);
        // The same verdict again is said again.
        _game->submit(QStringLiteral("Lyon"));
        QCOMPARE(ui::takeAnnouncementsForTesting(), (Announced{{verdict, wrong}}));
        _game->answerRight(QStringLiteral("Paris"));
        QTRY_COMPARE(QAccessible::queryAccessibleInterface(score)->text(QAccessible::Name), QStringLiteral("Score: 1"));
        drainDatabase();
        // "Correct!" is said once, by the quiz screen as it shows again (the question screen closes at once),
        // and then the new score.
        QWidget *rightAnswer = child<QWidget>(_game->quiz(), QStringLiteral("rightAnswerLine"));
        QCOMPARE(ui::takeAnnouncementsForTesting(),
                 (Announced{{rightAnswer, QStringLiteral("Correct!")}, {score, QStringLiteral("Score: 1")}}));
        QCOMPARE(QAccessible::queryAccessibleInterface(rightAnswer)->role(), QAccessible::AlertMessage);
    }

    // A very long name is cut in the header, never the other player's name or either score.
    void longNamesKeepBothScoresInSight()
    {
        const QString longName = QString(200, u'W');
        _game->startVs(longName, QStringLiteral("Bo"));
        auto *score = child<QLabel>(_game->quiz(), QStringLiteral("scoreLine"));
        QVERIFY(wordsOf(score->text()).endsWith(QStringLiteral("   |   Bo: 0")));
        QVERIFY(wordsOf(score->text()).contains(QChar(0x2026)));
        QVERIFY(score->fontMetrics().horizontalAdvance(wordsOf(score->text())) <= score->width());
        QVERIFY(_game->app()->width() <= 920);
        QCOMPARE(score->accessibleName(), longName + QStringLiteral(": 0   |   Bo: 0"));
        QCOMPARE(wordsOf(score->toolTip()), score->accessibleName());
        auto *turn = child<QLabel>(_game->quiz(), QStringLiteral("turnLine"));
        QVERIFY(turn->fontMetrics().horizontalAdvance(wordsOf(turn->text())) <= turn->width());
        QCOMPARE(turn->accessibleName(), QStringLiteral("Turn: ") + longName);
    }

    // The window keeps the game's name on every screen, also after a theme switch; a screen reader hears each
    // screen by the name of the page that the focus lands in.
    void theWindowKeepsTheGamesNameOnEveryScreen()
    {
        const auto focusedPageNames = [] {
            QStringList names;
            for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
                names << QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
            return names;
        };
        QCOMPARE(_game->app()->windowTitle(), QStringLiteral("Brainvale"));
        QVERIFY(focusedPageNames().contains(QStringLiteral("Brainvale")));
        _game->startSingle();
        QTRY_COMPARE(rowTexts(_game->quiz()), smallBankOpen);
        QCOMPARE(_game->app()->windowTitle(), QStringLiteral("Brainvale"));
        QVERIFY(focusedPageNames().contains(QStringLiteral("Brainvale - SINGLE")));
        _game->openRow(0, smallBankOpen.at(0));
        QCOMPARE(_game->app()->windowTitle(), QStringLiteral("Brainvale"));
        QVERIFY(focusedPageNames().contains(QStringLiteral("Answer Question")));
        _game->back();
        QTRY_VERIFY(_game->quiz());
        QTest::mouseClick(titleAction(QStringLiteral("settingsButton")), Qt::LeftButton);
        QVERIFY(qobject_cast<SettingsScreen *>(_game->top()));
        QCOMPARE(_game->app()->windowTitle(), QStringLiteral("Brainvale"));
        QVERIFY(focusedPageNames().contains(QStringLiteral("Settings")));
        QTest::mouseClick(child<QWidget>(_game->top(), QStringLiteral("darkModeRow")), Qt::LeftButton);
        QTRY_VERIFY(darkThemeShown());
        QCOMPARE(_game->app()->windowTitle(), QStringLiteral("Brainvale"));
    }

    // The first window fits the screen; its size and place are kept for the next run, in a file of their own.
    void theWindowFitsTheScreenAndIsKeptAcrossRuns()
    {
        MyApp *app = _game->app();
        QVERIFY(app->screen()->availableGeometry().contains(app->frameGeometry()));
        app->resize(500, 460);
        const QString kept = _game->dir().filePath(QStringLiteral("window-geometry.bin"));
        QTRY_VERIFY(QFile::exists(kept));
        testsupport::awaitTask(platform::settleDetachedForTesting());
        app = _game->start();
        QCOMPARE(app->size(), QSize(500, 460));
        QVERIFY(!_game->savedPreferences().contains(QStringLiteral("brainvale.windowGeometry")));
    }

    // A resize in the last moment before the game ends (a close, or the system's request to end, which
    // closes the window) is the size the next run finds.
    void aResizeJustBeforeTheEndIsKept()
    {
        MyApp *app = _game->app();
        app->resize(500, 460);
        const QString kept = _game->dir().filePath(QStringLiteral("window-geometry.bin"));
        QTRY_VERIFY(QFile::exists(kept));
        testsupport::awaitTask(platform::settleDetachedForTesting());
        WindowGeometryKeeper::writeQueueForTesting()->waitForDone();
        app->resize(520, 470);
        QVERIFY(app->close());
        WindowGeometryKeeper::writeQueueForTesting()->waitForDone();
        app = _game->start();
        QCOMPARE(app->size(), QSize(520, 470));
    }

private:
    QAbstractButton *titleAction(const QString &name) const
    {
        return child<QAbstractButton>(_game->stack()->titleBarOf(_game->top()), name);
    }

    std::unique_ptr<Game> _game;
};

BRAINVALE_TEST_MAIN(TestKeyboardAndScreenReader)
#include "test_keyboard_and_screen_reader.moc"
