// One running copy per data folder: a later start hands over to the copy that holds the folder, whatever a
// killed copy or a power cut left in the lock file is taken over, a holder that does not answer stops the later
// start, and a folder that cannot be locked is played on all the same.

#include "platform/app_support_dir.h"
#include "platform/folder_lock.h"
#include "platform/single_instance.h"
#include "product_info.h"
#include "support/test_main.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <csignal>
#endif

using namespace Qt::StringLiterals;
using Claim = platform::SingleInstance::Claim;
using namespace std::chrono_literals;

namespace {

// A copy started by a test can take many seconds to come up under Wine on a loaded machine: the waits for what
// it says or does are long, and end as soon as it has.
constexpr int processWait = 60000;

// A copy of the stand-in holder running on one folder; it is killed when the object goes.
class Holder
{
public:
    explicit Holder(const QString &folder)
    {
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(QStringLiteral(HOLDER_PATH), {folder});
    }
    ~Holder()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished();
        }
    }
    QStringList lines()
    {
        // On Windows the holder's console ends its lines with "\r\n".
        _output += QString::fromUtf8(_process.readAllStandardOutput()).remove(u'\r');
        return _output.split(u'\n', Qt::SkipEmptyParts);
    }
    QProcess &process() { return _process; }

private:
    QProcess _process;
    QString _output;
};

// The game's own data folder below base, as the game names it from XDG_DATA_HOME.
std::optional<QString> gameFolderUnder(const QString &base)
{
    const platform::AppSupportNames names{QString::fromUtf8(product::companyName),
                                          QString::fromUtf8(product::productName), QStringLiteral("brainvale")};
    return platform::composeAppSupportPath(base, names);
}

