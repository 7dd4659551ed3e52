// Bringing a player's copy of the game's bank up to the edition a new build ships: new questions in, changed
// texts taken over where the copy still holds what the game shipped, progress and the player's own rows and
// corrections kept, a copy of the old file kept beside it; and every bank that is not an older copy of the
// game's own left exactly as it was.

#include "db_helper.h"
#include "platform/assets.h"
#include "platform/file_system.h"
#include "platform/process_end.h"
#include "platform/sqlite/connection_registry.h"
#include "platform/sqlite/edition_upgrade.h"
#include "platform/sqlite/statement_trace.h"
#include "support/bank_fixture.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <optional>

using testsupport::awaitTask;

namespace {

// The lineage mark of the game's own banks, as bank_builder --shipped writes it.
constexpr qint32 shipped = 0x4272566C;

struct Mark
{
    qint32 lineage = 0;
    qint32 version = 0;
};

struct Line
{
    qint64 id;
    QString question;
    QString answer;
    int completed = 0;
    QString category = QStringLiteral("Science");
};

QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

enum class Completed
{
    Written,
    Left, // a table without the column
};

void insertLines(bankfixture::RawDb &db, const QString &table, const QList<Line> &lines, Completed completed)
{
    const bool withCompleted = completed == Completed::Written;
    for (const Line &line : lines) {
        const QString category = line.category.isNull() ? QStringLiteral("NULL") : quoted(line.category);
        db.exec(QStringLiteral("INSERT INTO %1 (id, question, answer, category%2) VALUES (%3, %4, %5, %6%7)")
                    .arg(table, withCompleted ? QStringLiteral(", completed") : QString())
                    .arg(line.id)
                    .arg(quoted(line.question), quoted(line.answer), category,
                         withCompleted ? QStringLiteral(", %1").arg(line.completed) : QString()));
    }
}

// A bank in the shipped layout with the given mark in its header.
void writeBank(const QString &path, const QList<Line> &lines, const Mark &mark, const QString &extraSql = {})
{
    bankfixture::RawDb db(path);
    db.exec(bankfixture::standardTable);
    db.exec(QStringLiteral("BEGIN"));
    insertLines(db, QStringLiteral("questions"), lines, Completed::Written);
    db.exec(QStringLiteral("COMMIT"));
    db.exec(QStringLiteral("PRAGMA application_id = %1").arg(mark.lineage));
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(mark.version));
    if (!extraSql.isEmpty())
        db.exec(extraSql);
}

// A seed as the shipped build makes it: the bank, the rows earlier editions shipped that it changed or gave
// up, and the ids the first edition shipped (the older edition's, unless given).
void writeSeed(const QString &path, const QList<Line> &lines, const Mark &mark, const QList<Line> &earlier,
               std::optional<QList<qint64>> shippedByTheFirstEdition = std::nullopt)
{
    writeBank(path, lines, mark);
    bankfixture::RawDb db(path);
    db.exec(QStringLiteral("CREATE TABLE earlier_rows (id INTEGER NOT NULL, question TEXT NOT NULL, answer TEXT NOT "
                           "NULL, category TEXT)"));
    insertLines(db, QStringLiteral("earlier_rows"), earlier, Completed::Left);
    db.exec(QStringLiteral("CREATE TABLE first_shipped (id INTEGER PRIMARY KEY, edition INTEGER NOT NULL)"));
    for (qint64 id : shippedByTheFirstEdition.value_or(QList<qint64>{1, 2, 3, 4, 7}))
        db.exec(QStringLiteral("INSERT INTO first_shipped VALUES (%1, 1)").arg(id));
}

// The edition a bank file's bytes name: SQLite's header keeps user_version at offset 60, big-endian.
int editionIn(const QByteArray &bank)
{
    quint32 value = 0;
    for (qsizetype i = 60; i < 64 && i < bank.size(); ++i)
        value = (value << 8) | quint8(bank.at(i));
    return int(value);
}

// The edition of the seed built into the game.
int builtInEdition()
{
    QFile seed(QStringLiteral(":/assets/triviaqa3.db"));
    return seed.open(QIODevice::ReadOnly) ? editionIn(seed.read(100)) : 0;
}

