#include "db_helper.h"

#include "platform/app_support_dir.h"
#include "platform/assets.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/sqlite/working_copy.h"
#include "platform/storage_health.h"

#include <QDir>

namespace sql = platform::sqlite;

namespace {

const QString databaseFileName = QStringLiteral("triviaqa3.db");
const QString seedAssetKey = QStringLiteral("assets/triviaqa3.db");

// Tells a working copy that holds the question bank from a leftover that cannot be one. SQLite's own list
// of tables and views, compared as SQLite compares names (ASCII letters in either case).
const QString bankProbe =
    QStringLiteral("SELECT 1 FROM pragma_table_list WHERE schema = 'main' AND name = 'questions' COLLATE NOCASE");

// Brings a working copy of the game's own bank up to the edition that this build ships, with "newer" the
// shipped seed. A row is taken over only where the copy still holds, under that id, exactly what some edition
// of the game shipped there (the seed's table "earlier_rows" keeps what earlier editions shipped and this one
// changed or gave up): its "completed" flag stays. A row that holds anything else (a player's correction, or a
// row a player added) is left as it is, and so is a row the new edition gave up. A new question comes in open
// under its id, unless a row of the player's own stands there, or the copy's own edition shipped that id
// already (the player's copy lost the row: it stays lost); then it does not come in. A bank of another
// family (one a player built) is never touched; the access layer tells the family by the file's
// application_id, which only the shipped build sets. Before anything is written the copy is kept beside it as
// "triviaqa3.db.before-edition-N".
//
// The first edition (2,100 questions) shipped without that mark. It is recognised by its rows: their number
// and sums that tie every id to the length of its question and answer. A copy of it to which a player added
// or changed rows is not recognised, and stays as it is. Its ids run from 1 to 2100, so the largest id (read
// through the primary key) turns any other bank away before a scan of all its rows.
const sql::Upgrade bankUpgrade = {
    {QStringLiteral("INSERT INTO main.questions (id, question, answer, completed, category) "
                    "SELECT s.id, s.question, s.answer, 0, s.category FROM newer.questions AS s "
                    "WHERE NOT EXISTS (SELECT 1 FROM main.questions AS m WHERE m.id = s.id) AND NOT EXISTS (SELECT 1 "
                    "FROM newer.first_shipped AS f WHERE f.id = s.id AND f.edition <= %1)"),
     QStringLiteral("UPDATE main.questions AS m SET question = s.question, answer = s.answer, category = s.category "
                    "FROM newer.questions AS s WHERE s.id = m.id AND (m.question IS NOT s.question "
                    "OR m.answer IS NOT s.answer OR m.category IS NOT s.category) AND EXISTS (SELECT 1 FROM "
                    "newer.earlier_rows AS e WHERE e.id = m.id AND e.question IS m.question AND e.answer IS m.answer "
                    "AND e.category IS m.category)")},
    {QStringLiteral("SELECT 1 WHERE (SELECT max(id) FROM main.questions) = 2100"),
     QStringLiteral("SELECT 1 FROM (SELECT count(*) AS n, sum(id) AS ids, sum(id * length(question)) AS q, "
                    "sum(id * length(answer)) AS a FROM main.questions) "
                    "WHERE n = 2100 AND ids = 2206050 AND q = 147396170 AND a = 15192819")},
    QStringLiteral(".before-edition-%1"),
};

// The mark of the game's own banks (SQLite's application_id, "BrVl") and the edition this build ships.
constexpr sql::Edition shippedEdition{0x4272566C, BRAINVALE_BANK_EDITION};

sql::WorkingCopyRules bankRules()
{
    return {platform::appSupportDirectoryJob(),
            databaseFileName,
            platform::assets::readerFor(seedAssetKey),
            bankProbe,
            shippedEdition,
            bankUpgrade};
}

// What the steps found goes to the console and, for a bank that cannot be set up, to the window.
void report(const sql::WorkingCopy &copy)
{
    using platform::StorageHealth;
    if (copy.seedFailure) {
        platform::console::writeLine(QStringLiteral("Error copying database: ") +
                                     platform::describeException(copy.seedFailure));
        StorageHealth::instance().report(StorageHealth::Problem::QuestionsNotSetUp,
                                         platform::reasonOfException(copy.seedFailure));
    } else if (copy.bankStands) {
        StorageHealth::instance().resolve(StorageHealth::Problem::QuestionsNotSetUp);
    }
    if (!copy.keptAsideAs.isEmpty()) {
        platform::console::writeLine(QStringLiteral("Kept an unusable question bank aside as ") + copy.keptAsideAs);
        StorageHealth::instance().report(StorageHealth::Problem::QuestionsReplaced, copy.keptAsideBecause);
    }
    if (copy.upgradeFailure)
        platform::console::writeLine(QStringLiteral("Error updating the question bank: ") +
                                     platform::describeException(copy.upgradeFailure));
}

QCoro::Task<sql::Connection *> openWith(sql::SeedStep seed)
{
    sql::initializeDesktop();
    sql::useNativeImplementation();
    const sql::WorkingCopy copy = co_await sql::prepareWorkingCopy(bankRules(), seed, sql::OpenStep::Open);
    report(copy);
    if (copy.openFailure)
        std::rethrow_exception(copy.openFailure);
    co_return copy.connection;
}

} // namespace