// Starts the real game offscreen with base as its XDG_DATA_HOME.
void startGame(QProcess &game, const QString &base)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), base);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game.setProcessEnvironment(env);
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(QStringLiteral(BRAINVALE_PATH), {});
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _fresh = std::make_unique<QTemporaryDir>();
        QVERIFY(_fresh->isValid());
    }

    void firstStartOwnsTheFolder()
    {
        platform::SingleInstance instance;
        QCOMPARE(testsupport::awaitTask(instance.claim(_fresh->path())), Claim::Owner);
        QVERIFY(QFile::exists(_fresh->filePath(platform::SingleInstance::lockFileName())));
    }

    void laterStartRaisesTheOwner()
    {
        Holder owner(_fresh->path());
        QTRY_COMPARE_WITH_TIMEOUT(owner.lines(), QStringList{u"owner"_s}, processWait);

        platform::SingleInstance later;
        QCOMPARE(testsupport::awaitTask(later.claim(_fresh->path())), Claim::HandedOver);
        QTRY_COMPARE_WITH_TIMEOUT(owner.lines(), (QStringList{u"owner"_s, u"raised"_s}), processWait);
    }

    void ownerIsRaisedByTheLaterStart()
    {
        platform::SingleInstance owner;
        QSignalSpy raised(&owner, &platform::SingleInstance::activationRequested);
        QCOMPARE(testsupport::awaitTask(owner.claim(_fresh->path())), Claim::Owner);

        Holder later(_fresh->path());
        QTRY_COMPARE_WITH_TIMEOUT(later.process().state(), QProcess::NotRunning, processWait);
        QCOMPARE(later.lines(), QStringList{u"handed-over"_s});
        QCOMPARE(later.process().exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, processWait);
    }

    void lockOfAKilledCopyIsTakenOver()
    {
        {
            Holder crashed(_fresh->path());
            QTRY_COMPARE_WITH_TIMEOUT(crashed.lines(), QStringList{u"owner"_s}, processWait);
            crashed.process().kill();
            QTRY_COMPARE_WITH_TIMEOUT(crashed.process().state(), QProcess::NotRunning, processWait);
        }
        QVERIFY(QFile::exists(_fresh->filePath(platform::SingleInstance::lockFileName())));

        platform::SingleInstance next;
        QSignalSpy raised(&next, &platform::SingleInstance::activationRequested);
        QCOMPARE(testsupport::awaitTask(next.claim(_fresh->path())), Claim::Owner);
        QCOMPARE(next.lockProblem(), QString());
        // The killed copy's socket is gone too: later starts reach the new owner.
        Holder later(_fresh->path());
        QTRY_COMPARE_WITH_TIMEOUT(later.process().state(), QProcess::NotRunning, processWait);
        QCOMPARE(later.lines(), QStringList{u"handed-over"_s});
        QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, processWait);
    }

    // What a crash between creating and writing a lock file, or a power cut, can leave there: none of it keeps
    // the next start out.
    void whateverALeftoverLockHoldsIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("zeroed") << QByteArray(4096, '\0');
        QTest::newRow("torn") << QByteArray("12");
        QTest::newRow("a pid that is gone") << QByteArray("2147483646\nbrainvale\nhost\n");
        QTest::newRow("garbage") << QByteArray("\xff\xfe not a lock \x01");
    }
    void whateverALeftoverLockHoldsIsTakenOver()
    {
        QFETCH(QByteArray, content);
        QFile leftover(_fresh->filePath(platform::SingleInstance::lockFileName()));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write(content);
        leftover.close();
        platform::SingleInstance next;
        QCOMPARE(testsupport::awaitTask(next.claim(_fresh->path(), 200ms)), Claim::Owner);
        QCOMPARE(next.lockProblem(), QString());
    }

    void ownerThatDoesNotAnswerStopsTheLaterStart()
    {
        // A lock held by a live process that does not listen: the later start must not take it.
        platform::FolderLock held;
        QCOMPARE(held.take(_fresh->filePath(platform::SingleInstance::lockFileName())),
                 platform::FolderLock::Outcome::Taken);

        platform::SingleInstance later;
        QCOMPARE(testsupport::awaitTask(later.claim(_fresh->path(), 200ms)), Claim::Unreachable);
        platform::FolderLock again;
        QCOMPARE(again.take(_fresh->filePath(platform::SingleInstance::lockFileName())),
                 platform::FolderLock::Outcome::HeldElsewhere);
    }

    // A running copy that hangs still accepts the connection and the request (the system buffers them): only
    // its answer counts, so the later start says that it does not answer instead of ending silently.
    void ownerThatHangsStopsTheLaterStart()
    {
#ifdef Q_OS_WIN
        QSKIP("stopping a process needs Unix signals");
#else
        Holder owner(_fresh->path());
        QTRY_COMPARE_WITH_TIMEOUT(owner.lines(), QStringList{u"owner"_s}, processWait);
        const auto pid = pid_t(owner.process().processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        platform::SingleInstance later;
        const Claim claim = testsupport::awaitTask(later.claim(_fresh->path(), 300ms));
        QCOMPARE(::kill(pid, SIGCONT), 0);
        QCOMPARE(claim, Claim::Unreachable);
#endif
    }

    // A folder where no lock can be had (here a file stands where the folder should be): the game plays there all
    // the same, says why, and later starts still find it.
    void aFolderThatCannotBeLockedIsPlayedOnWithoutTheLock()
    {
        QFile blocker(_fresh->filePath(u"not-a-folder"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        platform::SingleInstance instance;
        QSignalSpy raised(&instance, &platform::SingleInstance::activationRequested);
        QCOMPARE(testsupport::awaitTask(instance.claim(blocker.fileName(), 200ms)), Claim::Owner);
        QVERIFY(!instance.lockProblem().isEmpty());
        Holder later(blocker.fileName());
        QTRY_COMPARE_WITH_TIMEOUT(later.process().state(), QProcess::NotRunning, processWait);
        QCOMPARE(later.lines(), QStringList{u"handed-over"_s});
        QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, processWait);
    }

#ifndef Q_OS_WIN
    // A link where the lock file goes is never followed: nothing is made where it points, the folder counts as
    // one that cannot be locked, and of two copies started at the same instant on it only one plays.
    void aLinkWhereTheLockGoesIsNeverFollowed()
    {
        const QString target = _fresh->filePath(u"elsewhere/lock"_s);
        QVERIFY(QDir().mkpath(_fresh->filePath(u"elsewhere"_s)));
        QVERIFY(QDir().mkpath(_fresh->filePath(u"data"_s)));
        const QString folder = _fresh->filePath(u"data"_s);
        QVERIFY(QFile::link(target, QDir(folder).filePath(platform::SingleInstance::lockFileName())));

        std::optional<Holder> first(std::in_place, folder);
        std::optional<Holder> second(std::in_place, folder);
        // The one that plays says so and hears the other ask; the other hands over and ends.
        QTRY_VERIFY2_WITH_TIMEOUT(first->lines().size() + second->lines().size() == 3,
                                  qPrintable((first->lines() + QStringList{u"|"_s} + second->lines()).join(u' ')),
                                  20000);
        QStringList said = first->lines() + second->lines();
        said.sort();
        QCOMPARE(said, (QStringList{u"handed-over"_s, u"owner-without-lock"_s, u"raised"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(first->process().state() == QProcess::NotRunning ||
                                     second->process().state() == QProcess::NotRunning,
                                 processWait);
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(entries(_fresh->filePath(u"elsewhere"_s)), QStringList());
        first.reset();
        second.reset();
        // The killed holder's lock file stays until a later start finds it stale; the test's is removed.
        QFile::remove(platform::SingleInstance::standInLockPath(platform::SingleInstance::serverName(folder)));
    }
#endif

    void serverNameFollowsTheFolder()
    {
        const QString a = platform::SingleInstance::serverName(_fresh->filePath(u"a"_s));
        QCOMPARE(platform::SingleInstance::serverName(_fresh->filePath(u"b/../a/"_s)), a);
        QVERIFY(platform::SingleInstance::serverName(_fresh->filePath(u"b"_s)) != a);
    }

    // The real game as the later start: it exits 0 before it touches a file of the folder.
    void secondGameLeavesTheFilesAlone()
    {
#ifdef Q_OS_WIN
        QSKIP("On Windows the game's data folder is the roaming profile's, which no test can point elsewhere");
#endif
        const QString base = _fresh->filePath(u"data-home"_s);
        const std::optional<QString> folder = gameFolderUnder(base);
        QVERIFY(folder);
        QVERIFY(QDir().mkpath(*folder));

        platform::SingleInstance owner;
        QSignalSpy raised(&owner, &platform::SingleInstance::activationRequested);
        QCOMPARE(testsupport::awaitTask(owner.claim(*folder)), Claim::Owner);
        const QStringList before = entries(*folder);

        QProcess game;
        startGame(game, base);
        QTRY_COMPARE_WITH_TIMEOUT(game.state(), QProcess::NotRunning, 20000);
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, processWait);
        QCOMPARE(entries(*folder), before);
    }

    // A logout, `kill` or Ctrl+C ends the game through its own shutdown, as a close of the window does: a
    // normal exit with status 0, not an end by the signal.
    void theSystemsRequestToEndClosesTheGame_data()
    {
#ifndef Q_OS_WIN
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
#endif
    }
    void theSystemsRequestToEndClosesTheGame()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows sends a program no signals; it closes the window");
#else
        QFETCH(int, signal);
        const QString base = _fresh->filePath(u"data-home"_s);
        const std::optional<QString> folder = gameFolderUnder(base);
        QVERIFY(folder);

        QProcess game;
        startGame(game, base);
        // The game listens for the request before it claims the folder.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(*folder).filePath(u"brainvale.lock"_s)), 20000);
        QCOMPARE(::kill(pid_t(game.processId()), signal), 0);
        QTRY_COMPARE_WITH_TIMEOUT(game.state(), QProcess::NotRunning, 20000);
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 0);
#endif
    }

private:
    std::unique_ptr<QTemporaryDir> _fresh;
};

BRAINVALE_TEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