// Everything a player could lose: every row in id order, and the mark.
QStringList contentOf(const QString &path)
{
    bankfixture::RawDb db(path, bankfixture::RawDb::Open::ExistingOnly);
    QStringList content = db.column(QStringLiteral("SELECT id || '|' || question || '|' || answer || '|' || "
                                                   "completed || '|' || coalesce(category, '-') FROM questions "
                                                   "ORDER BY id"));
    content << db.column(QStringLiteral("SELECT 'mark ' || a.application_id || ' ' || v.user_version FROM "
                                        "pragma_application_id AS a, pragma_user_version AS v"));
    return content;
}

QString markOf(const Mark &mark)
{
    return QStringLiteral("mark %1 %2").arg(mark.lineage).arg(mark.version);
}

QList<qint64> idsOf(const QuestionList &list)
{
    QList<qint64> ids;
    for (qsizetype i = 0; i < list.size(); ++i)
        ids << list.at(i).integer(u"id").value_or(-1);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The copy a player has of the older edition: two questions done, one of them reworded since; one corrected
// since; one retired since; one the player corrected by hand; a row the player added under an id the newer
// edition uses, and one under an id of their own.
const QList<Line> olderEdition = {
    {1, QStringLiteral("What does HTML stand for? (four words)"), QStringLiteral("HyperText Markup Language"), 1},
    {2, QStringLiteral("What is the chemical symbol for gold?"), QStringLiteral("Au"), 1},
    {3, QStringLiteral("What is 3/4 as a decimal?"), QStringLiteral(".75")},
    {4, QStringLiteral("Which question was retired?"), QStringLiteral("This one")},
    {6, QStringLiteral("What was Grandpa's first car?"), QStringLiteral("Beetle"), 1, QStringLiteral("My Family")},
    {7, QStringLiteral("Who climbed Everest with Tenzing Norgay?"), QStringLiteral("Hillary")},
    {9001, QStringLiteral("Where was Grandma born?"), QStringLiteral("Leeds"), 0, QStringLiteral("My Family")},
};

// What the older edition shipped where the newer one differs: row 7 the player has corrected since.
const QList<Line> olderShipped = {
    olderEdition.at(0),
    olderEdition.at(2),
    olderEdition.at(3),
    {7, QStringLiteral("Who climbed Everest with Tenzing Norgay?"), QStringLiteral("Sir Edmund Hillary")},
};

// The edition the new build ships: 1, 3 and 7 corrected, 4 gone, 5 and 6 new.
const QList<Line> newerEdition = {
    {1, QStringLiteral("What does HTML stand for? (three words)"), QStringLiteral("HyperText Markup Language")},
    {2, QStringLiteral("What is the chemical symbol for gold?"), QStringLiteral("Au")},
    {3, QStringLiteral("What is 3/4 as a decimal?"), QStringLiteral("0.75"), 0, QStringLiteral("Mathematics")},
    {5, QStringLiteral("Which planet is known as the Red Planet?"), QStringLiteral("Mars"), 0, QStringLiteral("Space")},
    {6, QStringLiteral("Who wrote \"Little Women\"? (surname)"), QStringLiteral("Alcott"), 0,
     QStringLiteral("Literature")},
    {7, QStringLiteral("Who climbed Everest with Tenzing Norgay in 1953? (surname)"), QStringLiteral("Hillary")},
};

// The older copy after the upgrade.
const QStringList upgradedContent = {
    QStringLiteral("1|What does HTML stand for? (three words)|HyperText Markup Language|1|Science"),
    QStringLiteral("2|What is the chemical symbol for gold?|Au|1|Science"),
    QStringLiteral("3|What is 3/4 as a decimal?|0.75|0|Mathematics"),
    QStringLiteral("4|Which question was retired?|This one|0|Science"),
    QStringLiteral("5|Which planet is known as the Red Planet?|Mars|0|Space"),
    QStringLiteral("6|What was Grandpa's first car?|Beetle|1|My Family"),
    QStringLiteral("7|Who climbed Everest with Tenzing Norgay?|Hillary|0|Science"),
    QStringLiteral("9001|Where was Grandma born?|Leeds|0|My Family"),
    markOf({shipped, 2}),
};

// A bank that has the rows of the first edition's fingerprint (2,100 rows, ids 1 to 2100, and the sums that
// tie each id to the length of its question and answer), without the first edition's texts.
QList<bankfixture::BankRow> firstEditionLookalike()
{
    constexpr qint64 rows = 2100;
    const auto lengths = [](qint64 weightedSum) {
        const qint64 idSum = rows * (rows + 1) / 2;
        QList<qint64> length(rows + 1, weightedSum / idSum);
        qint64 rest = weightedSum - length[1] * idSum;
        for (qint64 id = rows; id >= 1 && rest > 0; --id) {
            if (rest >= id) {
                ++length[id];
                rest -= id;
            }
        }
        return length;
    };
    const QList<qint64> questionLengths = lengths(147396170);
    const QList<qint64> answerLengths = lengths(15192819);
    QList<bankfixture::BankRow> bank;
    for (qint64 id = 1; id <= rows; ++id)
        bank.append({id, QString(questionLengths[id], u'q'), QString(answerLengths[id], u'a'), id % 2});
    return bank;
}

// The newer edition for the crash test: enough new rows that the upgrade, slowed by a trigger, is still
// running when the test kills it.
QList<Line> bigNewerEdition()
{
    QList<Line> lines = newerEdition;
    for (qint64 id = 100; id < 2100; ++id)
        lines.append({id, QStringLiteral("New question %1?").arg(id), QStringLiteral("%1").arg(id)});
    return lines;
}

// Every insert makes SQLite pair up every row with every other, so the upgrade takes long enough to be killed.
const QString slowInserts = QStringLiteral("CREATE TRIGGER slow AFTER INSERT ON questions BEGIN "
                                           "SELECT count(*) FROM questions AS a, questions AS b; END");

// An edition of the game's bank as it was released, from its source.
QList<Line> releasedEdition(int edition)
{
    const QByteArray source =
        bankfixture::readFile(QStringLiteral(BRAINVALE_EDITIONS_DIR "/edition-%1.tsv").arg(edition));
    QList<Line> lines;
    for (const QByteArray &line : source.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        if (fields.size() == 4)
            lines.append({fields.at(0).toLongLong(), fields.at(2), fields.at(3), 0, fields.at(1)});
    }
    return lines;
}

QString contentLine(const Line &line)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(line.id)
        .arg(line.question, line.answer)
        .arg(line.completed)
        .arg(line.category);
}

