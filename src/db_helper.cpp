#include "db_helper.h"

#include "platform/app_support_dir.h"
#include "platform/assets.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/sqlite/edition_upgrade.h"
#include "platform/sqlite/seed_install.h"
#include "platform/storage_health.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace sql = platform::sqlite;

namespace {

const QString databaseFileName = QStringLiteral("triviaqa3.db");
const QString seedAssetKey = QStringLiteral("assets/triviaqa3.db");

// Tells a working copy that holds the question bank from a leftover that cannot be one. SQLite's own list
// of tables and views, compared as SQLite compares names (ASCII letters in either case).
const QString bankProbe =
    QStringLiteral("SELECT 1 FROM pragma_table_list WHERE schema = 'main' AND name = 'questions' COLLATE NOCASE");

// The copy of the seed that failed last, by path, until one succeeds. No connection is opened on what stands
// at such a path (nothing, or a file that is no bank): an open would create an empty file there and keep it for
// the whole run, and the next listing could never try the copy again.
QHash<QString, QString> &copyFailures()
{
    static QHash<QString, QString> failures; // UI thread only
    return failures;
}

void copyFailed(const QString &path, const QString &why)
{
    copyFailures().insert(path, why);
    platform::StorageHealth::instance().report(platform::StorageHealth::Problem::QuestionsNotSetUp, why);
}

void bankStands(const QString &path)
{
    if (copyFailures().remove(path))
        platform::StorageHealth::instance().resolve(platform::StorageHealth::Problem::QuestionsNotSetUp);
}

enum class OnFailure
{
    WriteConsoleLine, // the copy of the first listing says what went wrong
    StayQuiet,        // the open of any operation goes on; its statement then tells
};

// Puts the seed in place when no usable working copy stands at path.
QCoro::Task<void> prepareWorkingCopy(QString path, OnFailure onFailure)
{
    if (co_await platform::files::exists(path)) {
        // The file this run has open is the working copy: it stays as it is.
        if (sql::isOpen(path))
            co_return;
        // Before the first open, a file that holds the table "questions" (the player's progress) is never
        // touched, nor one that cannot be read just now. Only an empty file (left by an open that came before
        // any copy, in an earlier run) or a file that is no question bank at all gives way to the seed;
        // the latter is kept aside under a new name.
        const sql::FileState state = co_await sql::inspect(path, bankProbe);
        if (state != sql::FileState::Empty && state != sql::FileState::Unusable) {
            bankStands(path);
            co_return;
        }
    }
    try {
        const QByteArray seed = co_await platform::assets::load(seedAssetKey);
        co_await platform::files::createDirectories(QFileInfo(path).path());
        // Written beside the path, synced and renamed into place: a full disk or a crash half-way never
        // leaves part of the seed standing as the working copy.
        const sql::InstallOutcome outcome = co_await sql::installFile(path, seed, bankProbe);
        if (!outcome.keptAsideAs.isEmpty())
            platform::console::writeLine(QStringLiteral("Kept an unusable question bank aside as ") +
                                         outcome.keptAsideAs);
        bankStands(path);
    } catch (...) {
        const QString why = platform::describeException(std::current_exception());
        copyFailed(path, why);
        if (onFailure == OnFailure::WriteConsoleLine)
            platform::console::writeLine(QStringLiteral("Error copying database: ") + why);
    }
}

// Brings a working copy of the game's own bank up to the edition that this build ships, with "newer" the
// shipped seed. A row is taken over only where the copy still holds, under that id, exactly what some edition
// of the game shipped there (the seed's table "earlier_rows" keeps what earlier editions shipped and this one
// changed or gave up): its "completed" flag stays. A row that holds anything else (a player's correction, or a
// row a player added) is left as it is, and so is a row the new edition gave up. A new question comes in open
// under its id, unless a row of the player's own stands there; then it does not come in. A bank of another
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
                    "WHERE NOT EXISTS (SELECT 1 FROM main.questions AS m WHERE m.id = s.id)"),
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

