// Killing the game at any moment while it saves its preferences never leaves a file that the next start
// cannot load: a helper program saves in a loop and is killed again and again at random moments.

#include "preferences/preferences_store.h"
#include "support/test_main.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPreferencesCrashSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileSavingLeavesAFileThatLoads();
};

void TestPreferencesCrashSafety::killedWhileSavingLeavesAFileThatLoads()
{
    testsupport::TempAppDir dir;
    const QString filePath = dir.filePath(u"preferences.json"_s);

    // Someone else's large entry, which every save must carry along: each save writes a good deal, so kills
    // land in the middle of writes too, and a file cut short would show.
    const QString padding(256 * 1024, u'p');
    QVERIFY(QDir().mkpath(dir.path()));
    {
        QFile file(filePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject({{u"padding"_s, padding}, {u"brainvale.saveCount"_s, 0}})).toJson());
    }

    qint64 lastCount = 0;
    for (int round = 1; round <= 15; ++round) {
        QProcess helper;
        // Text mode: a Windows console line ends in "\r\n".
        helper.start(QStringLiteral(BRAINVALE_SAVE_LOOP_PATH), {dir.path()}, QIODevice::ReadWrite | QIODevice::Text);
        QVERIFY2(helper.waitForStarted(), qPrintable(helper.errorString()));
        QByteArray output;
        QElapsedTimer waited;
        waited.start();
        while (!output.contains("saving\n") && helper.state() == QProcess::Running && waited.elapsed() < 20000) {
            helper.waitForReadyRead(100);
            output += helper.readAllStandardOutput();
        }
        QCOMPARE(output, QByteArray("saving\n"));

        const int delayMs = static_cast<int>(QRandomGenerator::global()->bounded(60));
        QTest::qSleep(delayMs);
        helper.kill();
        QVERIFY(helper.waitForFinished());
        const QString context = u"round %1, killed %2 ms after the first save"_s.arg(round).arg(delayMs);
        // Anything more would be a failed save or a file that its own load found broken.
        QVERIFY2(helper.readAllStandardOutput().isEmpty(), qPrintable(context));
        QVERIFY2(helper.readAllStandardError().isEmpty(), qPrintable(context));

        QFile file(filePath);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(context));
        QJsonParseError error;
        const QJsonObject saved = QJsonDocument::fromJson(file.readAll(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(context + u": "_s + error.errorString()));
        QVERIFY2(saved.value(u"padding"_s).toString() == padding, qPrintable(context));
        QVERIFY2(saved.value(u"brainvale.darkMode"_s).isBool(), qPrintable(context));
        // The helper counts its saves on from the stored count and had finished one before it was killed.
        const qint64 count = saved.value(u"brainvale.saveCount"_s).toInteger();
        QVERIFY2(count > lastCount, qPrintable(context + u": count %1 after %2"_s.arg(count).arg(lastCount)));
        lastCount = count;

        // A fresh start loads it without complaint and without moving anything aside.
        testsupport::ConsoleCapture console;
        PreferencesStore *store = testsupport::awaitTask(PreferencesStore::obtain());
        QCOMPARE(store->readInt(u"saveCount"_s), count);
        QCOMPARE(console.lines(), QStringList());
        QCOMPARE(QDir(dir.path()).entryList({u"*.broken-*"_s}), QStringList());
        PreferencesStore::resetForTesting();
    }
}

BRAINVALE_TEST_GUILESS_MAIN(TestPreferencesCrashSafety)
#include "test_preferences_crash_safety.moc"
