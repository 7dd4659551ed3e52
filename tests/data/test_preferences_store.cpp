// The preferences store: what a load makes of the file, how writes reach memory and the disk, and what
// happens when the disk does not cooperate.

#include "platform/app_support_dir.h"
#include "platform/detached.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "preferences/preferences_store.h"
#include "support/test_main.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <limits>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Text that does not parse and JSON that is no object both come back as an empty object, so a
// missing or broken file fails a comparison with expected entries instead of stopping the test.
// QJsonObject compares by key, so the order of entries in the file plays no part.
QJsonObject parseObject(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The ways a save can fail below us, each with a way to undo it.
enum class SaveBlocker
{
    // Set up by lowering the process's own file size limit, which needs no special rights but does
    // need Unix.
    FileSizeLimit,
    // Set up with a small tmpfs over the test directory, so this one needs Linux and the right to
    // mount; elsewhere the row is skipped.
    DiskFull,
};

} // namespace

// Lets the enum be a column type in a QtTest data table. The macro specialises a Qt template, so
// it has to stand at global scope, after the anonymous namespace has been closed.
Q_DECLARE_METATYPE(SaveBlocker)

class TestPreferencesStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest finds this slot and cleanup() by their names and runs them around each test, and
    // around each row of a test with data, so no row sees the files or the store of another.
    void init();
    void cleanup();

    // A slot whose name ends in _data is not run as a test; it fills the table for the slot of the
    // same name, which then runs once for each row. Renaming one of a pair without the other
    // breaks that link.
    void fileWithoutEntriesLoadsEmpty_data();
    void fileWithoutEntriesLoadsEmpty();
    void onlyEntriesWithThePrefixLoad_data();
    void onlyEntriesWithThePrefixLoad();
    void invalidFileIsKeptAsideAndTheStoreStartsEmpty_data();
    void invalidFileIsKeptAsideAndTheStoreStartsEmpty();
    void unreadableFileIsLeftAloneForTheRun();
    void whatIsNoPreferencesFileIsSetAside_data();
    void whatIsNoPreferencesFileIsSetAside();
    void ownTemporaryFilesAreRemovedAtStart();
    void unusableFileThatCannotBeMovedIsNeverOverwritten();

    void concurrentFirstRequestsShareOneLoad();
    void laterRequestsDoNotLoadAgain();
    void failedLoadReachesEveryWaiterAndIsForgotten();

    void writesAreInMemoryBeforeTheCallReturns();
    void fileHoldsTheLastValueOfEachKey();
    void valuesAreSavedAsJsonUnderThePrefix();
    void nextRunReadsWhatWasSaved_data();
    void nextRunReadsWhatWasSaved();
    void entriesOfOthersAreKept();
    void missingDirectoryIsCreatedAgain();

    void unusableValueShowsTheDefaultAndIsKeptWhenReplaced_data();
    void unusableValueShowsTheDefaultAndIsKeptWhenReplaced();
    void readOfAnotherTypeFails_data();
    void readOfAnotherTypeFails();
    void wholeNumbersInOtherSpellingsReadAsIntegers_data();
    void wholeNumbersInOtherSpellingsReadAsIntegers();

    void failedSaveKeepsTheValueAndTheOldFile_data();
    void failedSaveKeepsTheValueAndTheOldFile();
    void saveOntoADirectoryFailsAndLeavesItAlone();
    void failedSaveIsTriedAgain_data();
    void failedSaveIsTriedAgain();

private:
    QString filePath() const { return _dir->filePath(u"preferences.json"_s); }
    // Replaces the whole content. A failure ends just this helper, because QFAIL returns from the
    // function it stands in: the calling test is marked as failed but runs on.
    void writeFile(const QByteArray &bytes) const;
    // A directory, holding "inside.txt" with "still here", where the preferences file belongs.
    void putDirectoryInPlaceOfFile() const;
    // Gives the same empty result for a missing file and for an empty one; a test that must tell
    // them apart asks QFileInfo::exists() as well.
    QByteArray readFile() const;
    // Names without their directory, so callers pass them through _dir->filePath() before opening
    // them.
    QStringList keptAside() const;
    // Turns the asynchronous request into a plain call for tests in which the waiting itself does
    // not matter. Tests about concurrent requests call PreferencesStore::obtain() directly.
    static PreferencesStore *obtain() { return testsupport::awaitTask(PreferencesStore::obtain()); }
    // Ends this run as the game would (saves finished) and loads the store afresh.
    static PreferencesStore *nextRun();

    // Set from init() to cleanup(); the helpers above use it without a check, so they may be
    // called only between those two.
    std::unique_ptr<testsupport::TempAppDir> _dir;
};

void TestPreferencesStore::init()
{
    _dir = std::make_unique<testsupport::TempAppDir>();
}

// The order matters. Saves still under way are waited for first, then the store is dropped, and
// the directory goes last: a save that outlived it would create the directory again, as
// missingDirectoryIsCreatedAgain() shows that saves do.
void TestPreferencesStore::cleanup()
{
    testsupport::awaitTask(PreferencesStore::settleForTesting());
    PreferencesStore::resetForTesting();
    _dir.reset();
}

void TestPreferencesStore::writeFile(const QByteArray &bytes) const
{
    // The directory does not exist when a test begins, so it has to be made before the file can be
    // opened.
    QDir().mkpath(_dir->path());
    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QFAIL("cannot write the preferences file");
}