// How the child process ends at the upgrade step it was told.
constexpr int endedAtStep = 86;

// In the child process: open the game's bank in the given folder, with the seed of the given asset folder.
int runUpgradeChild(const QString &supportDir, const QString &assetDir)
{
    platform::setAppSupportLookup([supportDir] { return supportDir; });
    platform::assets::setRoot(assetDir);
    bool ok = false;
    const int step = qEnvironmentVariableIntValue("BRAINVALE_UPGRADE_CHILD_ENDS_AT", &ok);
    if (ok)
        platform::sqlite::endProcessAtUpgradeStepForTesting(platform::sqlite::UpgradeStep(step));
    awaitTask(DbHelper::getQuestions());
    return 0;
}

// The working copies the first open of a run may find.
enum class Found
{
    ShippedEdition,
    OlderEdition,
    PlayersOwnBank,
    FirstEdition,
};

} // namespace

Q_DECLARE_METATYPE(Found)
Q_DECLARE_METATYPE(platform::files::WriteStep)
Q_DECLARE_METATYPE(platform::sqlite::UpgradeStep)

class TestBankUpgrade : public QObject
{
    Q_OBJECT

private:
    std::optional<testsupport::TempAppDir> _app;
    std::optional<testsupport::ConsoleCapture> _console;
    std::optional<QTemporaryDir> _assets;

    QString workingCopy() const { return _app->filePath(QStringLiteral("triviaqa3.db")); }
    QString seedPath() const { return _assets->filePath(QStringLiteral("assets/triviaqa3.db")); }
    QString keptCopy(int edition) const { return workingCopy() + QStringLiteral(".before-edition-%1").arg(edition); }

private Q_SLOTS:
    void initTestCase() { platform::sqlite::traceStatementsForTesting(); }

    void init()
    {
        _app.emplace();
        _console.emplace();
        _assets.emplace();
        platform::assets::setRoot(_assets->path());
    }

    void cleanup()
    {
        platform::assets::setRoot(QStringLiteral(":/"));
        _assets.reset();
        _console.reset();
        _app.reset();
    }