// Before the first open of a run. A failure leaves the working copy as it was; the game plays on with it and
// tries again in the next run. The whole seed is read only when an upgrade is due: the two editions come from
// the files' headers, and an unmarked bank is first asked whether it is the first edition.
QCoro::Task<void> upgradeWorkingCopy(QString path)
{
    const sql::Edition edition = co_await sql::readEdition(path);
    if (edition.lineage == 0 && edition.version != 0)
        co_return; // marked, but not as ours
    sql::Edition offered;
    try {
        offered = sql::editionInHeader(co_await platform::assets::loadStart(seedAssetKey, sql::editionHeaderSize));
    } catch (...) {
        co_return; // a missing seed is the copy's to report
    }
    if (offered.lineage == 0)
        co_return;
    if (edition.lineage != 0 ? !sql::isOlderEdition(edition, offered)
                             : !co_await sql::recognizesUnmarked(path, bankUpgrade))
        co_return;
    QByteArray seed;
    try {
        seed = co_await platform::assets::load(seedAssetKey);
    } catch (...) {
        co_return; // a missing seed is the copy's to report
    }
    try {
        co_await sql::upgradeFrom(path, seed, bankUpgrade);
    } catch (...) {
        platform::console::writeLine(QStringLiteral("Error updating the question bank: ") +
                                     platform::describeException(std::current_exception()));
    }
}

} // namespace

QCoro::Task<QString> DbHelper::getDatabasePath()
{
    const QString directory = co_await platform::appSupportDirectory();
    co_return QDir::toNativeSeparators(QDir(directory).filePath(databaseFileName));
}

QCoro::Task<void> DbHelper::copyDatabase()
{
    const QString path = co_await getDatabasePath();
    co_await prepareWorkingCopy(path, OnFailure::WriteConsoleLine);
}

namespace {
// The working copy this run has open, and the data folder's lookup it was found under.
struct OpenedCopy
{
    QString path;
    quint64 lookup = 0;
};

OpenedCopy &openedCopy()
{
    static OpenedCopy copy; // UI thread only
    return copy;
}

// The path of the working copy while this run has it open under the lookup in force. An operation then goes
// straight to its connection: the trips to the file queue that find the folder and look at the file before
// the first open would only find it open again, and the first listing would wait for the UI thread between
// them instead of reading while the screen is built.
std::optional<QString> openedPath()
{
    const OpenedCopy &copy = openedCopy();
    if (copy.path.isEmpty() || copy.lookup != platform::appSupportLookupChanges() || !sql::isOpen(copy.path))
        return std::nullopt;
    return copy.path;
}

// The connection, for an operation whose own copy step has or has not just run.
QCoro::Task<sql::Connection *> openConnection(bool copiedJustNow)
{
    sql::initializeDesktop();
    sql::useNativeImplementation();
    if (const std::optional<QString> opened = openedPath())
        co_return co_await sql::open(*opened);
    const quint64 lookup = platform::appSupportLookupChanges();
    const QString path = co_await DbHelper::getDatabasePath();
    // A search or a shuffle can come before the first listing has copied the seed; the open would then
    // create an empty file that the copy would take for a working copy. So before the first open of a run
    // the seed is put in place here too, unless the listing's own copy step has just looked. Its failures are
    // not this step's to report: the copy of the listing reports them, and the statement that follows fails
    // on its own. The same moment brings a copy from an earlier edition of the game's bank up to the shipped
    // one.
    if (!sql::isOpen(path)) {
        if (!copiedJustNow) {
            try {
                co_await prepareWorkingCopy(path, OnFailure::StayQuiet);
            } catch (...) {
            }
        }
        const QString copyFailure = copyFailures().value(path);
        if (!copyFailure.isEmpty())
            throw platform::PlatformError(QStringLiteral("No question bank is in place: ") + copyFailure);
        co_await upgradeWorkingCopy(path);
    }
    sql::Connection *connection = co_await sql::open(path);
    openedCopy() = {path, lookup};
    co_return connection;
}
} // namespace

QCoro::Task<sql::Connection *> DbHelper::openDatabaseFromAssets()
{
    return openConnection(false);
}

QCoro::Task<void> DbHelper::openAhead()
{
    try {
        co_await openConnection(false);
    } catch (...) {
    }
}

QCoro::Task<QuestionList> DbHelper::getQuestions()
{
    if (!openedPath())
        co_await copyDatabase();
    sql::Connection *db = co_await openConnection(true);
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
