// The question bank's operations: the first copy of the seed, the listings, the search, the marking, and
// the guards that keep an empty or foreign file from standing in for the seed.

#include "db_helper.h"
#include "platform/assets.h"
#include "platform/background.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/sqlite/statement_trace.h"
#include "platform/storage_health.h"
#include "support/bank_fixture.h"
#include "support/test_main.h"
#include "support/test_support.h"
#include "support/worker_hold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using platform::sqlite::DatabaseError;
using testsupport::awaitTask;
using testsupport::failureOf;

namespace {

QList<qint64> idsOf(const QuestionList &list)
{
    QList<qint64> ids;
    for (qsizetype i = 0; i < list.size(); ++i)
        ids << list.at(i).integer(u"id").value_or(-1);
    return ids;
}

QList<qint64> sorted(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The questions of the search fixture. Ids tell what each row is there to show.
QList<bankfixture::BankRow> searchBank()
{
    return {
        {1, QStringLiteral("What is the capital of France?"), QStringLiteral("Paris")},
        {2, QStringLiteral("Which RIVER is the longest?"), QStringLiteral("Nile")},
        {3, QStringLiteral("Émile Zola wrote which novel about a mine?"), QStringLiteral("Germinal")},
        {4, QStringLiteral("What is 50% of 20?"), QStringLiteral("10")},
        {5, QStringLiteral(R"(Which drive is C:\ on Windows?)"), QStringLiteral("System")},
        {6, QVariant(), QStringLiteral("No question at all")},
        {7, QStringLiteral("Which question was done already?"), QStringLiteral("This one"), 1},
        {8, QStringLiteral("What is snake_case?"), QStringLiteral("Style")},
        {9, QStringLiteral("Wie heißt die Hauptstadt von Österreich?"), QStringLiteral("Wien")},
    };
}

} // namespace

class TestDbHelper : public QObject
{
    Q_OBJECT

private:
    std::optional<testsupport::TempAppDir> _app;
    std::optional<testsupport::ConsoleCapture> _console;
    std::optional<QTemporaryDir> _assets;

    QString workingCopy() const { return _app->filePath(QStringLiteral("triviaqa3.db")); }
    QString seedPath() const { return _assets->filePath(QStringLiteral("assets/triviaqa3.db")); }

    // Points the asset store at a folder with this bank as its seed.
    void useSeed(const QList<bankfixture::BankRow> &questions)
    {
        bankfixture::writeBank(seedPath(), questions, bankfixture::nullableQuestionTable);
    }

