// The one routine that writes the game's files: a failure at any step leaves the old file whole and no
// temporary file behind, a new file never lands on one that stands there, and only our own temporaries are
// ever cleaned away.

#include "platform/errors.h"
#include "platform/file_system.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using platform::files::WriteStep;

// The tests call the file routines directly on a temporary folder that init makes anew and cleanup
// removes around each test row. Failures are provoked either by failWriteStepForTesting, which
// stays in force over several calls until it is cleared, or by real obstacles such as a size limit
// or a folder in the way. Results are checked twice: by content through readAll, and by the full
// listing through entries, where a forgotten temporary would show up. The metatype lets WriteStep
// serve as a column of test data.
Q_DECLARE_METATYPE(WriteStep)

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The fallback text keeps a missing or unreadable file from passing for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// By default a failed check in here ends only this helper: the test is marked as failed but
// carries on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}
} // namespace

class TestFileSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        _dir.emplace();
        QVERIFY(_dir->isValid());
    }
    void cleanup()
    {
        // The chosen failure lives outside this object, and a failing check may leave a test
        // early, so it is cleared here for every test.
        platform::files::failWriteStepForTesting(std::nullopt);
        _dir.reset();
    }

    void replacesTheWholeFile()
    {
        const QString path = target();
        write(path, "old");
        platform::files::writeWholeFileNow(path, "new content");
        QCOMPARE(readAll(path), QByteArray("new content"));
        QCOMPARE(entries(), QStringList{u"target.json"_s});
    }

    // SyncDirectory is missing on purpose of the rule tested here: it comes after the rename, when
    // the old file is already replaced.
    void aFailedStepLeavesTheOldFileAndNoTemporary_data()
    {
        QTest::addColumn<WriteStep>("step");
        QTest::newRow("a write") << WriteStep::Write;
        QTest::newRow("the file's sync") << WriteStep::SyncFile;
        QTest::newRow("the rename") << WriteStep::Rename;
    }

    void aFailedStepLeavesTheOldFileAndNoTemporary()
    {
        QFETCH(WriteStep, step);
        const QString path = target();
        write(path, "old");
        platform::files::failWriteStepForTesting(step);
        QVERIFY_THROWS_EXCEPTION(platform::PlatformError, platform::files::writeWholeFileNow(path, "new"));
        // This path does not exist yet, so the listing below also shows that a failed new file
        // leaves nothing under its final name. The error has to be thrown, as a false result means
        // that the path is taken.
        QVERIFY_THROWS_EXCEPTION(platform::PlatformError, platform::files::writeNewFileNow(path + u"2"_s, "new"));
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(entries(), QStringList{u"target.json"_s});
    }

    void aFailedFolderSyncFailsTheSave()
    {
        // The rename has happened by then: the new content stands, but the save does not count as done.
        const QString path = target();
        write(path, "old");
        platform::files::failWriteStepForTesting(WriteStep::SyncDirectory);
        QVERIFY_THROWS_EXCEPTION(platform::PlatformError, platform::files::writeWholeFileNow(path, "new"));
        QCOMPARE(entries(), QStringList{u"target.json"_s});
    }

    // Every folder the game makes is synced into its parent: when that sync fails, so does the making; a folder
    // that stands already needs no sync.
    void aNewFolderIsSyncedIntoItsParent()
    {
        const QString nested = _dir->filePath(u"company/product"_s);
        platform::files::failWriteStepForTesting(WriteStep::SyncDirectory);
        try {
            platform::files::createDirectoriesNow(nested);
            QFAIL("a folder whose parent could not be synced counted as made");
        } catch (const platform::PlatformError &error) {
            QVERIFY2(error.text().startsWith(u"Cannot sync the folder"_s), qPrintable(error.text()));
        }
        // The failure is still set, so this call can only pass if a folder that exists is not
        // synced.
        platform::files::createDirectoriesNow(_dir->path());
        platform::files::failWriteStepForTesting(std::nullopt);
        // The same path must work once the sync does, whatever the failed attempt left behind.
        platform::files::createDirectoriesNow(nested);
        QVERIFY(QFileInfo(nested).isDir());
        write(target(), "a file, not a folder");
        // A file stands where the parent folder should be, so this must throw.
        QVERIFY_THROWS_EXCEPTION(platform::PlatformError, platform::files::createDirectoriesNow(target() + u"/x"_s));
    }

    void aShortWriteOnAFullDiskLeavesTheOldFile()
    {
#ifndef Q_OS_UNIX
        QSKIP("needs a Unix file size limit");
#else
        const QString path = target();
        // Written before the limit is set, since 5000 bytes are over 4096 as well.
        const QByteArray old(5000, 'o');
        write(path, old);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process; when it is ignored, the write over the limit
        // returns an error that the routine can report.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights.
        tight.rlim_cur = 4096; // part of the new content fits, the rest does not
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        bool failed = false;
        try {
            platform::files::writeWholeFileNow(path, QByteArray(10000, 'n'));
        } catch (const platform::PlatformError &) {
            failed = true;
        }
        // Limit and signal handling apply to the whole process, so both are restored before any
        // check can return.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QVERIFY(failed);
        QCOMPARE(readAll(path), old);
        QCOMPARE(entries(), QStringList{u"target.json"_s});
#endif
    }

    void aRenameThatTheSystemRefusesIsNotDoneByCopying()
    {
        // A folder with something in it stands at the path: rename(2) refuses, and nothing is copied into it.
        const QString path = target();
        QVERIFY(QDir().mkpath(path));
        write(path + u"/inside.txt"_s, "still here");
        // The target is a folder that is not empty, which a rename cannot replace with a file.
        QVERIFY_THROWS_EXCEPTION(platform::PlatformError, platform::files::writeWholeFileNow(path, "new"));
        QCOMPARE(readAll(path + u"/inside.txt"_s), QByteArray("still here"));
        QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{u"inside.txt"_s});
        QCOMPARE(entries(), QStringList{u"target.json"_s});
    }

    void aNewFileNeverLandsOnOneThatStands()
    {
        const QString path = target();
        QVERIFY(platform::files::writeNewFileNow(path, "first"));
        QCOMPARE(readAll(path), QByteArray("first"));
        // A path that is taken gives false and no exception, unlike a step that fails.
        QVERIFY(!platform::files::writeNewFileNow(path, "second"));
        QCOMPARE(readAll(path), QByteArray("first"));
        QCOMPARE(entries(), QStringList{u"target.json"_s});
    }

    void movingAsideRenamesAndKeeps()
    {
        const QString path = target();
        write(path, "keep me");
#ifdef Q_OS_UNIX
        struct stat before
        {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
#endif
        const QString keptAs = platform::files::moveAsideNow(path);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(readAll(keptAs), QByteArray("keep me"));
        QVERIFY2(QFileInfo(keptAs).fileName().startsWith(u"target.json.broken-"_s), qPrintable(keptAs));
#ifdef Q_OS_UNIX
        struct stat after
        {};
        QCOMPARE(::stat(QFile::encodeName(keptAs).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino); // the same file under a new name, not a copy
#endif
        // The source already bears a .broken- name and stays in place, so the copy has to find yet
        // another name, even within the same second.
        const QString copy = platform::files::copyAsideNow(keptAs);
        QCOMPARE(readAll(copy), QByteArray("keep me"));
        QCOMPARE(readAll(keptAs), QByteArray("keep me"));
        QVERIFY(copy != keptAs);
    }

    void onlyOurOwnTemporariesAreRemoved()
    {
        // A name is ours only if it ends in ".brainvale-tmp-" and exactly six letters or digits.
        // Below, "abc" is too short, "abcdefg" too long, "abc-12" has six characters but one is a
        // hyphen, and the .backup name has the mark in its middle.
        const QStringList ours{u"preferences.json.brainvale-tmp-a1B2c3"_s, u"triviaqa3.db.brainvale-tmp-ZZZZZZ"_s};
        const QStringList theirs{u"preferences.json"_s,
                                 u"preferences.json.bak"_s,
                                 u"preferences.json.tmp"_s,
                                 u"triviaqa3.db.brainvale-tmp-abc"_s,
                                 u"triviaqa3.db.brainvale-tmp-abcdefg"_s,
                                 u"triviaqa3.db.brainvale-tmp-abc-12"_s,
                                 u"my.brainvale-tmp-a1B2c3.backup"_s,
                                 u"triviaqa3.db.broken-20240101-120000"_s};
        for (const QString &name : ours + theirs)
            write(_dir->filePath(name), "x");
        // The name fits the pattern, but it is a folder, and only files may be removed.
        QVERIFY(QDir().mkpath(_dir->filePath(u"folder.brainvale-tmp-abcdef"_s)));

        QCOMPARE(platform::files::removeOwnTemporariesNow(_dir->path()), int(ours.size()));
        QStringList expected = theirs;
        expected << u"folder.brainvale-tmp-abcdef"_s;
        // Sorted as one list, because QDir::Name mixes folders with files.
        expected.sort();
        QCOMPARE(QDir(_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
                 expected);
    }

private:
    QString target() const
    {
        return _dir->filePath(u"target.json"_s);
    }
    QStringList entries() const
    {
        // Hidden entries are included, so a temporary whose name begins with a dot is noticed too.
        return QDir(_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // Optional, so that each test can have a new folder and cleanup can remove it; it holds a
    // value only between init and cleanup.
    std::optional<QTemporaryDir> _dir;
};

BRAINVALE_TEST_GUILESS_MAIN(TestFileSystem)
#include "test_file_system.moc"
