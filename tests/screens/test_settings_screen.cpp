/*
 * Drives the settings screen and its dark mode row through simulated clicks and key presses, then
 * checks the row, the theme shown and the stored preferences against each other. Three of the
 * tests run a whole game held in a shared fixture: they prepare the data folder, start the game,
 * open the settings with the title button and pick the row from the top screen. The last test
 * builds the screen alone on its own navigation stack, so that it can count the calls made to the
 * switch callback. The row loads and stores its position asynchronously, so the tests wait for
 * pending work or poll before they compare.
 */
#include "screens/settings_screen.h"
#include "support/game_fixture.h"
#include "support/test_main.h"
#include "ui/switch_row.h"
#include "ui/theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

class TestSettingsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test and each data row, even when a failed check returned
    // early, so no game carries over into the next one.
    void cleanup() { _fixture.reset(); }

    void showsTheStoredFlag_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("nothing stored") << QByteArray() << false;
        QTest::newRow("dark stored") << QByteArray(R"({"brainvale.darkMode": true})") << true;
        QTest::newRow("light stored") << QByteArray(R"({"brainvale.darkMode": false})") << false;
    }
    void showsTheStoredFlag()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, on);
        _fixture = std::make_unique<gametest::Game>();
        // An empty array means that no preferences file is written, which is the first-run case;
        // the file must be there before start().
        if (!stored.isEmpty())
            _fixture->writePreferencesFile(stored);
        _fixture->start();
        QTest::mouseClick(_fixture->app()->findChild<QAbstractButton *>(QStringLiteral("settingsButton")),
                          Qt::LeftButton);
        auto *row = darkModeRow();
        QCOMPARE(_fixture->top()->title(), QStringLiteral("Settings"));
        QCOMPARE(row->title(), QStringLiteral("Dark Mode"));
        QTRY_COMPARE(row->isOn(), on);
        QCOMPARE(row->subtitle(), on ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
    }

    void aClickAnywhereOnTheRowSwitchesAndStoresIt()
    {
        _fixture = std::make_unique<gametest::Game>();
        _fixture->start();
        QTest::mouseClick(_fixture->app()->findChild<QAbstractButton *>(QStringLiteral("settingsButton")),
                          Qt::LeftButton);
        auto *row = darkModeRow();
        // The click flips whatever position the row holds, so the stored one has to be loaded
        // first.
        testsupport::awaitTask(platform::settleDetachedForTesting());
        // The title side of the row works as the switch as well as the switch itself.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, row->height() / 2));
        QTRY_COMPARE(row->subtitle(), QStringLiteral("Enabled"));
        QVERIFY(row->isOn());
        QTRY_VERIFY(gametest::darkThemeShown());
        QCOMPARE(_fixture->top()->title(), QStringLiteral("Settings"));
        QCOMPARE(_fixture->savedPreferences().value(QStringLiteral("brainvale.darkMode")), QJsonValue(true));

        QTest::keyClick(row, Qt::Key_Space);
        QTRY_COMPARE(row->subtitle(), QStringLiteral("Disabled"));
        QTRY_VERIFY(!gametest::darkThemeShown());
        // A missing key would give an undefined value, not false, so this also shows that
        // switching off stores the flag instead of removing it.
        QCOMPARE(_fixture->savedPreferences().value(QStringLiteral("brainvale.darkMode")), QJsonValue(false));
    }

    void withTheDataFolderUnusableTheThemeStillSwitches()
    {
        _fixture = std::make_unique<gametest::Game>();
        // A plain file stands where the data folder belongs: no preferences can be loaded or saved.
        QVERIFY(QDir().mkpath(QFileInfo(_fixture->dir().path()).path()));
        QFile blocker(_fixture->dir().path());
        // Opening for writing creates the empty file; only its parent folder was made above.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        testsupport::FailureCapture failures;
        _fixture->start();
        QVERIFY(!gametest::darkThemeShown());
        QTest::mouseClick(_fixture->app()->findChild<QAbstractButton *>(QStringLiteral("settingsButton")),
                          Qt::LeftButton);
        auto *row = darkModeRow();
        QTRY_COMPARE(failures.failures().size(), 1); // the switch's position could not be read
        gametest::drainDatabase();                   // what the start-up says of the folder is said by now

        // Capturing starts after the start-up messages are out, so the single line expected below
        // comes from the click.
        testsupport::ConsoleCapture console;
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, row->height() / 2));
        QTRY_VERIFY(gametest::darkThemeShown());
        QTRY_COMPARE(row->subtitle(), QStringLiteral("Enabled"));
        QTRY_COMPARE(console.lines().size(), 1);
        QVERIFY2(console.lines()[0].contains(QStringLiteral("theme cannot be stored")), qPrintable(console.lines()[0]));
        // The failed save is reported on the console only; the count stays at the one failure from
        // loading.
        QCOMPARE(failures.failures().size(), 1);
        QVERIFY(QFileInfo(_fixture->dir().path()).isFile());
    }

    void eachChangeWritesTheFlagAndCallsTheSwitchOnce()
    {
        testsupport::TempAppDir dir;
        // Declared before the stack, so it outlives the screen whose callback writes to it.
        QList<bool> calls;
        ui::NavigationStack stack;
        auto *screen = new SettingsScreen([&](bool value) { calls << value; });
        stack.push(screen);
        stack.show();
        auto *row = screen->findChild<ui::SwitchRow *>(QStringLiteral("darkModeRow"));
        testsupport::awaitTask(platform::settleDetachedForTesting());
        // No wait between the two clicks: starting from off, they ask for true and then false.
        QTest::mouseClick(row, Qt::LeftButton);
        QTest::mouseClick(row, Qt::LeftButton);
        // Quick changes are carried out in order, each with its own write and call.
        QTRY_COMPARE(calls.size(), 2);
        QCOMPARE(calls.first(), true);
        testsupport::awaitTask(PreferencesStore::settleForTesting());
        PreferencesStore *store = testsupport::awaitTask(PreferencesStore::obtain());
        // The stored flag, the switch and the last call agree on the last position chosen.
        QCOMPARE(store->readBool(QStringLiteral("darkMode")), std::optional<bool>(calls.last()));
        QCOMPARE(row->isOn(), calls.last());
        stack.close(QPointer<ui::Screen>(screen));
        // No game fixture exists in this test, so it resets the shared store itself, after the
        // last use of the pointer.
        PreferencesStore::resetForTesting();
    }

private:
    // Searches the top screen only, so the settings must already be open; otherwise the result is
    // null.
    ui::SwitchRow *darkModeRow() { return _fixture->top()->findChild<ui::SwitchRow *>(QStringLiteral("darkModeRow")); }

    std::unique_ptr<gametest::Game> _fixture;
};

BRAINVALE_TEST_MAIN(TestSettingsScreen)
#include "test_settings_screen.moc"