void TestPreferencesStore::putDirectoryInPlaceOfFile() const
{
    // Makes the missing parents too, and the last part of the path, "preferences.json", becomes a
    // directory itself. The file put inside lets a test tell a folder that was moved or left alone
    // from one that was emptied or made anew.
    QVERIFY(QDir().mkpath(filePath()));
    QFile inside(filePath() + u"/inside.txt"_s);
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.write("still here");
}

QByteArray TestPreferencesStore::readFile() const
{
    QFile file(filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TestPreferencesStore::keptAside() const
{
    // System entries are asked for because Qt counts named pipes and links to nothing among them;
    // without that flag those two would be set aside and yet not be listed here.
    return QDir(_dir->path())
        .entryList({u"preferences.json.broken-*"_s}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

PreferencesStore *TestPreferencesStore::nextRun()
{
    // Waiting comes before the reset so that writes started and not awaited are on disk when the
    // new store loads. A save that failed is not made good here: the new store then reads the
    // older value from the file.
    testsupport::awaitTask(PreferencesStore::settleForTesting());
    PreferencesStore::resetForTesting();
    return obtain();
}

// ---- Loading -------------------------------------------------------------------------------------------------

void TestPreferencesStore::fileWithoutEntriesLoadsEmpty_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no file") << false << QByteArray();
    // Neither zero bytes nor white space alone is valid JSON, yet both must load quietly as an
    // empty store, unlike the broken files in the invalid-file test.
    QTest::newRow("empty file") << true << QByteArray();
    QTest::newRow("only white space") << true << QByteArray(" \n\t\r\n");
    QTest::newRow("empty object") << true << QByteArray("{}");
}

void TestPreferencesStore::fileWithoutEntriesLoadsEmpty()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    if (exists)
        writeFile(content);
    // Started after the set-up and before the load, so the lines counted below come from the
    // store's work alone.
    testsupport::ConsoleCapture console;

    PreferencesStore *store = obtain();
    QVERIFY(store);
    QVERIFY(!store->hasKey(u"darkMode"_s));
    // A key that is missing gives no value rather than an error; the exception is kept for keys
    // that are there with the wrong type, as readOfAnotherTypeFails() checks.
    QCOMPARE(store->readBool(u"darkMode"_s), std::nullopt);
    QCOMPARE(store->readInt(u"singleScore"_s), std::nullopt);
    // Valid JSON, or nothing at all: no reason to complain or to move anything.
    QCOMPARE(console.lines(), QStringList());
    QCOMPARE(keptAside(), QStringList());
    // Loading must not create the file either: where there was none, there is still none after the
    // reads.
    QCOMPARE(QFileInfo::exists(filePath()), exists);
    QCOMPARE(readFile(), content);
}

void TestPreferencesStore::onlyEntriesWithThePrefixLoad_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("found");
    QTest::newRow("our prefix") << QByteArray(R"({"brainvale.darkMode": true})") << true;
    QTest::newRow("no prefix") << QByteArray(R"({"darkMode": true})") << false;
    QTest::newRow("prefix in another case") << QByteArray(R"({"Brainvale.darkMode": true})") << false;
    QTest::newRow("prefix without its dot") << QByteArray(R"({"brainvaledarkMode": true})") << false;
    QTest::newRow("prefix inside another key") << QByteArray(R"({"other.brainvale.darkMode": true})") << false;
    // The prefix is taken off once. What remains here is the key "brainvale.darkMode", which is
    // not the "darkMode" that the test asks for.
    QTest::newRow("prefix twice") << QByteArray(R"({"brainvale.brainvale.darkMode": true})") << false;
}

void TestPreferencesStore::onlyEntriesWithThePrefixLoad()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, found);
    writeFile(content);

    PreferencesStore *store = obtain();
    QCOMPARE(store->hasKey(u"darkMode"_s), found);
    QCOMPARE(store->readBool(u"darkMode"_s), found ? std::optional<bool>(true) : std::nullopt);
}

void TestPreferencesStore::invalidFileIsKeptAsideAndTheStoreStartsEmpty_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("cut off in the middle") << QByteArray(R"({"brainvale.darkMode": tr)");
    QTest::newRow("garbage after the object") << QByteArray(R"({"brainvale.darkMode": true} x)");
    QTest::newRow("two objects") << QByteArray(R"({"brainvale.darkMode": true} {})");
    // Each part would be valid alone. The row shows that the file is judged as a whole and not by
    // the first value found in it.
    QTest::newRow("two values") << QByteArray("1, 2");
    QTest::newRow("plain text") << QByteArray("dark mode please");
    // The length is given because the first byte is zero: without it the text would end at once,
    // and the row would test an empty file, which counts as valid.
    QTest::newRow("binary bytes") << QByteArray("\x00\x01\xff\xfe{", 5);
    QTest::newRow("unquoted key") << QByteArray("{brainvale.darkMode: true}");
    // Valid JSON, but no object: the next save would replace it, so it is kept like a broken file.
    QTest::newRow("array") << QByteArray(R"([{"brainvale.darkMode": true}])");
    QTest::newRow("number") << QByteArray("42");
    QTest::newRow("string") << QByteArray(R"("brainvale.darkMode")");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("false") << QByteArray(" false\n");
}