    // Reworded and corrected rows take the new text and keep their flag; the retired row, the row the player
    // corrected and the player's own rows stay as they are, and the new question whose id a row of the
    // player's holds does not come in.
    void theUpgradeTakesOverOnlyRowsThatHoldWhatTheGameShipped()
    {
        writeBank(workingCopy(), olderEdition, {shipped, 1});
        writeSeed(seedPath(), newerEdition, {shipped, 2}, olderShipped);
        const QStringList before = contentOf(workingCopy());

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{3, 4, 5, 7, 9001}));
        QVERIFY2(_console->lines().isEmpty(), qPrintable(_console->lines().join(u'\n')));
        QCOMPARE(contentOf(workingCopy()), upgradedContent);
        QCOMPARE(contentOf(keptCopy(2)), before);
    }

    // An attempt that failed left its copy, and the old edition was played on since: the copy kept is the bank
    // as it stood just before the upgrade that succeeded, with that answer.
    void theCopyKeptIsTheBankJustBeforeTheUpgradeThatSucceeded()
    {
        writeBank(workingCopy(), olderEdition, {shipped, 1});
        writeSeed(seedPath(), newerEdition, {shipped, 2}, olderShipped);
        bankfixture::writeFile(keptCopy(2), "the copy from the first attempt");
        bankfixture::RawDb(workingCopy()).exec(QStringLiteral("UPDATE questions SET completed = 1 WHERE id = 3"));
        const QStringList before = contentOf(workingCopy());

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{4, 5, 7, 9001}));
        QCOMPARE(contentOf(keptCopy(2)), before);
    }

    // A question the player's copy no longer holds, under an id its own edition shipped, stays out: only ids
    // that edition never shipped come in. An id a later edition brought in reaches a copy of an earlier one.
    void aShippedRowMissingFromTheCopyStaysMissing()
    {
        QList<Line> copy = olderEdition;
        copy.removeIf([](const Line &line) { return line.id == 3 || line.id == 7; });
        writeBank(workingCopy(), copy, {shipped, 1});
        QList<Line> seed = newerEdition;
        seed.append({8, QStringLiteral("Which edition brought this in?"), QStringLiteral("Two")});
        writeSeed(seedPath(), seed, {shipped, 3}, olderShipped);
        bankfixture::RawDb(seedPath()).exec(QStringLiteral("INSERT INTO first_shipped VALUES (8, 2)"));

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{4, 5, 8, 9001}));
        QCOMPARE(contentOf(workingCopy()).last(), markOf({shipped, 3}));
    }

    // Nothing is written to the bank until its copy stands; the next run tries again.
    void aCopyThatCannotBeKeptStopsTheUpgrade_data()
    {
        QTest::addColumn<platform::files::WriteStep>("failing");
        QTest::newRow("no room to write") << platform::files::WriteStep::Write;
        QTest::newRow("the sync fails") << platform::files::WriteStep::SyncFile;
        QTest::newRow("the rename fails") << platform::files::WriteStep::Rename;
    }
    void aCopyThatCannotBeKeptStopsTheUpgrade()
    {
        QFETCH(platform::files::WriteStep, failing);
        writeBank(workingCopy(), olderEdition, {shipped, 1});
        writeSeed(seedPath(), newerEdition, {shipped, 2}, olderShipped);
        const QByteArray before = bankfixture::readFile(workingCopy());

        platform::files::failWriteStepForTesting(failing);
        const QList<qint64> open = idsOf(awaitTask(DbHelper::getQuestions()));
        platform::files::failWriteStepForTesting(std::nullopt);
        QCOMPARE(open, (QList<qint64>{3, 4, 7, 9001}));
        QCOMPARE(bankfixture::readFile(workingCopy()), before);
        QVERIFY(!QFileInfo::exists(keptCopy(2)));
        QCOMPARE(QDir(_app->path()).entryList(QDir::Files), QStringList{QStringLiteral("triviaqa3.db")});
        QCOMPARE(_console->lines().size(), 1);
        QVERIFY2(_console->lines().at(0).startsWith(QStringLiteral("Error updating the question bank: ")),
                 qPrintable(_console->lines().at(0)));

        awaitTask(platform::sqlite::closeInFolderForTesting(_app->path()));
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{3, 4, 5, 7, 9001}));
        QCOMPARE(contentOf(workingCopy()), upgradedContent);
        QVERIFY(QFileInfo::exists(keptCopy(2)));
    }

    // A run killed at any step of the upgrade leaves the old bank whole, or the new one, and its copy; the
    // next run finishes the upgrade and keeps the first copy.
    void killedAtAnyStepTheNextRunFinishes_data()
    {
        QTest::addColumn<platform::sqlite::UpgradeStep>("step");
        QTest::addColumn<bool>("upgraded");
        QTest::newRow("the copy kept") << platform::sqlite::UpgradeStep::CopyKept << false;
        QTest::newRow("the rows written, not committed") << platform::sqlite::UpgradeStep::RowsWritten << false;
        QTest::newRow("committed") << platform::sqlite::UpgradeStep::Committed << true;
    }
    void killedAtAnyStepTheNextRunFinishes()
    {
        QFETCH(platform::sqlite::UpgradeStep, step);
        QFETCH(bool, upgraded);
        writeBank(workingCopy(), olderEdition, {shipped, 1});
        writeSeed(seedPath(), newerEdition, {shipped, 2}, olderShipped);
        const QStringList before = contentOf(workingCopy());

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRAINVALE_UPGRADE_CHILD"), _app->path() + u'\n' + _assets->path());
        environment.insert(QStringLiteral("BRAINVALE_UPGRADE_CHILD_ENDS_AT"), QString::number(int(step)));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
        QCOMPARE(child.exitCode(), endedAtStep);

        QCOMPARE(contentOf(workingCopy()), upgraded ? upgradedContent : before);
        QCOMPARE(contentOf(keptCopy(2)), before);
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{3, 4, 5, 7, 9001}));
        QCOMPARE(contentOf(workingCopy()), upgradedContent);
        QCOMPARE(contentOf(keptCopy(2)), before);
    }

    // Killed inside the upgrade's transaction, the run leaves its journal; the next start plays it back and
    // finishes the upgrade at once, with nothing else reading the file before it.
    void aKilledUpgradeIsFinishedByTheNextStart()
    {
        writeBank(workingCopy(), olderEdition, {shipped, 1});
        writeSeed(seedPath(), newerEdition, {shipped, 2}, olderShipped);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRAINVALE_UPGRADE_CHILD"), _app->path() + u'\n' + _assets->path());
        environment.insert(QStringLiteral("BRAINVALE_UPGRADE_CHILD_ENDS_AT"),
                           QString::number(int(platform::sqlite::UpgradeStep::RowsWritten)));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
        QCOMPARE(child.exitCode(), endedAtStep);
        QVERIFY(QFileInfo::exists(workingCopy() + QStringLiteral("-journal")));

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{3, 4, 5, 7, 9001}));
        QCOMPARE(contentOf(workingCopy()), upgradedContent);
    }

    void upgradeRunsOnceBeforeTheFirstOpenOfWhicheverOperation()
    {
        writeBank(workingCopy(), olderEdition, {shipped, 1});
        writeSeed(seedPath(), newerEdition, {shipped, 2}, olderShipped);

        // A search can come first; it sees the new edition, and so does the listing after it.
        QCOMPARE(idsOf(awaitTask(DbHelper::searchQuestions(QStringLiteral("Red Planet")))), QList<qint64>{5});
        awaitTask(DbHelper::markAsCompleted(5));
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{3, 4, 7, 9001}));
        QCOMPARE(contentOf(workingCopy()).last(), markOf({shipped, 2}));
    }

    void banksThatAreNoOlderCopyOfTheGamesOwnStayAsTheyAre_data()
    {
        QTest::addColumn<int>("lineage");
        QTest::addColumn<int>("version");
        QTest::newRow("the same edition") << shipped << 2;
        QTest::newRow("a newer edition") << shipped << 3;
        QTest::newRow("a player's own bank") << 0 << 0;
        QTest::newRow("a player's own bank with an edition") << 0 << 1;
        QTest::newRow("a bank of another family") << 0x12345678 << 1;
    }

    void banksThatAreNoOlderCopyOfTheGamesOwnStayAsTheyAre()
    {
        QFETCH(int, lineage);
        QFETCH(int, version);
        writeBank(workingCopy(), olderEdition, {lineage, version});
        writeSeed(seedPath(), newerEdition, {shipped, 2}, olderShipped);
        const QByteArray before = bankfixture::readFile(workingCopy());

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{3, 4, 7, 9001}));
        QCOMPARE(bankfixture::readFile(workingCopy()), before);
        QVERIFY2(_console->lines().isEmpty(), qPrintable(_console->lines().join(u'\n')));
    }

    void anUnmarkedBankOfAnotherShapeIsLeftQuietly()
    {
        bankfixture::RawDb(workingCopy()).exec(QStringLiteral("CREATE TABLE questions (id INTEGER PRIMARY KEY)"));
        writeSeed(seedPath(), newerEdition, {shipped, 2}, olderShipped);
        const QByteArray before = bankfixture::readFile(workingCopy());
        QVERIFY(testsupport::failureOf<platform::sqlite::DatabaseError>(DbHelper::getQuestions()));
        QCOMPARE(bankfixture::readFile(workingCopy()), before);
        QVERIFY2(_console->lines().isEmpty(), qPrintable(_console->lines().join(u'\n')));
    }

    void aSeedWithoutTheMarkUpgradesNothing()
    {
        writeBank(workingCopy(), olderEdition, {0, 0});
        writeSeed(seedPath(), newerEdition, {0, 2}, olderShipped);
        const QByteArray before = bankfixture::readFile(workingCopy());
        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{3, 4, 7, 9001}));
        QCOMPARE(bankfixture::readFile(workingCopy()), before);
    }

    void aFailureHalfWayLeavesTheOldCopyAsItWas()
    {
        // The new questions go in first; then the rewording of question 3 fails. Nothing of it may stay.
        writeBank(workingCopy(), olderEdition, {shipped, 1},
                  QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON questions WHEN OLD.id = 3 "
                                 "BEGIN SELECT RAISE(ABORT, 'the disk gave up'); END"));
        writeSeed(seedPath(), newerEdition, {shipped, 2}, olderShipped);
        const QStringList before = contentOf(workingCopy());

        QCOMPARE(idsOf(awaitTask(DbHelper::getQuestions())), (QList<qint64>{3, 4, 7, 9001}));
        QCOMPARE(contentOf(workingCopy()), before);
        QCOMPARE(_console->lines().size(), 1);
        QVERIFY2(_console->lines().at(0).startsWith(QStringLiteral("Error updating the question bank: ")),
                 qPrintable(_console->lines().at(0)));
        QVERIFY2(_console->lines().at(0).contains(QStringLiteral("the disk gave up")),
                 qPrintable(_console->lines().at(0)));
        const QStringList journals = QDir(_app->path()).entryList({QStringLiteral("*-journal")}, QDir::Files);
        QVERIFY2(journals.isEmpty(), qPrintable(journals.join(u' ')));
    }

    void killedHalfWayLeavesTheOldCopyAsItWas()
    {
        writeBank(workingCopy(), olderEdition, {shipped, 1}, slowInserts);
        writeSeed(seedPath(), bigNewerEdition(), {shipped, 2}, olderShipped);
        const QStringList before = contentOf(workingCopy());

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRAINVALE_UPGRADE_CHILD"), _app->path() + u'\n' + _assets->path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // The journal stands beside the bank from the first write of the transaction until its end.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(workingCopy() + QStringLiteral("-journal")), 60000);
        child.kill();
        QVERIFY(child.waitForFinished());
        QVERIFY2(QFileInfo::exists(workingCopy() + QStringLiteral("-journal")), "killed inside the transaction");

        // The next open plays the journal back: the copy is the old one, whole.
        QCOMPARE(contentOf(workingCopy()), before);
        bankfixture::RawDb(workingCopy()).exec(QStringLiteral("DROP TRIGGER slow"));
        QCOMPARE(awaitTask(DbHelper::getQuestions()).size(), 2 + 2000 + 2 + 1);
        QCOMPARE(contentOf(workingCopy()).last(), markOf({shipped, 2}));
    }

    void theUnmarkedFirstEditionIsRecognisedByItsRows()
    {
        bankfixture::writeBank(workingCopy(), firstEditionLookalike(), bankfixture::standardTable);
        const bankfixture::BankRow first = firstEditionLookalike().at(0);
        const QList<Line> seed = {{1, QStringLiteral("Corrected?"), QStringLiteral("Yes")},
                                  {2101, QStringLiteral("New?"), QStringLiteral("Yes")}};
        writeSeed(seedPath(), seed, {shipped, 2}, {{1, first.question.toString(), first.answer.toString(), 0, {}}});

        const QuestionList open = awaitTask(DbHelper::getQuestions());
        QCOMPARE(open.size(), 1050 + 1); // the even ids were open, and 2101 is new
        QVERIFY2(_console->lines().isEmpty(), qPrintable(_console->lines().join(u'\n')));
        bankfixture::RawDb db(workingCopy());
        QCOMPARE(db.column(QStringLiteral("SELECT question || ' ' || completed FROM questions WHERE id IN (1, 2101) "
                                          "ORDER BY id")),
                 (QStringList{QStringLiteral("Corrected? 1"), QStringLiteral("New? 0")}));
        QCOMPARE(contentOf(workingCopy()).last(), markOf({shipped, 2}));
    }

    void anUnmarkedBankThatDiffersFromTheFirstEditionStaysAsItIs()
    {
        QList<bankfixture::BankRow> rows = firstEditionLookalike();
        rows.append({9001, QStringLiteral("Where was Grandma born?"), QStringLiteral("Leeds")});
        bankfixture::writeBank(workingCopy(), rows, bankfixture::standardTable);
        writeSeed(seedPath(), {{2101, QStringLiteral("New?"), QStringLiteral("Yes")}}, {shipped, 2}, {});
        const QByteArray before = bankfixture::readFile(workingCopy());

        QCOMPARE(awaitTask(DbHelper::getQuestions()).size(), 1050 + 1);
        QCOMPARE(bankfixture::readFile(workingCopy()), before);
    }

    // The first open of a run reads the two editions from the files' headers and the largest id through the
    // primary key; the seed is attached, and a bank's rows are summed, only where an upgrade may be due.
    void theFirstOpenReadsTheSeedOnlyWhenAnUpgradeIsDue_data()
    {
        QTest::addColumn<Found>("found");
        QTest::addColumn<bool>("largestIdRead");
        QTest::addColumn<bool>("rowsSummed");
        QTest::addColumn<bool>("seedAttached");
        QTest::newRow("a copy of the shipped edition") << Found::ShippedEdition << false << false << false;
        QTest::newRow("an older edition") << Found::OlderEdition << false << false << true;
        QTest::newRow("a player's own bank without a mark") << Found::PlayersOwnBank << true << false << false;
        QTest::newRow("the unmarked first edition") << Found::FirstEdition << true << true << true;
    }
    void theFirstOpenReadsTheSeedOnlyWhenAnUpgradeIsDue()
    {
        QFETCH(Found, found);
        QFETCH(bool, largestIdRead);
        QFETCH(bool, rowsSummed);
        QFETCH(bool, seedAttached);
        // The edition this build ships, as its own seed names it: the game knows it without reading the seed.
        const int shippedEdition = builtInEdition();
        writeSeed(seedPath(), newerEdition, {shipped, shippedEdition}, olderShipped);
        const int readsBefore = platform::assets::readsForTesting();
        if (found == Found::ShippedEdition || found == Found::OlderEdition) {
            writeBank(workingCopy(), olderEdition,
                      {shipped, found == Found::ShippedEdition ? shippedEdition : shippedEdition - 1});
        } else if (found == Found::PlayersOwnBank) {
            QList<bankfixture::BankRow> rows;
            for (qint64 id = 1; id <= 3000; ++id)
                rows.append({id, QStringLiteral("Question %1?").arg(id), QStringLiteral("%1").arg(id)});
            bankfixture::writeBank(workingCopy(), rows, bankfixture::standardTable);
        } else {
            bankfixture::writeBank(workingCopy(), firstEditionLookalike(), bankfixture::standardTable);
        }
        platform::sqlite::takeTracedStatementsForTesting();

        awaitTask(DbHelper::getQuestions());
        const QString statements = platform::sqlite::takeTracedStatementsForTesting().join(u'\n');
        QCOMPARE(statements.contains(QStringLiteral("max(id)")), largestIdRead);
        QCOMPARE(statements.contains(QStringLiteral("count(*)")), rowsSummed);
        QCOMPARE(statements.contains(QStringLiteral("ATTACH")), seedAttached);
        QCOMPARE(platform::assets::readsForTesting() - readsBefore, seedAttached ? 1 : 0);
    }

    // What a player's copy of every earlier edition becomes under the shipped seed: a few questions done, a
    // row added under the next free id and an answer corrected by hand (the unmarked first edition is
    // recognised only as the game wrote it, so there only the progress differs).
    void everyEarlierEditionIsBroughtUpToTheShippedOne_data()
    {
        QTest::addColumn<int>("edition");
        const int shippedEdition = builtInEdition();
        for (int edition = 1; edition < shippedEdition; ++edition)
            QTest::addRow("edition %d", edition) << edition;
    }
    void everyEarlierEditionIsBroughtUpToTheShippedOne()
    {
        QFETCH(int, edition);
        platform::assets::setRoot(QStringLiteral(":/"));
        const QString seedCopy = _assets->filePath(QStringLiteral("shipped.db"));
        bankfixture::writeFile(seedCopy, awaitTask(platform::assets::load(QStringLiteral("assets/triviaqa3.db"))));
        QHash<qint64, Line> shippedRows;
        for (const QString &row : bankfixture::RawDb(seedCopy).column(
                 QStringLiteral("SELECT id || char(9) || question || char(9) || answer || char(9) || category FROM "
                                "questions"))) {
            const QStringList fields = row.split(u'\t');
            shippedRows.insert(fields.at(0).toLongLong(),
                               {fields.at(0).toLongLong(), fields.at(1), fields.at(2), 0, fields.at(3)});
        }

        QList<Line> copy = releasedEdition(edition);
        QVERIFY(copy.size() >= 2100);
        QSet<qint64> playersOwn;
        for (qsizetype i = 0; i < copy.size(); i += 7)
            copy[i].completed = 1;
        if (edition > 1) {
            qint64 largest = 0;
            for (Line &line : copy) {
                largest = std::max(largest, line.id);
                if (playersOwn.isEmpty() && shippedRows.value(line.id).answer != line.answer &&
                    shippedRows.contains(line.id)) {
                    line.answer += QStringLiteral(" (as I spell it)");
                    playersOwn.insert(line.id);
                }
            }
            copy.append({largest + 1, QStringLiteral("Where was Grandma born?"), QStringLiteral("Leeds"), 1,
                         QStringLiteral("My Family")});
            playersOwn.insert(largest + 1);
        }
        writeBank(workingCopy(), copy, {edition == 1 ? 0 : shipped, edition == 1 ? 0 : edition});
        const QStringList before = contentOf(workingCopy());

        QMap<qint64, Line> expected;
        for (const Line &line : std::as_const(shippedRows))
            expected.insert(line.id, line);
        for (const Line &line : std::as_const(copy)) {
            if (playersOwn.contains(line.id) || !shippedRows.contains(line.id)) {
                expected.insert(line.id, line);
            } else {
                expected[line.id].completed = line.completed;
            }
        }
        QStringList expectedContent;
        for (const Line &line : std::as_const(expected))
            expectedContent << contentLine(line);
        expectedContent << contentOf(seedCopy).last();

        awaitTask(DbHelper::getQuestions());
        QVERIFY2(_console->lines().isEmpty(), qPrintable(_console->lines().join(u'\n')));
        QCOMPARE(contentOf(workingCopy()), expectedContent);
        QCOMPARE(contentOf(keptCopy(editionIn(bankfixture::readFile(seedCopy)))), before);
    }

    void theShippedSeedCarriesTheGamesMark()
    {
        platform::assets::setRoot(QStringLiteral(":/"));
        awaitTask(DbHelper::getQuestions());
        bankfixture::RawDb db(workingCopy());
        QCOMPARE(db.column(QStringLiteral("PRAGMA application_id")), QStringList{QString::number(shipped)});
        QVERIFY(db.column(QStringLiteral("PRAGMA user_version")).value(0).toInt() >= 2);
    }
};

static int runTests(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString child = qEnvironmentVariable("BRAINVALE_UPGRADE_CHILD");
    if (!child.isEmpty())
        return runUpgradeChild(child.section(u'\n', 0, 0), child.section(u'\n', 1));
    TestBankUpgrade test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

int main(int argc, char **argv)
{
    return platform::finishProcess(runTests(argc, argv));
}
#include "test_bank_upgrade.moc"