    QStringList filesBesideTheWorkingCopy() const
    {
        return QDir(_app->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase() { platform::sqlite::traceStatementsForTesting(); }

    void init()
    {
        _app.emplace();
        _console.emplace();
        _assets.emplace();
        platform::assets::setRoot(_assets->path()); // an empty asset folder unless a test writes a seed
        platform::StorageHealth::instance().resetForTesting();
    }

    void cleanup()
    {
        platform::assets::setRoot(QStringLiteral(":/"));
        _assets.reset();
        _console.reset();
        _app.reset();
    }

    void databasePathLiesInTheSupportDirectory()
    {
        QCOMPARE(awaitTask(DbHelper::getDatabasePath()), QDir::toNativeSeparators(workingCopy()));
    }

    void freshInstallationCopiesTheShippedSeedUnchanged()
    {
        platform::assets::setRoot(QStringLiteral(":/"));
        const QByteArray shipped = bankfixture::readFile(QStringLiteral(":/assets/triviaqa3.db"));
        QVERIFY2(!shipped.isEmpty(), "the seed bank is embedded in the data layer");
        QVERIFY(!QFileInfo::exists(_app->path()));

        const QuestionList list = awaitTask(DbHelper::getQuestions());
        QCOMPARE(bankfixture::readFile(workingCopy()), shipped);
        QVERIFY(_console->lines().isEmpty());

        // Every question of the shipped bank is open, and every one is listed.
        bankfixture::RawDb raw(workingCopy());
        const QStringList openIds = raw.column(QStringLiteral("SELECT id FROM questions WHERE completed = 0"));
        QCOMPARE(raw.column(QStringLiteral("SELECT count(*) FROM questions")),
                 QStringList{QString::number(openIds.size())});
        QCOMPARE(list.size(), openIds.size());
        QVERIFY(list.size() >= 30);
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QuestionRow row = list.at(i);
            QCOMPARE(QString::number(row.integer(u"id").value_or(-1)), openIds.at(i));
            QVERIFY(!row.text(u"question").value_or(QString()).isEmpty());
            QVERIFY(!row.text(u"answer").value_or(QString()).isEmpty());
            QCOMPARE(row.integer(u"completed"), std::optional<qint64>(0));
            QVERIFY(row.text(u"category"));
        }
    }

    void freshInstallationListsOnlyOpenQuestions()
    {
        useSeed({{1, QStringLiteral("One?"), QStringLiteral("1")},
                 {2, QStringLiteral("Two?"), QStringLiteral("2"), 1},
                 {4, QStringLiteral("Four?"), QStringLiteral("4")},
                 {5, QStringLiteral("Five?"), QStringLiteral("5"), 2}});
        const QuestionList list = awaitTask(DbHelper::getQuestions());
        QCOMPARE(idsOf(list), (QList<qint64>{1, 4}));
        QCOMPARE(list.at(1).text(u"question"), std::optional<QString>(QStringLiteral("Four?")));
        QCOMPARE(list.at(1).text(u"answer"), std::optional<QString>(QStringLiteral("4")));
        QCOMPARE(bankfixture::readFile(workingCopy()), bankfixture::readFile(seedPath()));
        QCOMPARE(filesBesideTheWorkingCopy(), QStringList{QStringLiteral("triviaqa3.db")});
    }

    void workingCopyPresentIsNeitherReplacedNorWritten()
    {
        // The player's bank, with progress; the asset folder is empty, so reading the seed would fail loudly.
        bankfixture::writeBank(workingCopy(),
                               {{10, QStringLiteral("Mine?"), QStringLiteral("Yes")},
                                {11, QStringLiteral("Done?"), QStringLiteral("Yes"), 1}},
                               bankfixture::nullableQuestionTable);
        const QByteArray before = bankfixture::readFile(workingCopy());
        const QDateTime modified = QFileInfo(workingCopy()).lastModified();
        const int reads = platform::assets::readsForTesting();

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), QList<qint64>{10});
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), QList<qint64>{10});
        QCOMPARE(platform::assets::readsForTesting(), reads);
        QVERIFY2(_console->lines().isEmpty(), qPrintable(_console->lines().join(u'\n')));
        QCOMPARE(bankfixture::readFile(workingCopy()), before);
        QCOMPARE(QFileInfo(workingCopy()).lastModified(), modified);
    }

    void workingCopyWithTheTableIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("failure"); // empty: the listing succeeds, with no rows

        QTest::newRow("no rows at all")
            << QStringLiteral(
                   "CREATE TABLE questions (id INTEGER PRIMARY KEY, question TEXT, answer TEXT, completed INTEGER)")
            << QString();
        QTest::newRow("a column missing")
            << QStringLiteral("CREATE TABLE questions (id INTEGER PRIMARY KEY, question TEXT, answer TEXT)")
            << QStringLiteral("no such column: completed");
    }

    void workingCopyWithTheTableIsNeverReplaced()
    {
        QFETCH(QString, schema);
        QFETCH(QString, failure);
        useSeed({{1, QStringLiteral("Seed?"), QStringLiteral("Seed")}});
        bankfixture::RawDb(workingCopy()).exec(schema);
        const QByteArray before = bankfixture::readFile(workingCopy());

        if (failure.isEmpty()) {
            QCOMPARE(awaitTask(DbHelper::getQuestions()).size(), 0);
        } else {
            const auto error = failureOf<DatabaseError>(DbHelper::getQuestions());
            QVERIFY(error);
            QCOMPARE(error->message(), failure);
        }
        QCOMPARE(bankfixture::readFile(workingCopy()), before);
        QCOMPARE(filesBesideTheWorkingCopy(), QStringList{QStringLiteral("triviaqa3.db")});
    }

    // Without the seed the listing fails, and no empty file is left to stand in for the bank.
    void seedMissingSaysSoAndTheListingFails()
    {
        const auto error = failureOf<DatabaseError>(DbHelper::getQuestions());
        QVERIFY(error);
        QVERIFY2(error->message().startsWith(QStringLiteral("No question bank is in place at")),
                 qPrintable(error->message()));
        QVERIFY2(error->message().contains(QStringLiteral("The asset \"assets/triviaqa3.db\"")),
                 qPrintable(error->message()));
        QCOMPARE(_console->lines().size(), 1);
        QVERIFY2(_console->lines().at(0).startsWith(
                     QStringLiteral("Error copying database: The asset \"assets/triviaqa3.db\"")),
                 qPrintable(_console->lines().at(0)));
        QVERIFY(!QFileInfo::exists(workingCopy()));
        // A search or a shuffle before any copy has worked opens nothing either.
        QVERIFY(failureOf<DatabaseError>(DbHelper::searchQuestions(QStringLiteral("x"))));
        QVERIFY(!QFileInfo::exists(workingCopy()));
    }

    // Opened ahead while the home screen shows, a working copy that stands takes the operations at once, and no
    // asset is read.
    void anOpenAheadOpensTheWorkingCopyThatStands()
    {
        useSeed(searchBank());
        bankfixture::writeFile(workingCopy(), bankfixture::readFile(seedPath()));
        const int reads = platform::assets::readsForTesting();
        awaitTask(DbHelper::openAhead());
        QVERIFY(platform::sqlite::isOpen(workingCopy()));
        testsupport::PoolHold fileWork(platform::fileWorkPool());
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{1, 2, 3, 4, 5, 6, 8, 9}));
        QCOMPARE(awaitTask(DbHelper::getRandomizedQuestions()).size(), 8);
        QCOMPARE(idsOf(awaitTask(DbHelper::searchQuestions(QStringLiteral("capital")))), QList<qint64>{1});
        awaitTask(DbHelper::markAsCompleted(1));
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{2, 3, 4, 5, 6, 8, 9}));
        QCOMPARE(platform::assets::readsForTesting(), reads);
        QVERIFY(_console->lines().isEmpty());
    }

    // The open ahead never creates, copies or upgrades a bank: on a fresh data folder, or one whose copy is of
    // an older edition, it leaves everything to the first listing.
    void anOpenAheadMakesNoWorkingCopy_data()
    {
        QTest::addColumn<bool>("olderEdition");
        QTest::newRow("a fresh data folder") << false;
        QTest::newRow("a copy of an older edition") << true;
    }
    void anOpenAheadMakesNoWorkingCopy()
    {
        QFETCH(bool, olderEdition);
        useSeed(searchBank());
        if (olderEdition) {
            bankfixture::writeBank(workingCopy(), {{1, QStringLiteral("Old?"), QStringLiteral("Yes")}},
                                   bankfixture::standardTable);
            bankfixture::RawDb(workingCopy()).exec(QStringLiteral("PRAGMA application_id = 1114789484"));
        }
        const QStringList before = filesBesideTheWorkingCopy();
        const QByteArray content = bankfixture::readFile(workingCopy());

        awaitTask(DbHelper::openAhead());
        QVERIFY(!platform::sqlite::isOpen(workingCopy()));
        QCOMPARE(filesBesideTheWorkingCopy(), before);
        QCOMPARE(bankfixture::readFile(workingCopy()), content);
        QVERIFY(_console->lines().isEmpty());
    }

    // The bank of one data folder is never taken for the next one's: every operation asks for the folder.
    void everyOperationFindsTheDataFolderAgain()
    {
        useSeed(searchBank());
        awaitTask(DbHelper::getQuestions());
        testsupport::TempAppDir other;
        QVERIFY(QDir().mkpath(other.path()));
        bankfixture::writeBank(other.filePath(QStringLiteral("triviaqa3.db")),
                               {{42, QStringLiteral("Theirs?"), QStringLiteral("Yes")}}, bankfixture::standardTable);
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), QList<qint64>{42});
    }

    // A working copy removed while the game runs is copied afresh by the next listing, and what is answered then
    // is stored in the new copy.
    void aWorkingCopyRemovedDuringARunIsCopiedAfresh()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows removes no file that is open: the working copy cannot go while the game runs");