void TestPreferencesStore::invalidFileIsKeptAsideAndTheStoreStartsEmpty()
{
    QFETCH(QByteArray, content);
    writeFile(content);
    testsupport::ConsoleCapture console;

    PreferencesStore *store = obtain();
    QVERIFY(!store->hasKey(u"darkMode"_s));

    const QStringList kept = keptAside();
    // One copy under a new name, byte for byte the same, and nothing left at the old path: the
    // file was moved, not copied.
    QCOMPARE(kept.size(), 1);
    QFile keptFile(_dir->filePath(kept.first()));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), content);
    QVERIFY(!QFileInfo::exists(filePath()));
    QCOMPARE(console.lines().size(), 1);
    QVERIFY2(console.lines().first().contains(kept.first()), qPrintable(console.lines().first()));

    // The game goes on: the next write makes a good file, and the kept one stays as it was.
    QVERIFY(testsupport::awaitTask(store->writeBool(u"darkMode"_s, true)));
    QCOMPARE(parseObject(readFile()), QJsonObject({{u"brainvale.darkMode"_s, true}}));
    // The same list as before the write, so the save neither made a second copy nor touched the
    // first one's name.
    QCOMPARE(keptAside(), kept);
    QCOMPARE(console.lines().size(), 1);
}

void TestPreferencesStore::unreadableFileIsLeftAloneForTheRun()
{
#ifndef Q_OS_UNIX
    QSKIP("needs POSIX permissions");
#else
    // Root may read a file whatever its permission bits say, so the load would succeed and the
    // test would prove nothing.
    if (::geteuid() == 0)
        QSKIP("running as root, permissions block nothing");
    writeFile(R"({"brainvale.darkMode": true})");
    // Reading is taken away from the file alone; the directory stays writable, so renaming another
    // file over this one would still work. That the write below reports failure is therefore the
    // store's decision and not the system's.
    QVERIFY(QFile::setPermissions(filePath(), QFileDevice::WriteOwner));
    // Gives the permissions back when a check returns early. The call near the end does the same
    // sooner, because readFile() needs them.
    const auto restore =
        qScopeGuard([this] { QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    testsupport::ConsoleCapture console;

    PreferencesStore *store = obtain();
    QVERIFY(!store->hasKey(u"darkMode"_s));
    QCOMPARE(console.lines().size(), 1);
    QVERIFY2(console.lines().first().contains(u"cannot be read"_s), qPrintable(console.lines().first()));

    // The run goes on with its values in memory; nothing is saved over the file, nor moved, nor said again.
    QVERIFY(!testsupport::awaitTask(store->writeBool(u"darkMode"_s, false)));
    QCOMPARE(store->readBool(u"darkMode"_s), false);
    QCOMPARE(console.lines().size(), 1);
    // The last chance to save before the process ends must respect the unread file as well; the
    // content is compared with the original below.
    PreferencesStore::flushBeforeExit();
    QCOMPARE(keptAside(), QStringList());
    QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(parseObject(readFile()), QJsonObject({{u"brainvale.darkMode"_s, true}}));
#endif
}

void TestPreferencesStore::whatIsNoPreferencesFileIsSetAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << u"folder"_s;
    QTest::newRow("a file far too large") << u"huge"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("a named pipe") << u"pipe"_s; // reading it would wait for a writer for ever
    QTest::newRow("a link to nothing") << u"link"_s;
#endif
}

// Whatever stands there that no run of the game could have written (a folder, a named pipe, a link to
// nothing, a file of many megabytes) is kept under a new name, and the game starts from the defaults and saves.
void TestPreferencesStore::whatIsNoPreferencesFileIsSetAside()
{
    QFETCH(QString, kind);
    if (kind == u"folder"_s) {
        putDirectoryInPlaceOfFile();
    } else if (kind == u"huge"_s) {
        // Valid JSON with a usable darkMode entry and 1 << 20 = 1048576 bytes of padding. Since
        // the content is in order, a store that starts without darkMode has turned the file down
        // for its size.
        writeFile(R"({"brainvale.darkMode": true, "padding": ")" + QByteArray(1 << 20, 'p') + R"("})");
    } else {
#ifdef Q_OS_UNIX
        // The folder and the large file get their directory from the helpers; the pipe and the
        // link are made here directly and need it first.
        QVERIFY(QDir().mkpath(_dir->path()));
        // QFile::link() names the target first and the new link second. The target's directory
        // "gone" is not created, so the link leads nowhere, and a check that follows links would
        // say that there is no file at all.
        if (kind == u"pipe"_s)
            QCOMPARE(::mkfifo(QFile::encodeName(filePath()).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(_dir->filePath(u"gone/preferences.json"_s), filePath()));
#endif
    }
    testsupport::ConsoleCapture console;

    PreferencesStore *store = obtain();
    QVERIFY(!store->hasKey(u"darkMode"_s));
    const QStringList kept = keptAside();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(console.lines().size(), 1);
    QVERIFY2(console.lines().first().contains(kept.first()), qPrintable(console.lines().first()));

    // The new file takes the name that was freed by the move, so this save has nothing to set
    // aside and the list of kept entries stays the same.
    QVERIFY(testsupport::awaitTask(store->writeBool(u"darkMode"_s, false)));
    QCOMPARE(parseObject(readFile()), QJsonObject({{u"brainvale.darkMode"_s, false}}));
    QCOMPARE(keptAside(), kept);
    // A folder must be moved with what it holds; the other kinds have no inside to look at.
    if (kind == u"folder"_s) {
        QFile inside(_dir->filePath(kept.first()) + u"/inside.txt"_s);
        QVERIFY(inside.open(QIODevice::ReadOnly));
        QCOMPARE(inside.readAll(), QByteArray("still here"));
    }
}

void TestPreferencesStore::unusableFileThatCannotBeMovedIsNeverOverwritten()
{
#ifndef Q_OS_LINUX
    QSKIP("needs a read-only bind mount");
#else
    const QByteArray garbage = "not json, and maybe the only copy of something";
    writeFile(garbage);
    // The directory read-only for a while: the broken file can be neither moved nor replaced.
    const QByteArray dir = QFile::encodeName(_dir->path());
    // Mounting the directory onto itself gives it a mount of its own, which can be made read-only
    // without touching the rest of the file system.
    if (::mount(dir.constData(), dir.constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP("bind mounts need root");
    // Tells the guard whether the mount is still there. It is cleared after the unmount further
    // down, so the guard acts just when the test ends before that point.
    bool mounted = true;
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            ::umount(dir.constData());
    });
    // A second call is needed because Linux ignores the read-only flag while a bind mount is being
    // made; it takes effect on a remount.
    QCOMPARE(::mount(nullptr, dir.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    testsupport::ConsoleCapture console;

    PreferencesStore *store = obtain();
    QVERIFY(!store->hasKey(u"darkMode"_s));
    // This line is from the load that could not move the file. The failed save below adds the
    // second, which makes two.
    QCOMPARE(console.lines().size(), 1);
    QCOMPARE(readFile(), garbage);
    QVERIFY(!testsupport::awaitTask(store->writeBool(u"darkMode"_s, true)));
    QCOMPARE(console.lines().size(), 2);
    QCOMPARE(readFile(), garbage);

    // Writable again, as after a virus scanner let go of the file: the next save first keeps the file aside.
    QCOMPARE(::umount(dir.constData()), 0);
    mounted = false;
    // One write now does both jobs left over from before: the garbage goes aside under a new name,
    // and the good file takes its place. The checks that follow look at both.
    QVERIFY(testsupport::awaitTask(store->writeBool(u"darkMode"_s, false)));
    QCOMPARE(parseObject(readFile()), QJsonObject({{u"brainvale.darkMode"_s, false}}));
    const QStringList kept = keptAside();
    QCOMPARE(kept.size(), 1);
    QFile keptFile(_dir->filePath(kept.first()));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), garbage);
#endif
}

void TestPreferencesStore::ownTemporaryFilesAreRemovedAtStart()
{
    // What a run killed half-way through its saves leaves, beside a player's own backups.
    writeFile(R"({"brainvale.darkMode": true})");
    // Two different base names with the same ".brainvale-tmp-" part: the cleaning goes by that
    // mark, not by the name of the preferences file. The names in the next list look similar but
    // lack the mark, so they must survive.
    const QStringList stray{u"preferences.json.brainvale-tmp-Ab12Cd"_s, u"triviaqa3.db.brainvale-tmp-000000"_s};
    const QStringList players{u"preferences.json.bak"_s, u"preferences.json.tmp"_s, u"triviaqa3.db.backup"_s};
    for (const QString &name : stray + players) {
        QFile file(_dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }

    // Obtaining the store is what sets the cleaning off; the value shows that the real file was
    // still loaded beside it.
    QCOMPARE(obtain()->readBool(u"darkMode"_s), true);
    QStringList expected = players;
    expected << u"preferences.json"_s;
    // entryList() returns the names in order, so the expected list must be sorted too: the
    // preferences file first, then its ".bak" and ".tmp" neighbours, then the database backup.
    expected.sort();
    QCOMPARE(QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// ---- Obtaining -----------------------------------------------------------------------------------------------

void TestPreferencesStore::concurrentFirstRequestsShareOneLoad()
{
    // A broken file shows how many loads ran: each one would move a file aside and write a line.
    writeFile("not json");
    testsupport::ConsoleCapture console;

    // The three requests are made before the first is awaited. Awaiting them one by one would turn
    // the second and third into later requests, which the next test covers.
    QCoro::Task<PreferencesStore *> first = PreferencesStore::obtain();
    QCoro::Task<PreferencesStore *> second = PreferencesStore::obtain();
    QCoro::Task<PreferencesStore *> third = PreferencesStore::obtain();
    PreferencesStore *a = testsupport::awaitTask(std::move(first));
    PreferencesStore *b = testsupport::awaitTask(std::move(second));
    PreferencesStore *c = testsupport::awaitTask(std::move(third));

    QVERIFY(a);
    // The same pointer for all three: the waiters share one store and do not get equal copies.
    QCOMPARE(b, a);
    QCOMPARE(c, a);
    QCOMPARE(console.lines().size(), 1);
    QCOMPARE(keptAside().size(), 1);
}

void TestPreferencesStore::laterRequestsDoNotLoadAgain()
{
    PreferencesStore *first = obtain();
    // Written behind the store's back after it has loaded. A second load would find darkMode, so
    // its absence below shows that the file was not read again.
    writeFile(R"({"brainvale.darkMode": true})");

    PreferencesStore *later = obtain();
    QCOMPARE(later, first);
    QVERIFY(!later->hasKey(u"darkMode"_s));
}

void TestPreferencesStore::failedLoadReachesEveryWaiterAndIsForgotten()
{
    writeFile(R"({"brainvale.darkMode": true})");
    // A regular file where a directory should be: no application-support directory can be made.
    const QString blocked = filePath() + u"/support"_s;
    platform::setAppSupportLookup([blocked] { return blocked; });

    // Both requests are made before either is awaited, so the second one waits on the same failing
    // load and must get the exception as well, not hang or receive a null store.
    QCoro::Task<PreferencesStore *> first = PreferencesStore::obtain();
    QCoro::Task<PreferencesStore *> second = PreferencesStore::obtain();
    QVERIFY_THROWS_EXCEPTION(platform::PlatformError, testsupport::awaitTask(std::move(first)));
    QVERIFY_THROWS_EXCEPTION(platform::PlatformError, testsupport::awaitTask(std::move(second)));

    const QString good = _dir->path();
    // Nothing is reset here. Correcting the lookup is enough for the next request to load
    // properly, so the failure was not remembered.
    platform::setAppSupportLookup([good] { return good; });
    PreferencesStore *store = obtain();
    QVERIFY(store);
    QCOMPARE(store->readBool(u"darkMode"_s), true);
}

// ---- Writing -------------------------------------------------------------------------------------------------

void TestPreferencesStore::writesAreInMemoryBeforeTheCallReturns()
{
    PreferencesStore *store = obtain();

    // The tasks are held and not awaited, so the reads below run before this test waits for any
    // save. They see the new values because the write puts them in memory before it hands back its
    // task.
    QCoro::Task<bool> darkMode = store->writeBool(u"darkMode"_s, true);
    QCoro::Task<bool> score = store->writeInt(u"singleScore"_s, 5);
    QVERIFY(store->hasKey(u"darkMode"_s));
    QCOMPARE(store->readBool(u"darkMode"_s), true);
    QCOMPARE(store->readInt(u"singleScore"_s), 5);
    QCoro::Task<bool> again = store->writeBool(u"darkMode"_s, false);
    QCOMPARE(store->readBool(u"darkMode"_s), false);

    // The first darkMode write must report success too, although a later one has already replaced
    // its value.
    QVERIFY(testsupport::awaitTask(std::move(darkMode)));
    QVERIFY(testsupport::awaitTask(std::move(score)));
    QVERIFY(testsupport::awaitTask(std::move(again)));
    QCOMPARE(store->readBool(u"darkMode"_s), false);
}

void TestPreferencesStore::fileHoldsTheLastValueOfEachKey()
{
    PreferencesStore *store = obtain();
    testsupport::ConsoleCapture console;

    // Started and never awaited, as the game does; saves that ran out of order would leave an earlier value.
    for (int i = 1; i <= 100; ++i) {
        // Odd rounds write true and even ones false, so round 100 leaves false and the write after
        // the loop changes it to true. A save finishing out of turn would show as false or as a
        // score below 100.
        platform::startDetached(store->writeBool(u"darkMode"_s, i % 2 == 1));
        platform::startDetached(store->writeInt(u"singleScore"_s, i));
    }
    platform::startDetached(store->writeBool(u"darkMode"_s, true));
    // The 201 writes were detached, so there is no task left to await; this waits for their saves
    // before the file is read.
    testsupport::awaitTask(PreferencesStore::settleForTesting());

    QCOMPARE(parseObject(readFile()),
             QJsonObject({{u"brainvale.darkMode"_s, true}, {u"brainvale.singleScore"_s, 100}}));
    QCOMPARE(console.lines(), QStringList());
}

void TestPreferencesStore::valuesAreSavedAsJsonUnderThePrefix()
{
    // Makes sure that the test starts without the directory: the load has to cope with that, and
    // the first save has to create it.
    QVERIFY(!QFileInfo::exists(_dir->path()));
    PreferencesStore *store = obtain();
    QVERIFY(testsupport::awaitTask(store->writeBool(u"darkMode"_s, true)));
    QVERIFY(testsupport::awaitTask(store->writeInt(u"singleScore"_s, 7)));

    const QJsonObject saved = parseObject(readFile());
    QCOMPARE(saved, QJsonObject({{u"brainvale.darkMode"_s, true}, {u"brainvale.singleScore"_s, 7}}));
    QVERIFY(saved.value(u"brainvale.darkMode"_s).isBool());
    // JSON has one type for numbers, and Qt reports it as a double even for whole ones. The check
    // rules out a score saved as a string.
    QVERIFY(saved.value(u"brainvale.singleScore"_s).isDouble());
}

void TestPreferencesStore::nextRunReadsWhatWasSaved_data()
{
    QTest::addColumn<bool>("darkMode");
    QTest::addColumn<qint64>("score");
    QTest::newRow("zero") << false << qint64(0);
    QTest::newRow("small") << true << qint64(7);
    QTest::newRow("negative") << true << qint64(-1);
    // A double holds whole numbers exactly only up to 2^53.
    QTest::newRow("2^53 + 1") << false << qint64(9007199254740993LL);
    QTest::newRow("largest") << true << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << false << std::numeric_limits<qint64>::min();
}

void TestPreferencesStore::nextRunReadsWhatWasSaved()
{
    QFETCH(bool, darkMode);
    QFETCH(qint64, score);
    PreferencesStore *store = obtain();
    // Left unawaited on purpose: nextRun() must wait for these saves before it drops the store.
    platform::startDetached(store->writeBool(u"darkMode"_s, darkMode));
    platform::startDetached(store->writeInt(u"singleScore"_s, score));

    PreferencesStore *next = nextRun();
    QCOMPARE(next->readBool(u"darkMode"_s), darkMode);
    QCOMPARE(next->readInt(u"singleScore"_s), score);
}

void TestPreferencesStore::entriesOfOthersAreKept()
{
    const QJsonObject others = parseObject(R"({
        "other.setting": {"nested": [1, 2.5, "three", null]},
        "darkMode": "not ours",
        "brainvale.futureKey": "from a later version"
    })");
    // The stored and the expected object are both built from the same entries and differ just in
    // brainvale.darkMode, so an entry lost, renamed or changed by the save shows in the
    // comparison. One of them has our prefix but is a key that the test does not write.
    QJsonObject stored = others;
    stored.insert(u"brainvale.darkMode"_s, false);
    writeFile(QJsonDocument(stored).toJson());

    PreferencesStore *store = obtain();
    QVERIFY(testsupport::awaitTask(store->writeBool(u"darkMode"_s, true)));

    QJsonObject expected = others;
    expected.insert(u"brainvale.darkMode"_s, true);
    QCOMPARE(parseObject(readFile()), expected);
}

void TestPreferencesStore::missingDirectoryIsCreatedAgain()
{
    PreferencesStore *store = obtain();
    QVERIFY(testsupport::awaitTask(store->writeBool(u"darkMode"_s, true)));
    QVERIFY(QDir(_dir->path()).removeRecursively());

    // Writes just the score, yet darkMode is in the new file too: a save writes out what the store
    // holds in memory and does not depend on the old file being there.
    QVERIFY(testsupport::awaitTask(store->writeInt(u"singleScore"_s, 3)));
    QCOMPARE(parseObject(readFile()), QJsonObject({{u"brainvale.darkMode"_s, true}, {u"brainvale.singleScore"_s, 3}}));
}

// ---- Types ---------------------------------------------------------------------------------------------------

void TestPreferencesStore::unusableValueShowsTheDefaultAndIsKeptWhenReplaced_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("asBool"); // false: the score
    QTest::newRow("huge score") << QByteArray("1e300") << false;
    QTest::newRow("fraction") << QByteArray("2.5") << false;
    QTest::newRow("digits in a string") << QByteArray(R"("7")") << false;
    // This is 2^63, one more than the largest qint64, 9223372036854775807. It must be turned down,
    // not rounded or wrapped round.
    QTest::newRow("one beyond 64 bits") << QByteArray("9223372036854775808") << false;
    QTest::newRow("theme as a string") << QByteArray(R"("yes")") << true;
}

void TestPreferencesStore::unusableValueShowsTheDefaultAndIsKeptWhenReplaced()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, asBool);
    const QString key = asBool ? u"darkMode"_s : u"singleScore"_s;
    const QString other = asBool ? u"singleScore"_s : u"darkMode"_s;
    // The value is pasted in as raw JSON, so spellings such as 1e300 reach the store as a file
    // would hold them.
    const QByteArray original = R"({"brainvale.)" + key.toUtf8() + R"(": )" + value + "}";
    writeFile(original);
    testsupport::ConsoleCapture console;

    PreferencesStore *store = obtain();
    // Both defaults fit one comparison, because false becomes 0 and the default score is 0. Unlike
    // readBool() and readInt(), this way of reading does not throw on a wrong type.
    QCOMPARE(asBool ? qint64(store->valueOrDefault(preferences::darkMode))
                    : store->valueOrDefault(preferences::singleScore),
             qint64(0));
    QCOMPARE(console.lines().size(), 1);
    QVERIFY2(console.lines().first().contains(u'"' + key + u'"'), qPrintable(console.lines().first()));
    // Said once a run, however often it is read.
    store->valueOrDefault(preferences::darkMode);
    // One of these two reads meets the unusable value again, the other a key that is not in the
    // file. Neither may add a line.
    store->valueOrDefault(preferences::singleScore);
    QCOMPARE(console.lines().size(), 1);

    // Saves of other values carry it along untouched, and keep no copy.
    QVERIFY(testsupport::awaitTask(store->writeInt(other, 1)));
    // The entries are compared as parsed values, so a save may spell the same number differently.
    QCOMPARE(parseObject(readFile()).value(u"brainvale."_s + key), parseObject(original).value(u"brainvale."_s + key));
    QCOMPARE(keptAside(), QStringList());

    // The write that replaces it keeps a copy of the file first, once.
    if (asBool)
        QVERIFY(testsupport::awaitTask(store->writeBool(key, true)));
    else
        QVERIFY(testsupport::awaitTask(store->writeInt(key, 1)));
    // The copy is made from the file as it stood before this write, which already held the other
    // key. That is why the check below compares the one entry and not the whole text.
    const QStringList kept = keptAside();
    QCOMPARE(kept.size(), 1);
    QFile keptFile(_dir->filePath(kept.first()));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(parseObject(keptFile.readAll()).value(u"brainvale."_s + key),
             parseObject(original).value(u"brainvale."_s + key));
    // With the unusable value gone from the file there is nothing more to protect, so a later save
    // leaves the list of copies as it is.
    QVERIFY(testsupport::awaitTask(store->writeInt(other, 2)));
    QCOMPARE(keptAside(), kept);
}

void TestPreferencesStore::readOfAnotherTypeFails_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("asBool"); // false: read as an integer
    QTest::addColumn<QString>("found");

    QTest::newRow("string as boolean") << QByteArray(R"("yes")") << true << u"a string"_s;
    QTest::newRow("number as boolean") << QByteArray("1") << true << u"the number 1"_s;
    // A stored null is a value of the wrong type, not a missing key: hasKey() is true for it and
    // the read throws.
    QTest::newRow("null as boolean") << QByteArray("null") << true << u"null"_s;
    QTest::newRow("object as boolean") << QByteArray("{}") << true << u"an object"_s;
    QTest::newRow("boolean as integer") << QByteArray("true") << false << u"a boolean"_s;
    QTest::newRow("string of digits as integer") << QByteArray(R"("3")") << false << u"a string"_s;
    QTest::newRow("fraction as integer") << QByteArray("1.5") << false << u"the number 1.5"_s;
    // Just the leading digits are expected, so the row does not fix how the rest of so large a
    // number is written in the message.
    QTest::newRow("beyond 64 bits") << QByteArray("9223372036854775808") << false << u"the number 922337"_s;
    QTest::newRow("huge") << QByteArray("1e300") << false << u"the number 1e+300"_s;
    QTest::newRow("array as integer") << QByteArray("[1]") << false << u"an array"_s;
}