QCoro::Task<QString> DbHelper::getDatabasePath()
{
    const QString directory = co_await platform::appSupportDirectory();
    co_return QDir::toNativeSeparators(QDir(directory).filePath(databaseFileName));
}

QCoro::Task<void> DbHelper::copyDatabase()
{
    report(co_await sql::prepareWorkingCopy(bankRules(), sql::SeedStep::Install, sql::OpenStep::None));
}

QCoro::Task<sql::Connection *> DbHelper::openDatabaseFromAssets()
{
    return openWith(sql::SeedStep::Skip);
}

QCoro::Task<void> DbHelper::openAhead()
{
    try {
        sql::initializeDesktop();
        report(co_await sql::prepareWorkingCopy(bankRules(), sql::SeedStep::Skip, sql::OpenStep::IfReady));
    } catch (...) {
    }
}

// The copy step and the open in one trip to the worker.
QCoro::Task<QuestionList> DbHelper::getQuestions()
{
    sql::Connection *db = co_await openWith(sql::SeedStep::Install);
    co_return co_await db->select(QStringLiteral("SELECT * FROM questions WHERE completed = 0"));
}

QCoro::Task<QuestionList> DbHelper::getRandomizedQuestions()
{
    sql::Connection *db = co_await openDatabaseFromAssets();
    co_return co_await db->select(QStringLiteral("SELECT * FROM questions WHERE completed = 0 ORDER BY RANDOM()"));
}

namespace {
QCoro::Task<QuestionList> searchWith(sql::SqlArguments arguments)
{
    sql::Connection *db = co_await DbHelper::openDatabaseFromAssets();
    co_return co_await db->select(QStringLiteral("SELECT * FROM questions WHERE question LIKE ?"), arguments);
}
} // namespace

QCoro::Task<QuestionList> DbHelper::searchQuestions(const QString &searchText)
{
    // The pattern is made here, before anything waits, so the caller's text need not outlive the call.
    sql::SqlArguments arguments{sql::SqlValue(QString(u'%' + searchText + u'%'))};
    return searchWith(std::move(arguments));
}

QCoro::Task<void> DbHelper::markAsCompleted(qint64 id)
{
    const sql::SqlArguments arguments{sql::SqlValue(qint64(1)), sql::SqlValue(id)};
    sql::Connection *db = co_await openDatabaseFromAssets();
    co_await db->update(QStringLiteral("UPDATE questions SET completed = ? WHERE id = ?"), arguments);
}