#endif
        useSeed(searchBank());
        QVERIFY(failureOf<DatabaseError>(DbHelper::markAsCompleted(1))); // nothing in place yet, nothing made
        QVERIFY(!QFileInfo::exists(workingCopy()));
        awaitTask(DbHelper::getQuestions());
        awaitTask(DbHelper::markAsCompleted(1));
        QVERIFY(QFile::remove(workingCopy()));

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{1, 2, 3, 4, 5, 6, 8, 9}));
        QCOMPARE(bankfixture::readFile(workingCopy()), bankfixture::readFile(seedPath()));
        awaitTask(DbHelper::markAsCompleted(2));
        QCOMPARE(bankfixture::RawDb(workingCopy())
                     .column(QStringLiteral("SELECT id FROM questions WHERE completed = 1 "
                                            "AND id < 7")),
                 QStringList{QStringLiteral("2")});
    }

    // A copy that fails (a full disk at its write, a failing rename) is tried again by the next listing of the
    // same run, and the bank is then played as if nothing had happened.
    void aFailedCopyIsTriedAgainInTheSameRun_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("write") << int(platform::files::WriteStep::Write);
        QTest::newRow("rename") << int(platform::files::WriteStep::Rename);
    }
    void aFailedCopyIsTriedAgainInTheSameRun()
    {
        QFETCH(int, step);
        useSeed({{1, QStringLiteral("One?"), QStringLiteral("1")}, {2, QStringLiteral("Two?"), QStringLiteral("2")}});
        platform::files::failWriteStepForTesting(platform::files::WriteStep(step));
        QVERIFY(failureOf<DatabaseError>(DbHelper::getQuestions()));
        platform::files::failWriteStepForTesting(std::nullopt);
        QVERIFY(platform::StorageHealth::instance().cause(platform::StorageHealth::Problem::QuestionsNotSetUp));
        QCOMPARE(filesBesideTheWorkingCopy(), QStringList());

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{1, 2}));
        QCOMPARE(bankfixture::readFile(workingCopy()), bankfixture::readFile(seedPath()));
        QVERIFY(!platform::StorageHealth::instance().cause(platform::StorageHealth::Problem::QuestionsNotSetUp));
        awaitTask(DbHelper::markAsCompleted(1));
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), QList<qint64>{2});
    }

    void seedThatArrivesLaterReplacesTheEmptyFileOfAFailedRun()
    {
        // A run without the seed left the empty file that its open created...
        bankfixture::writeFile(workingCopy(), QByteArray());
        // ...this run has the seed.
        useSeed({{1, QStringLiteral("One?"), QStringLiteral("1")}, {2, QStringLiteral("Two?"), QStringLiteral("2")}});
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{1, 2}));
        QCOMPARE(bankfixture::readFile(workingCopy()), bankfixture::readFile(seedPath()));
        QCOMPARE(filesBesideTheWorkingCopy(), QStringList{QStringLiteral("triviaqa3.db")});
        QVERIFY(_console->lines().isEmpty());
    }

    void fileThatIsNoQuestionBankIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("schema");
        QTest::newRow("text file") << QByteArray("my notes, saved under the wrong name\n") << QString();
        QTest::newRow("another database") << QByteArray() << QStringLiteral("CREATE TABLE scores (v INTEGER)");
    }

