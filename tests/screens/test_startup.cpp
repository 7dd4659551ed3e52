#include "command_line.h"
#include "db_helper.h"
#include "platform/sqlite/connection_registry.h"
#include "support/game_fixture.h"
#include "support/test_main.h"
#include "ui/switch_row.h"
#include "ui/theme.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

namespace {
bool looksDark(QWidget *window)
{
    const QImage frame = window->grab().toImage();
    return frame.pixelColor(frame.width() / 2, frame.height() - 5).lightness() < 80;
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { _fixture.reset(); }

    // Only --help and --version end the program before the game; every other argument, the toolkit's own
    // options and ones nobody knows, lets the game start.
    void onlyHelpAndVersionEndTheStart_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("none") << QByteArrayList() << -1;
        QTest::newRow("Qt's platform") << QByteArrayList{"-platform", "offscreen"} << -1;
        QTest::newRow("Qt's style and direction") << QByteArrayList{"-style", "fusion", "-reverse"} << -1;
        QTest::newRow("unknown option") << QByteArrayList{"--frobnicate"} << -1;
        QTest::newRow("a file name") << QByteArrayList{"questions.tsv"} << -1;
        QTest::newRow("--version") << QByteArrayList{"--version"} << 0;
        QTest::newRow("-v after Qt's option") << QByteArrayList{"-platform", "offscreen", "-v"} << 0;
        QTest::newRow("--help beside an unknown one") << QByteArrayList{"--frobnicate", "--help"} << 0;
    }
    void onlyHelpAndVersionEndTheStart()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(int, status);
        QByteArrayList bytes{"brainvale"};
        bytes << arguments;
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        const std::optional<int> result = handleCommandLine(int(bytes.size()), argv.data());
        QCOMPARE(result.value_or(-1), status);
    }

    // Whatever is stored, the game starts, and only a stored true makes it dark.
    void startsInTheStoredTheme_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("dark");
        QTest::newRow("first run") << QByteArray() << false;
        QTest::newRow("dark") << QByteArray(R"({"brainvale.darkMode": true})") << true;
        QTest::newRow("light") << QByteArray(R"({"brainvale.darkMode": false})") << false;
        QTest::newRow("not a boolean") << QByteArray(R"({"brainvale.darkMode": "yes"})") << false;
        QTest::newRow("garbage") << QByteArray("\x01\x02{{not json") << false;
        QTest::newRow("another program's key") << QByteArray(R"({"darkMode": true})") << false;
    }
    void startsInTheStoredTheme()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, dark);
        _fixture = std::make_unique<gametest::Game>();
        if (!stored.isEmpty())
            _fixture->writePreferencesFile(stored);
        MyApp *app = _fixture->start();
        QCOMPARE(app->isDarkMode, dark);
        QCOMPARE(gametest::darkThemeShown(), dark);
        // The palette is in place before the window exists, so its first frame already has the theme.
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 (dark ? ui::theme::darkPalette() : ui::theme::lightPalette()).color(QPalette::Window));
        QCOMPARE(looksDark(app), dark);
        QCOMPARE(app->navigationStack()->top()->title(), QStringLiteral("Brainvale"));
    }

    // The icon comes to the window once its first frame is up.
    void theWindowGetsTheApplicationIcon()
    {
        _fixture = std::make_unique<gametest::Game>();
        MyApp *app = _fixture->start();
        QTRY_VERIFY(!app->windowIcon().availableSizes().isEmpty());
        QCOMPARE(app->windowIcon().pixmap(QSize(48, 48)).size(), QSize(48, 48));
    }

    // Once the window's first frame is up the bank is opened, while the home screen still shows: the first
    // listing then reads at once.
    void theBankOpensWhileTheHomeScreenShows()
    {
        _fixture = std::make_unique<gametest::Game>();
        _fixture->writeBank(gametest::smallBank);
        const QString bank = testsupport::awaitTask(DbHelper::getDatabasePath());
        QVERIFY(!platform::sqlite::isOpen(bank));
        MyApp *app = _fixture->start();
        QTRY_VERIFY(platform::sqlite::isOpen(bank));
        QCOMPARE(app->navigationStack()->top()->title(), QStringLiteral("Brainvale"));
    }

    void aSwitchSurvivesARestart()
    {
        _fixture = std::make_unique<gametest::Game>();
        _fixture->start();
        QVERIFY(!gametest::darkThemeShown());
        QTest::mouseClick(_fixture->app()->findChild<QAbstractButton *>(QStringLiteral("settingsButton")),
                          Qt::LeftButton);
        auto *row = _fixture->top()->findChild<ui::SwitchRow *>(QStringLiteral("darkModeRow"));
        // The row shows the stored position once its load has come back.
        testsupport::awaitTask(platform::settleDetachedForTesting());
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_VERIFY(gametest::darkThemeShown());
        QTRY_VERIFY(looksDark(_fixture->app()));

        // Second start against the same directory.
        MyApp *again = _fixture->start();
        QVERIFY(again->isDarkMode);
        QVERIFY(looksDark(again));
        QTest::mouseClick(again->findChild<QAbstractButton *>(QStringLiteral("settingsButton")), Qt::LeftButton);
        QTRY_VERIFY(_fixture->top()->findChild<ui::SwitchRow *>(QStringLiteral("darkModeRow"))->isOn());
    }

    void aSwitchKeepsEveryScreenOnTheStack()
    {
        _fixture = std::make_unique<gametest::Game>();
        _fixture->start();
        QTest::mouseClick(_fixture->top()->findChild<QPushButton *>(QStringLiteral("singlePlayerButton")),
                          Qt::LeftButton);
        ui::Screen *quiz = _fixture->top();
        auto *search = quiz->findChild<QLineEdit *>(QStringLiteral("searchField"));
        QVERIFY(search);
        QTest::keyClicks(search, QStringLiteral("river"));
        const QList<ui::Screen *> before = _fixture->stack()->screens();
        QTest::mouseClick(
            _fixture->stack()->titleBarOf(quiz)->findChild<QAbstractButton *>(QStringLiteral("settingsButton")),
            Qt::LeftButton);
        ui::Screen *settings = _fixture->top();
        QCOMPARE(settings->title(), QStringLiteral("Settings"));
        // The row shows the stored position once its load has come back.
        testsupport::awaitTask(platform::settleDetachedForTesting());
        QTest::mouseClick(settings->findChild<ui::SwitchRow *>(QStringLiteral("darkModeRow")), Qt::LeftButton);
        QTRY_VERIFY(gametest::darkThemeShown());
        QCOMPARE(_fixture->stack()->screens(), before + QList<ui::Screen *>{settings});
        QCOMPARE(search->text(), QStringLiteral("river"));
        QTRY_COMPARE(quiz->palette().color(QPalette::Window), ui::theme::darkPalette().color(QPalette::Window));
        // Both writes of the switch store the same flag.
        QCOMPARE(_fixture->savedPreferences().value(QStringLiteral("brainvale.darkMode")), QJsonValue(true));
    }

    // What a later start on the same data folder asks for: the window comes back from the task bar.
    void bringingToFrontRestoresAMinimisedWindow()
    {
        _fixture = std::make_unique<gametest::Game>();
        MyApp *app = _fixture->start();
        app->showMinimized();
        QTRY_VERIFY(app->isMinimized());
        app->bringToFront();
        QTRY_VERIFY(!app->isMinimized());
        QVERIFY(app->isVisible());
    }

private:
    std::unique_ptr<gametest::Game> _fixture;
};

BRAINVALE_TEST_MAIN(TestStartup)
#include "test_startup.moc"