void TestPreferencesStore::readOfAnotherTypeFails()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, asBool);
    QFETCH(QString, found);
    const QString key = asBool ? u"darkMode"_s : u"singleScore"_s;
    writeFile(R"({"brainvale.)" + key.toUtf8() + R"(": )" + value + "}");

    PreferencesStore *store = obtain();
    QVERIFY(store->hasKey(key));
    try {
        if (asBool)
            store->readBool(key);
        else
            store->readInt(key);
        // Reached when the read returned normally. An exception of another type is not caught
        // below and fails the test as well.
        QFAIL("the read did not fail");
    } catch (const PreferenceTypeError &e) {
        const QString text = e.text();
        QVERIFY2(text.contains(u'"' + key + u'"'), qPrintable(text));
        QVERIFY2(text.contains(found), qPrintable(text));
    }
}

void TestPreferencesStore::wholeNumbersInOtherSpellingsReadAsIntegers_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("expected");
    // What counts is the value, not the spelling: 3.0 and 1e3 have no fraction and fit 64 bits,
    // whereas 1.5 is turned down in the test above.
    QTest::newRow("with a zero fraction") << QByteArray("3.0") << qint64(3);
    QTest::newRow("with an exponent") << QByteArray("1e3") << qint64(1000);
    QTest::newRow("minus zero") << QByteArray("-0") << qint64(0);
    // Has to be read as an integer. As a double it would round up to 2^63, which is out of range
    // and is refused when a file holds it.
    QTest::newRow("largest") << QByteArray("9223372036854775807") << std::numeric_limits<qint64>::max();
}