#ifndef Q_OS_WIN
    // A link where the working copy goes, to a file that is not there (or into a folder that is not there), is
    // never followed: it is kept aside as it stands, the window says so, and the seed takes its place.
    void aLinkToNothingAsTheBankIsKeptAside_data()
    {
        QTest::addColumn<QString>("pointsTo");
        QTest::newRow("a missing file") << QStringLiteral("gone.db");
        QTest::newRow("a missing folder") << QStringLiteral("gone/bank.db");
    }
    void aLinkToNothingAsTheBankIsKeptAside()
    {
        QFETCH(QString, pointsTo);
        QVERIFY(QDir().mkpath(_app->path()));
        const QString target = _app->filePath(pointsTo);
        QVERIFY(QFile::link(target, workingCopy()));
        useSeed({{ 1, QStringLiteral("One?"), QStringLiteral("1") }});

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), QList<qint64>{1});
        QVERIFY(!QFileInfo(workingCopy()).isSymLink());
        QCOMPARE(bankfixture::readFile(workingCopy()), bankfixture::readFile(seedPath()));
        QVERIFY(!QFileInfo::exists(target));
        const QStringList aside =
            QDir(_app->path()).entryList({QStringLiteral("triviaqa3.db.broken-*")}, QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);
        QVERIFY(QFileInfo(_app->filePath(aside.at(0))).isSymLink());
        QVERIFY(platform::StorageHealth::instance().cause(platform::StorageHealth::Problem::QuestionsReplaced));
    }
