// Where the game keeps a player's data on Windows: %APPDATA%\<company>\<product>, the two names read from
// the program's own version resource. This program is built with names of its own in that resource (or
// with none, when the product level falls back to the program's name), so the check shows the lookup
// reads the resource and not the names the game was configured with.

#include "platform/app_support_dir.h"
#include "support/test_main.h"

#include <QDir>
#include <QTest>

class TestWindowsDataFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderIsNamedFromTheVersionResource();
};

void TestWindowsDataFolder::folderIsNamedFromTheVersionResource()
{
    // Read apart from the lookup, which asks the shell for the known folder.
    const QString appData = qEnvironmentVariable("APPDATA");
    QVERIFY(!appData.isEmpty());
    const QString expected = QDir::toNativeSeparators(appData + u'/' + QStringLiteral(BRAINVALE_EXPECTED_LEVELS));
    QCOMPARE(platform::nativeAppSupportPath(), expected);
}

BRAINVALE_TEST_GUILESS_MAIN(TestWindowsDataFolder)
#include "test_windows_data_folder.moc"
