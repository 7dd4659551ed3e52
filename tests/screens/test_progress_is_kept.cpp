// What the screen showed as saved is saved: a kill at any step of a right answer neither loses the point nor
// counts it twice, and a data folder where nothing can be saved still plays, and the window says why.

#include "platform/background.h"
#include "platform/file_system.h"
#include "platform/sqlite/connection_registry_p.h"
#include "platform/storage_health.h"
#include "preferences/preference_keys.h"
#include "preferences/preferences_store.h"
#include "storage_notice.h"
#include "support/game_fixture.h"
#include "support/test_main.h"
#include "support/worker_hold.h"

#include <QJsonObject>
#include <QScopeGuard>

#ifdef Q_OS_LINUX
#include <QScopeGuard>
#include <sys/mount.h>
#endif

using namespace gametest;
using namespace Qt::StringLiterals;

namespace {
QLabel *notice(const Game &game)
{
    return game.app()->findChild<QLabel *>(u"storageNotice"_s);
}

// The ids of the questions the bank holds as completed, but for question 4, which the small bank ships so.
QStringList completedIn(const Game &game)
{
    return bankfixture::RawDb(game.dir().filePath(u"triviaqa3.db"_s))
        .column(u"SELECT id FROM questions WHERE completed = 1 AND id <> 4 ORDER BY id"_s);
}

// The keys of a point's record that a saved preferences file still holds.
QStringList pointRecordIn(const QJsonObject &saved)
{
    QStringList held;
    for (const QString &key : {u"brainvale.pendingPointQuestion"_s, u"brainvale.pendingPointBase"_s})
        if (saved.contains(key))
            held << key;
    return held;
}
} // namespace