#endif

    void fileThatIsNoQuestionBankIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, schema);
        if (schema.isEmpty())
            bankfixture::writeFile(workingCopy(), content);
        else
            bankfixture::RawDb(workingCopy()).exec(schema);
        const QByteArray before = bankfixture::readFile(workingCopy());
        useSeed({{1, QStringLiteral("One?"), QStringLiteral("1")}});

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), QList<qint64>{1});

        const QStringList aside = QDir(_app->path()).entryList({QStringLiteral("triviaqa3.db.broken-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(bankfixture::readFile(QDir(_app->path()).filePath(aside.at(0))), before);
        QCOMPARE(_console->lines().size(), 1);
        QVERIFY(_console->lines().at(0).startsWith(QStringLiteral("Kept an unusable question bank aside as ")));
        QVERIFY(_console->lines().at(0).endsWith(aside.at(0)));
    }

    // SQLite's names ignore ASCII letter case, and a view serves the listing as a table does: such a working
    // copy is the player's bank and stays where it is.
    void aBankUnderAnotherSpellingOfItsTableIsKept_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::newRow("Questions") << QStringLiteral(
            "CREATE TABLE Questions(id INTEGER PRIMARY KEY, question TEXT, answer TEXT, completed INTEGER)");
        QTest::newRow("QUESTIONS") << QStringLiteral(
            "CREATE TABLE QUESTIONS(id INTEGER PRIMARY KEY, question TEXT, answer TEXT, completed INTEGER)");
        QTest::newRow("a view") << QStringLiteral(
            "CREATE TABLE mine(id INTEGER PRIMARY KEY, question TEXT, answer TEXT, completed INTEGER); "
            "CREATE VIEW questions AS SELECT * FROM mine");
    }
    void aBankUnderAnotherSpellingOfItsTableIsKept()
    {
        QFETCH(QString, schema);
        {
            bankfixture::RawDb mine(workingCopy());
            for (const QString &statement : schema.split(QStringLiteral("; ")))
                mine.exec(statement);
            const bool view = schema.contains(QStringLiteral("VIEW"));
            mine.exec(QStringLiteral("INSERT INTO %1 VALUES (7, 'Mine?', 'yes', 0)")
                          .arg(view ? QStringLiteral("mine") : QStringLiteral("questions")));
        }
        const QByteArray before = bankfixture::readFile(workingCopy());
        useSeed({{1, QStringLiteral("One?"), QStringLiteral("1")}});

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), QList<qint64>{7});
        QCOMPARE(filesBesideTheWorkingCopy(), QStringList{QStringLiteral("triviaqa3.db")});
        QCOMPARE(bankfixture::readFile(workingCopy()), before);
        QVERIFY(_console->lines().isEmpty());
    }

    // The four statements reach SQLite exactly as written, with their placeholders, and nothing else runs on the
    // game's connection between them.
    void theFourStatementsReachSQLiteAsWritten()
    {
        useSeed(searchBank());
        platform::sqlite::takeTracedStatementsForTesting();
        awaitTask(DbHelper::getQuestions());
        awaitTask(DbHelper::getRandomizedQuestions());
        awaitTask(DbHelper::searchQuestions(QStringLiteral("capital")));
        awaitTask(DbHelper::markAsCompleted(1));
        // The first open puts the seed in place where nothing stood, asks it on a short connection of its own
        // which edition it is and whether it is the unmarked first edition, and sets how the game's connection
        // syncs; then the four, and nothing else.
        QCOMPARE(platform::sqlite::takeTracedStatementsForTesting(),
                 (QStringList{QStringLiteral("PRAGMA main.application_id"), QStringLiteral("PRAGMA main.user_version"),
                              QStringLiteral("SELECT 1 WHERE (SELECT max(id) FROM main.questions) = 2100"),
                              QStringLiteral("PRAGMA synchronous = EXTRA"),
                              QStringLiteral("SELECT * FROM questions WHERE completed = 0"),
                              QStringLiteral("SELECT * FROM questions WHERE completed = 0 ORDER BY RANDOM()"),
                              QStringLiteral("SELECT * FROM questions WHERE question LIKE ?"),
                              QStringLiteral("UPDATE questions SET completed = ? WHERE id = ?")}));
    }

    // Only the listing puts the seed in place: a search that comes first finds no bank and leaves no file.
    void searchBeforeTheFirstListingCreatesNothing()
    {
        useSeed(searchBank());
        QVERIFY(failureOf<DatabaseError>(DbHelper::searchQuestions(QStringLiteral("capital"))));
        QVERIFY(!QFileInfo::exists(workingCopy()));
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{1, 2, 3, 4, 5, 6, 8, 9}));
        QCOMPARE(bankfixture::readFile(workingCopy()), bankfixture::readFile(seedPath()));
        QVERIFY(_console->lines().isEmpty());
    }

    void overlappingFirstOperationsShareOneConnection()
    {
        useSeed(searchBank());
        // The quiz screen's controls work while its first load runs: everything may come at once.
        auto list = DbHelper::getQuestions();
        auto shuffled = DbHelper::getRandomizedQuestions();
        auto found = DbHelper::searchQuestions(QStringLiteral("%"));
        auto connection = DbHelper::openDatabaseFromAssets();
        auto foundAgain = DbHelper::searchQuestions(QStringLiteral("capital"));

        QCOMPARE(awaitTask(std::move(list)).size(), 8);
        QCOMPARE(awaitTask(std::move(shuffled)).size(), 8);
        QCOMPARE(sorted(idsOf(awaitTask(std::move(found)))), (QList<qint64>{1, 2, 3, 4, 5, 7, 8, 9}));
        QCOMPARE(idsOf(awaitTask(std::move(foundAgain))), QList<qint64>{1});
        platform::sqlite::Connection *db = awaitTask(std::move(connection));
        QCOMPARE(awaitTask(DbHelper::openDatabaseFromAssets()), db);
        QCOMPARE(awaitTask(DbHelper::openDatabaseFromAssets()), db);
        QCOMPARE(db->path(), QDir::cleanPath(workingCopy()));
        QVERIFY(_console->lines().isEmpty());
        QCOMPARE(filesBesideTheWorkingCopy(), QStringList{QStringLiteral("triviaqa3.db")});
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("ids");

        QTest::newRow("lower finds upper ASCII") << QStringLiteral("river") << QList<qint64>{2};
        QTest::newRow("upper finds lower ASCII") << QStringLiteral("CAPITAL") << QList<qint64>{1};
        QTest::newRow("non-ASCII in the same case") << QStringLiteral("Émile") << QList<qint64>{3};
        QTest::newRow("non-ASCII in the other case") << QStringLiteral("émile") << QList<qint64>{};
        QTest::newRow("only the ASCII letters fold") << QStringLiteral("ÉMILE") << QList<qint64>{3};
        QTest::newRow("umlaut in the other case") << QStringLiteral("öSTERREICH") << QList<qint64>{};
        QTest::newRow("umlaut in the same case") << QStringLiteral("ÖSTERREICH") << QList<qint64>{9};
        QTest::newRow("underscore is any one character") << QStringLiteral("c_pital") << QList<qint64>{1};
        QTest::newRow("underscore also matches itself") << QStringLiteral("snake_case") << QList<qint64>{8};
        QTest::newRow("percent is any run") << QStringLiteral("capital%France") << QList<qint64>{1};
        QTest::newRow("percent alone finds every question with text")
            << QStringLiteral("%") << QList<qint64>{1, 2, 3, 4, 5, 7, 8, 9};
        QTest::newRow("several percent signs") << QStringLiteral("%%%") << QList<qint64>{1, 2, 3, 4, 5, 7, 8, 9};
        QTest::newRow("empty text finds every question with text")
            << QString() << QList<qint64>{1, 2, 3, 4, 5, 7, 8, 9};
        QTest::newRow("a literal percent sign is still a wildcard") << QStringLiteral("50%") << QList<qint64>{4};
        QTest::newRow("backslash is a plain character") << QStringLiteral(R"(C:\ on)") << QList<qint64>{5};
        QTest::newRow("backslash escapes nothing") << QStringLiteral(R"(\%)") << QList<qint64>{5};
        QTest::newRow("completed questions are found") << QStringLiteral("done already") << QList<qint64>{7};
        QTest::newRow("text is not trimmed") << QStringLiteral(" France? ") << QList<qint64>{};
        QTest::newRow("nothing matches") << QStringLiteral("zebra") << QList<qint64>{};
        QTest::newRow("answers are not searched") << QStringLiteral("Germinal") << QList<qint64>{};
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, ids);
        useSeed(searchBank());
        awaitTask(DbHelper::getQuestions());
        QCOMPARE(sorted(idsOf(awaitTask(DbHelper::searchQuestions(text)))), ids);
    }

    void searchTextIsBoundNotPasted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("ids");
        // Pasted into the SQL, the quote would end the string and the rest would run as SQL.
        QTest::newRow("apostrophe") << QStringLiteral("What's") << QList<qint64>{1};
        QTest::newRow("double quotes") << QStringLiteral(R"("quoted")") << QList<qint64>{2};
        QTest::newRow("an injection") << QStringLiteral("' OR 1=1 --") << QList<qint64>{};
        QTest::newRow("percent sign") << QStringLiteral("%") << QList<qint64>{1, 2, 3};
        QTest::newRow("underscore") << QStringLiteral("_") << QList<qint64>{1, 2, 3};
    }

    void searchTextIsBoundNotPasted()
    {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, ids);
        useSeed({{1, QStringLiteral("What's the capital of Peru?"), QStringLiteral("Lima")},
                 {2, QStringLiteral(R"(Which word is "quoted" here?)"), QStringLiteral("quoted")},
                 {3, QStringLiteral("Plain question?"), QStringLiteral("Plain")},
                 {4, QVariant(), QStringLiteral("No question at all")}});
        awaitTask(DbHelper::getQuestions());
        QCOMPARE(sorted(idsOf(awaitTask(DbHelper::searchQuestions(text)))), ids);
        // The bank is as it was.
        QCOMPARE(bankfixture::RawDb(workingCopy()).column(QStringLiteral("SELECT count(*) FROM questions")),
                 QStringList{QStringLiteral("4")});
    }

    void aZeroedJournalLeftByACrashGoesAtTheFirstOpen()
    {
        bankfixture::writeBank(workingCopy(), searchBank(), bankfixture::nullableQuestionTable);
        // A journal whose header is zeroed: SQLite ignores it and would leave it until the next write.
        bankfixture::writeFile(workingCopy() + QStringLiteral("-journal"), QByteArray(512, '\0'));
        QCOMPARE(awaitTask(DbHelper::getQuestions()).size(), 8);
        QCOMPARE(filesBesideTheWorkingCopy(), QStringList{QStringLiteral("triviaqa3.db")});
    }

    void aLiveJournalLeftByACrashIsRolledBackAtTheFirstOpen()
    {
        QList<bankfixture::BankRow> bank;
        for (qint64 id = 1; id <= 2000; ++id)
            bank.append({id, QStringLiteral("Question number %1, long enough to fill the pages?").arg(id),
                         QStringLiteral("Answer %1").arg(id)});
        const QString elsewhere = _assets->filePath(QStringLiteral("crashed.db"));
        bankfixture::writeBank(elsewhere, bank, bankfixture::standardTable);
        {
            // A change half-way through, with a cache so small that changed pages already reach the file: the
            // files as a crash at this moment leaves them.
            bankfixture::RawDb raw(elsewhere, bankfixture::RawDb::Open::ExistingOnly);
            raw.exec(QStringLiteral("PRAGMA cache_size = 2"));
            raw.exec(QStringLiteral("BEGIN"));
            raw.exec(QStringLiteral("UPDATE questions SET completed = 1"));
            QVERIFY(QDir().mkpath(_app->path()));
            QVERIFY(QFile::copy(elsewhere, workingCopy()));
            QVERIFY(QFile::copy(elsewhere + QStringLiteral("-journal"), workingCopy() + QStringLiteral("-journal")));
            raw.exec(QStringLiteral("ROLLBACK"));
        }
        QVERIFY(bankfixture::readFile(workingCopy()) != bankfixture::readFile(elsewhere));

        // The first listing finds the bank as it was before the change, and the journal gone.
        QCOMPARE(awaitTask(DbHelper::getQuestions()).size(), 2000);
        QCOMPARE(filesBesideTheWorkingCopy(), QStringList{QStringLiteral("triviaqa3.db")});
    }

    void markedQuestionsStayOutOfTheListings()
    {
        useSeed(searchBank());
        awaitTask(DbHelper::getQuestions());
        awaitTask(DbHelper::markAsCompleted(2));

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{1, 3, 4, 5, 6, 8, 9}));
        QCOMPARE(sorted(idsOf(awaitTask(DbHelper::getRandomizedQuestions()))), (QList<qint64>{1, 3, 4, 5, 6, 8, 9}));
        // In the file itself, as a later run will find it.
        bankfixture::RawDb raw(workingCopy());
        QCOMPARE(raw.column(QStringLiteral("SELECT completed FROM questions WHERE id = 2")),
                 QStringList{QStringLiteral("1")});
    }

    void markingAnUnknownOrCompletedIdChangesNothing()
    {
        useSeed(searchBank());
        awaitTask(DbHelper::getQuestions());
        const QString everything = QStringLiteral("SELECT id || ':' || completed FROM questions ORDER BY id");
        const QStringList before = bankfixture::RawDb(workingCopy()).column(everything);

        awaitTask(DbHelper::markAsCompleted(999));
        awaitTask(DbHelper::markAsCompleted(7));
        QCOMPARE(bankfixture::RawDb(workingCopy()).column(everything), before);
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{1, 2, 3, 4, 5, 6, 8, 9}));
    }

    void listingTwiceGivesTheSameRowsInTheSameOrder()
    {
        QList<bankfixture::BankRow> bank;
        for (qint64 id = 1; id <= 40; ++id)
            bank.append({id * 3, QStringLiteral("Question %1?").arg(id), QString::number(id)});
        useSeed(bank);
        const QList<qint64> first = idsOf(awaitTask(DbHelper::getQuestions()));
        QCOMPARE(first.size(), 40);
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), first);
    }

    void shufflingGivesTheSameSetInNewOrders()
    {
        QList<bankfixture::BankRow> bank;
        for (qint64 id = 1; id <= 40; ++id)
            bank.append({id, QStringLiteral("Question %1?").arg(id), QString::number(id)});
        useSeed(bank);
        const QList<qint64> listed = idsOf(awaitTask(DbHelper::getQuestions()));
        QSet<QList<qint64>> orders;
        for (int i = 0; i < 5; ++i) {
            const QList<qint64> shuffled = idsOf(awaitTask(DbHelper::getRandomizedQuestions()));
            QCOMPARE(sorted(shuffled), listed);
            orders.insert(shuffled);
        }
        // 40 rows in the same order five times over would be a one in 40! chance each time.
        QVERIFY(orders.size() > 1);
    }

    void noSupportDirectoryFailsWithoutACopy()
    {
        platform::setAppSupportLookup([] { return QString(); });
        useSeed(searchBank());
        QVERIFY_THROWS_EXCEPTION(platform::PlatformError, awaitTask(DbHelper::getQuestions()));
        QVERIFY_THROWS_EXCEPTION(platform::PlatformError, awaitTask(DbHelper::searchQuestions(QStringLiteral("a"))));
        QVERIFY(_console->lines().isEmpty());
    }

    void copyThatFailsHalfWayLeavesNothingBehind()
    {
#ifndef Q_OS_LINUX
        QSKIP("needs a file size limit to make the write fail part of the way");
#else
        // A seed big enough that the write cannot finish under the limit below.
        QList<bankfixture::BankRow> bank;
        for (qint64 id = 1; id <= 3000; ++id)
            bank.append({id, QStringLiteral("Question number %1, padded to a realistic length of text?").arg(id),
                         QStringLiteral("Answer %1").arg(id)});
        useSeed(bank);
        QVERIFY(QFileInfo(seedPath()).size() > 128 * 1024);
        QVERIFY(QDir().mkpath(_app->path()));

        // Writes past 64 KiB now fail as on a full disk.
        rlimit old{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old;
        limited.rlim_cur = 64 * 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
        std::exception_ptr failure;
        try {
            awaitTask(DbHelper::copyDatabase());
        } catch (...) {
            failure = std::current_exception();
        }
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!failure); // the copy reports, then completes

        QCOMPARE(_console->lines().size(), 1);
        QVERIFY2(_console->lines().at(0).startsWith(QStringLiteral("Error copying database: ")),
                 qPrintable(_console->lines().at(0)));
        QVERIFY2(filesBesideTheWorkingCopy().isEmpty(), qPrintable(filesBesideTheWorkingCopy().join(u' ')));

        // With room again, the next listing copies the whole seed.
        QCOMPARE(awaitTask(DbHelper::getQuestions()).size(), 3000);
        QCOMPARE(bankfixture::readFile(workingCopy()), bankfixture::readFile(seedPath()));
#endif
    }
};

BRAINVALE_TEST_GUILESS_MAIN(TestDbHelper)
#include "test_db_helper.moc"