void TestPreferencesStore::wholeNumbersInOtherSpellingsReadAsIntegers()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, expected);
    writeFile(R"({"brainvale.singleScore": )" + value + "}");
    QCOMPARE(obtain()->readInt(u"singleScore"_s), expected);
}

// ---- Failed saves --------------------------------------------------------------------------------------------

void TestPreferencesStore::failedSaveKeepsTheValueAndTheOldFile_data()
{
    QTest::addColumn<SaveBlocker>("blocker");
    QTest::newRow("file size limit") << SaveBlocker::FileSizeLimit;
    QTest::newRow("disk full") << SaveBlocker::DiskFull;
}

void TestPreferencesStore::failedSaveKeepsTheValueAndTheOldFile()
{
    QFETCH(SaveBlocker, blocker);
#ifndef Q_OS_UNIX
    Q_UNUSED(blocker);
    QSKIP("needs a Unix file size limit or tmpfs");
#else
    // Each undoes one step of the set-up when the test ends, however it ends.
    struct Undo
    {
        // Empty until there is something to undo. Locals are destroyed in reverse order, so
        // undoBlock runs before undoMount and the filler file is removed while the small disk is
        // still mounted.
        std::function<void()> fn;
        ~Undo()
        {
            if (fn)
                fn();
        }
    } undoMount, undoBlock;

    // The mount needs an existing directory, and it has to come before the preferences file is
    // written, since a mount hides what the directory held before.
    QVERIFY(QDir().mkpath(_dir->path()));
    if (blocker == SaveBlocker::DiskFull) {
#ifdef Q_OS_LINUX
        const QByteArray target = QFile::encodeName(_dir->path());
        if (::mount("tmpfs", target.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("mounting a small tmpfs needs root");
        undoMount.fn = [target] { ::umount(target.constData()); };
#else
        QSKIP("needs tmpfs");
#endif
    }
    // Someone else's entry of 10 KB, carried along by every save: with one 4 KB page of room left, a save
    // writes only part of the file before the disk is full.
    const QString others(10000, u'k');
    const QByteArray old =
        R"({"brainvale.darkMode": false, "brainvale.singleScore": 41, "other": ")" + others.toUtf8() + R"("})";
    writeFile(old);
    PreferencesStore *store = obtain();

    if (blocker == SaveBlocker::FileSizeLimit) {
        rlimit saved{};
        // The whole limit is kept and just the soft value is lowered below, so the process may
        // raise it again without special rights.
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit tight = saved;
        tight.rlim_cur = 16; // fewer bytes than the new content
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the store can handle.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        undoBlock.fn = [saved, previousHandler] {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previousHandler);
        };
    } else {
        // Fill the disk to the last byte, then give back one page.
        QFile filler(_dir->filePath(u"filler"_s));
        // Unbuffered, so that a write meets the full disk at once. With a buffer, write() would
        // accept the data and the loops below could not tell when the room ran out.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(1024, 'x');
        while (filler.write(block) > 0) {
        }
        // Single bytes use up what was too small for another block of 1024.
        while (filler.write("x", 1) > 0) {
        }
        // Shrinking the filler by 4096 bytes frees one page. The save needs more than 10000 bytes,
        // so it gets started and then runs out of room.
        QVERIFY(filler.resize(filler.size() - 4096));
        filler.close();
        // The path is copied into the function because the filler object is gone by the time this
        // runs.
        undoBlock.fn = [path = filler.fileName()] { QFile::remove(path); };
    }

    testsupport::ConsoleCapture console;
    const bool saved = testsupport::awaitTask(store->writeBool(u"darkMode"_s, true));
    undoBlock.fn(); // at once: a file size limit would also stop the test's own log file
    // Cleared so that the destructor does not undo the block a second time.
    undoBlock.fn = {};
    QVERIFY(!saved);
    QCOMPARE(console.lines().size(), 1);
    QVERIFY2(console.lines().first().contains(u"preferences"_s), qPrintable(console.lines().first()));
    // The rest of the run reads the new value; the file still holds the old one, whole, and no temporary file
    // is left beside it.
    QCOMPARE(store->readBool(u"darkMode"_s), true);
    // Compared byte for byte: the old file was not rewritten, not even with equal entries.
    QCOMPARE(readFile(), old);
    QCOMPARE(QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({u"preferences.json"_s}));

    // The next run reads what was saved last, and saves again once there is room.
    store = nextRun();
    // False, although the last run held true in memory: the failed save did not reach the disk,
    // and waiting for saves to settle did not repeat it.
    QCOMPARE(store->readBool(u"darkMode"_s), false);
    QVERIFY(testsupport::awaitTask(store->writeBool(u"darkMode"_s, true)));
    // The score and the large entry came through the failed save and the restart, and are written
    // out again with the new value.
    QCOMPARE(parseObject(readFile()),
             QJsonObject({{u"brainvale.darkMode"_s, true}, {u"brainvale.singleScore"_s, 41}, {u"other"_s, others}}));
#endif
}

void TestPreferencesStore::saveOntoADirectoryFailsAndLeavesItAlone()
{
    // Loaded while nothing stood at the path. The folder appears afterwards, so the load cannot
    // set it aside as in the earlier test, and it is the save that meets it.
    PreferencesStore *store = obtain();
    putDirectoryInPlaceOfFile();
    QFile inside(filePath() + u"/inside.txt"_s);
    testsupport::ConsoleCapture console;

    QVERIFY(!testsupport::awaitTask(store->writeBool(u"darkMode"_s, true)));
    QCOMPARE(console.lines().size(), 1);
    // As with other failed saves, the new value holds in memory for the rest of the run.
    QCOMPARE(store->readBool(u"darkMode"_s), true);
    QVERIFY(QFileInfo(filePath()).isDir());
    QVERIFY(inside.open(QIODevice::ReadOnly));
    QCOMPARE(inside.readAll(), QByteArray("still here"));
}

void TestPreferencesStore::failedSaveIsTriedAgain_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("after a short delay") << u"delay"_s;
    QTest::newRow("by the next write") << u"next write"_s;
    QTest::newRow("before the process exits") << u"exit"_s;
}