class TestProgressIsKept : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a kill at each step of a right answer to question 1 leaves on the disk (the record of the point, the
    // bank's mark, the raised score, the record dropped), and what the next start makes of it: the score the
    // screen had shown, or was showing as the point came, never one more.
    void aPointSurvivesAKillAtEveryStep_data()
    {
        QTest::addColumn<QByteArray>("preferences");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<qint64>("score");
        const QByteArray five = R"({"brainvale.singleScore": 5)";
        const QByteArray six = R"({"brainvale.singleScore": 6)";
        const QByteArray record = R"(, "brainvale.pendingPointBase": 5, "brainvale.pendingPointQuestion": 1})";
        const QByteArray baseOnly = R"(, "brainvale.pendingPointBase": 5})";
        QTest::newRow("before the record") << five + "}" << false << qint64(5);
        QTest::newRow("the record's base only") << five + baseOnly << false << qint64(5);
        QTest::newRow("the record, question not marked") << five + record << false << qint64(5);
        QTest::newRow("question marked, score not raised") << five + record << true << qint64(6);
        QTest::newRow("score raised, record not dropped") << six + record << true << qint64(6);
        QTest::newRow("score raised, base not dropped") << six + baseOnly << true << qint64(6);
        QTest::newRow("all done") << six + "}" << true << qint64(6);
    }
    void aPointSurvivesAKillAtEveryStep()
    {
        QFETCH(QByteArray, preferences);
        QFETCH(bool, marked);
        QFETCH(qint64, score);
        Game game;
        QList<BankRow> bank = smallBank;
        bank[0].completed = marked ? 1 : 0;
        game.writeBank(bank);
        game.writePreferencesFile(preferences);
        game.start();
        game.startSingle();
        QTRY_COMPARE(rowTexts(game.quiz()).size(), marked ? 2 : 3);
        QCOMPARE(lineText(game.quiz(), u"scoreLine"_s), u"Score: %1"_s.arg(score));
        const QJsonObject saved = game.savedPreferences();
        QCOMPARE(saved.value(u"brainvale.singleScore"_s).toInteger(), score);
        QCOMPARE(pointRecordIn(saved), QStringList());
        // Settled once: a new run finds the same score.
        game.start();
        game.startSingle();
        QTRY_COMPARE(lineText(game.quiz(), u"scoreLine"_s), u"Score: %1"_s.arg(score));
    }

    // The point is on the disk, recorded, before the question is marked in the bank; once the score is raised
    // the record goes.
    void thePointIsRecordedBeforeTheQuestionIsMarked()
    {
        Game game;
        game.writeBank(smallBank);
        game.writePreferencesFile(R"({"brainvale.singleScore": 5})");
        game.start();
        game.startSingle();
        QTRY_COMPARE(rowTexts(game.quiz()), smallBankOpen);
        game.openRow(0, smallBankOpen.at(0));
        drainDatabase();
        std::optional<testsupport::PoolHold> saves(std::in_place, PreferencesStore::saveQueueForTesting());
        game.submit(u"Paris"_s);
        // While the record's save is held, the mark never reaches the bank: each trip a mark would take to the
        // database worker and back has been made by now.
        for (int trip = 0; trip < 3; ++trip)
            testsupport::awaitTask(platform::runInBackground(platform::sqlite::detail::worker(), [] { return 0; }));
        QCOMPARE(completedIn(game), QStringList());
        QVERIFY(game.question());
        testsupport::WorkerHold hold; // the mark waits here
        saves.reset();
        const QString file = game.dir().filePath(u"preferences.json"_s);
        QTRY_VERIFY(bankfixture::readFile(file).contains("\"brainvale.pendingPointQuestion\": 1"));
        QVERIFY(bankfixture::readFile(file).contains("\"brainvale.pendingPointBase\": 5"));
        QVERIFY(game.question());
        hold.release();
        QTRY_VERIFY(game.quiz());
        QTRY_COMPARE(lineText(game.quiz(), u"scoreLine"_s), u"Score: 6"_s);
        const QJsonObject saved = game.savedPreferences();
        QCOMPARE(saved.value(u"brainvale.singleScore"_s).toInteger(), 6);
        QCOMPARE(pointRecordIn(saved), QStringList());
    }

    // A record that cannot be saved stores no answer: the screen says so, and the question stays open until a
    // later submission can record its point.
    void aPointWhoseRecordCannotBeSavedStoresNoAnswer()
    {
        Game game;
        game.writeBank(smallBank);
        game.writePreferencesFile(R"({"brainvale.singleScore": 5})");
        game.start();
        game.startSingle();
        QTRY_COMPARE(rowTexts(game.quiz()), smallBankOpen);
        game.openRow(0, smallBankOpen.at(0));
        drainDatabase();
        platform::files::failWriteStepForTesting(platform::files::WriteStep::SyncFile);
        auto restore = qScopeGuard([] { platform::files::failWriteStepForTesting(std::nullopt); });
        game.submit(u"Paris"_s);
        QTRY_VERIFY(game.question()->findChild<QLabel *>(u"notSavedLine"_s)->isVisible());
        drainDatabase();
        QCOMPARE(completedIn(game), QStringList());
        restore.dismiss();
        platform::files::failWriteStepForTesting(std::nullopt);
        game.submit(u"Paris"_s);
        QTRY_VERIFY(game.quiz() && !game.question());
        QTRY_COMPARE(lineText(game.quiz(), u"scoreLine"_s), u"Score: 6"_s);
        QCOMPARE(completedIn(game), QStringList{u"1"_s});
    }

    // A right answer costs two saves of the preferences (the record, then the score with the record gone) and
    // one commit of the bank; a write that changes nothing saves nothing.
    void aRightAnswerCostsTwoSaves()
    {
        Game game;
        game.writeBank(smallBank);
        game.writePreferencesFile(R"({"brainvale.singleScore": 5})");
        game.start();
        game.startSingle();
        QTRY_COMPARE(rowTexts(game.quiz()), smallBankOpen);
        drainDatabase();
        testsupport::awaitTask(PreferencesStore::settleForTesting());
        const int before = platform::files::wholeFileWritesForTesting();
        game.openRow(0, smallBankOpen.at(0));
        game.answerRight(u"Paris"_s);
        QTRY_COMPARE(rowTexts(game.quiz()).size(), 2);
        drainDatabase();
        testsupport::awaitTask(PreferencesStore::settleForTesting());
        QCOMPARE(platform::files::wholeFileWritesForTesting() - before, 2);
        QCOMPARE(game.savedPreferences().value(u"brainvale.singleScore"_s).toInteger(), 6);
    }

    // VS points live only as long as the screen: nothing is recorded for them.
    void aVsPointRecordsNothing()
    {
        Game game;
        game.writeBank(smallBank);
        game.start();
        game.startVs(u"Ann"_s, u"Bob"_s);
        QTRY_COMPARE(rowTexts(game.quiz()), smallBankOpen);
        game.openRow(0, smallBankOpen.at(0));
        game.answerRight(u"Paris"_s);
        QTRY_COMPARE(rowTexts(game.quiz()).size(), 2);
        QCOMPARE(pointRecordIn(game.savedPreferences()), QStringList());
    }

    // While saves fail the window says so, with the system's reason, and a right answer is not stored; the next
    // save that lands takes the line away.
    void aScoreThatCannotBeSavedIsSaidInTheWindow()
    {
        Game game;
        game.writeBank(smallBank);
        game.start();
        QVERIFY(notice(game)->isHidden());
        game.startSingle();
        QTRY_COMPARE(rowTexts(game.quiz()), smallBankOpen);
        drainDatabase();
        platform::files::failWriteStepForTesting(platform::files::WriteStep::Write);
        const auto restore = qScopeGuard([] { platform::files::failWriteStepForTesting(std::nullopt); });
        game.openRow(0, smallBankOpen.at(0));
        game.submit(u"Paris"_s);
        QTRY_VERIFY(notice(game)->isVisible());
        QVERIFY2(notice(game)->text().startsWith(u"Your progress cannot be saved right now"_s),
                 qPrintable(notice(game)->text()));
        QVERIFY2(notice(game)->text().contains(u"no space left on the device"_s), qPrintable(notice(game)->text()));
        QTRY_VERIFY(game.question()->findChild<QLabel *>(u"notSavedLine"_s)->isVisible());
        platform::files::failWriteStepForTesting(std::nullopt);
        // The retry lands, and the line goes; the answer then counts.
        QTRY_VERIFY_WITH_TIMEOUT(notice(game)->isHidden(), 30000);
        game.submit(u"Paris"_s);
        QTRY_VERIFY(game.quiz() && !game.question());
        QTRY_COMPARE(lineText(game.quiz(), u"scoreLine"_s), u"Score: 1"_s);
        drainDatabase();
        testsupport::awaitTask(PreferencesStore::settleForTesting());
        QCOMPARE(game.savedPreferences().value(u"brainvale.singleScore"_s).toInteger(), 1);
    }

    // A first copy of the questions that fails says so in the window; opening the game mode again tries again
    // in the same run.
    void aFailedFirstCopyIsSaidAndTriedAgain()
    {
        Game game;
        game.start();
        platform::files::failWriteStepForTesting(platform::files::WriteStep::Write);
        const auto restore = qScopeGuard([] { platform::files::failWriteStepForTesting(std::nullopt); });
        game.startSingle();
        QTRY_VERIFY(notice(game)->isVisible());
        QTRY_VERIFY2(notice(game)->text().startsWith(u"The questions could not be set up"_s),
                     qPrintable(notice(game)->text()));
        drainDatabase();
        QCOMPARE(rowTexts(game.quiz()), QStringList());
        platform::files::failWriteStepForTesting(std::nullopt);
        game.back();
        game.startSingle();
        QTRY_VERIFY(!rowTexts(game.quiz()).isEmpty());
        QTRY_VERIFY(!notice(game)->text().contains(u"The questions could not be set up"_s));
    }

    // A folder where the preferences file goes is set aside: the game plays and saves its score.
    void aFolderInPlaceOfThePreferencesIsSetAside()
    {
        Game game;
        game.writeBank(smallBank);
        QVERIFY(QDir().mkpath(game.dir().filePath(u"preferences.json"_s))); // a folder where the file should be
        game.start();
        game.startSingle();
        QTRY_COMPARE(rowTexts(game.quiz()), smallBankOpen);
        testsupport::awaitTask(PreferencesStore::settleForTesting());
        QCOMPARE(game.savedPreferences().value(u"brainvale.singleScore"_s).toInteger(), 0);
        QVERIFY(notice(game)->isHidden());
    }

    // Each cause has its own line, in plain words, with the system's short reason and no path: a lock that
    // cannot be taken does not say that progress cannot be saved.
    void theNoticeNamesEachCauseApart_data()
    {
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("line");
        using P = platform::StorageHealth::Problem;
        QTest::newRow("no data folder") << int(P::NoDataFolder)
                                        << u"Your progress cannot be saved: there is no folder for the game's data "
                                           "(no place for it is known)."_s;
        QTest::newRow("the folder takes no file")
            << int(P::ProgressNotSaved)
            << u"Your progress cannot be saved right now (no place for it is known). You can play on, but points "
               "and settings from now on may not be kept."_s;
        QTest::newRow("the preferences unreadable")
            << int(P::PreferencesUnreadable)
            << u"Your saved score and settings could not be read (no place for it is known). You can play on, but "
               "nothing is saved over them in this run."_s;
        QTest::newRow("no lock") << int(P::NotLocked)
                                 << u"Brainvale could not lock its data folder (no place for it is known). Your "
                                    "progress is saved; play in one window at a time."_s;
        QTest::newRow("questions replaced")
            << int(P::QuestionsReplaced)
            << u"The saved questions could not be used (no place for it is known). They were kept aside, and a "
               "fresh set of questions was put in their place."_s;
        QTest::newRow("no questions")
            << int(P::QuestionsNotSetUp)
            << u"The questions could not be set up (no place for it is known). Open the game mode again to try once "
               "more."_s;
    }
    void theNoticeNamesEachCauseApart()
    {
        QFETCH(int, problem);
        QFETCH(QString, line);
        Game game;
        game.start();
        platform::StorageHealth::instance().report(platform::StorageHealth::Problem(problem),
                                                   u"no place for it is known"_s);
        QTRY_VERIFY(notice(game)->isVisible());
        QCOMPARE(notice(game)->text(), line);
        platform::StorageHealth::instance().resolve(platform::StorageHealth::Problem(problem));
        QTRY_VERIFY(notice(game)->isHidden());
    }

    // A data folder on a disk that is read-only, or full: the game starts, lists the questions with the stored
    // score, and says once, in the window, why progress cannot be saved.
    void aFolderThatCannotBeWrittenStillPlays_data()
    {
        QTest::addColumn<QString>("disk");
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only") << u"read-only"_s << u"Read-only file system"_s;
        QTest::newRow("full") << u"full"_s << u"No space left on device"_s;
    }
    void aFolderThatCannotBeWrittenStillPlays()
    {
#ifndef Q_OS_LINUX
        QSKIP("needs Linux mounts");
#else
        QFETCH(QString, disk);
        QFETCH(QString, cause);
        Game game;
        const QByteArray folder = QFile::encodeName(game.dir().path());
        QVERIFY(QDir().mkpath(game.dir().path()));
        bool mounted = false;
        const auto unmount = qScopeGuard([&] {
            if (mounted)
                ::umount2(folder.constData(), MNT_DETACH);
        });
        if (disk == u"full") {
            if (::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=256k") != 0)
                QSKIP("mounting a small tmpfs needs root");
            mounted = true;
        }
        game.writeBank(smallBank);
        game.writePreferencesFile(R"({"brainvale.singleScore": 7})");
        if (disk == u"full") {
            QFile filler(game.dir().filePath(u"filler"_s));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        } else {
            if (::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0)
                QSKIP("bind mounts need root");
            mounted = true;
            QCOMPARE(::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
        }
        game.start();
        QTRY_VERIFY(notice(game)->isVisible());
        QVERIFY2(notice(game)->text().contains(cause), qPrintable(notice(game)->text()));
        game.startSingle();
        QTRY_COMPARE(rowTexts(game.quiz()), smallBankOpen);
        QCOMPARE(lineText(game.quiz(), u"scoreLine"_s), u"Score: 7"_s);
        QCOMPARE(notice(game)->text().count(u'\n'), 0); // said once
        game.stop();
#endif
    }
};

BRAINVALE_TEST_MAIN(TestProgressIsKept)
#include "test_progress_is_kept.moc"