void TestPreferencesStore::failedSaveIsTriedAgain()
{
    QFETCH(QString, when);
    writeFile(R"({"brainvale.singleScore": 41})");
    PreferencesStore *store = obtain();
    testsupport::ConsoleCapture console;

    // A disk that refuses for a while: the point is in memory, the file still holds the old score.
    platform::files::failWriteStepForTesting(platform::files::WriteStep::SyncFile);
    // Two writes fail one after the other, and both values must be in the file once a save
    // succeeds, not just the later one.
    QVERIFY(!testsupport::awaitTask(store->writeInt(u"singleScore"_s, 42)));
    QVERIFY(!testsupport::awaitTask(store->writeBool(u"darkMode"_s, true)));
    QCOMPARE(console.lines().size(), 1); // once for the whole run of failures
    QCOMPARE(parseObject(readFile()), QJsonObject({{u"brainvale.singleScore"_s, 41}}));
    platform::files::failWriteStepForTesting(std::nullopt);

    const QJsonObject newest({{u"brainvale.singleScore"_s, 42}, {u"brainvale.darkMode"_s, true}});
    if (when == u"delay"_s) {
        // No further write or flush is made here. The macro checks again and again while events
        // are handled, which gives the store's own retry the chance to run.
        QTRY_COMPARE(parseObject(readFile()), newest);
    } else if (when == u"next write"_s) {
        // Writes a third key, and its save also brings the two values that failed earlier, so the
        // file ends with three entries.
        QVERIFY(testsupport::awaitTask(store->writeInt(u"other"_s, 1)));
        QJsonObject withOther = newest;
        withOther.insert(u"brainvale.other"_s, 1);
        QCOMPARE(parseObject(readFile()), withOther);
    } else {
        // The file is read straight after the call, with no waiting in between, so the save must
        // be finished by the time it returns.
        PreferencesStore::flushBeforeExit();
        QCOMPARE(parseObject(readFile()), newest);
    }
    // A save that succeeds after failures is not reported, so the count stays at the one line from
    // the first failure.
    QCOMPARE(console.lines().size(), 1);
    QCOMPARE(QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({u"preferences.json"_s}));
}

// Supplies main() for this test class. The .moc file is included after it because a class with
// Q_OBJECT that is defined in a .cpp file needs its generated code in the same file.
BRAINVALE_TEST_GUILESS_MAIN(TestPreferencesStore)
#include "test_preferences_store.moc"
