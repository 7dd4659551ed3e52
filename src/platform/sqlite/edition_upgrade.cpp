#include "platform/sqlite/edition_upgrade_p.h"

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/sqlite/connection_registry_p.h"
#include "platform/sqlite/database_error.h"
#include "platform/sqlite/short_connection_p.h"
#include "platform/sqlite/statement_p.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>

namespace platform::sqlite {

using detail::ShortConnection;

namespace {

std::atomic<int> endingStep{-1};

void reached(UpgradeStep step)
{
    if (endingStep.load(std::memory_order_relaxed) == int(step))
        std::_Exit(86);
}

// The schema and pragma names are fixed words of ours, never text from outside.
qint32 pragmaValue(sqlite3 *db, const QString &schema, const QString &pragma)
{
    const ResultSet rows = detail::selectNow(db, QStringLiteral("PRAGMA %1.%2").arg(schema, pragma), {});
    return rows.isEmpty() ? 0 : qint32(rows.at(0).integer(pragma).value_or(0));
}

Edition editionOf(sqlite3 *db, const QString &schema)
{
    return {pragmaValue(db, schema, QStringLiteral("application_id")),
            pragmaValue(db, schema, QStringLiteral("user_version"))};
}

void attachImage(sqlite3 *db, QByteArray &image)
{
    detail::updateNow(db, QStringLiteral("ATTACH ':memory:' AS newer"), {});
    // Read-only and not handed over: SQLite neither writes nor frees the bytes, which outlive the connection.
    const int rc = sqlite3_deserialize(db, "newer", reinterpret_cast<unsigned char *>(image.data()), image.size(),
                                       image.size(), SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK)
        detail::fail(db, rc, QStringLiteral("sqlite3_deserialize newer"), {});
}

// The file as SQLite reads it now (a journal left by a crash played back first), written beside it by the
// game's one write routine: a temporary file, synced, renamed into place. A copy that an attempt which did not
// finish left there is replaced: the file may have been played on since, and the copy is to hold it as it
// stands just before the upgrade that succeeds.
void keepCopy(sqlite3 *db, const QString &target)
{
    sqlite3_int64 size = 0;
    unsigned char *image = sqlite3_serialize(db, "main", &size, 0);
    if (!image)
        detail::fail(db, SQLITE_NOMEM, QStringLiteral("sqlite3_serialize main"), {});
    try {
        files::writeWholeFileNow(target,
                                 QByteArray::fromRawData(reinterpret_cast<const char *>(image), qsizetype(size)));
    } catch (...) {
        sqlite3_free(image);
        throw;
    }
    sqlite3_free(image);
}

void runInOneTransaction(sqlite3 *db, const QStringList &statements, const Edition &from, const Edition &edition)
{
    // Deferred: an immediate BEGIN would ask for a write lock on the read-only "newer" as well, and fail.
    detail::updateNow(db, QStringLiteral("BEGIN"), {});
    try {
        for (const QString &sql : statements)
            detail::updateNow(db, sql.contains(QStringLiteral("%1")) ? sql.arg(from.version) : sql, {});
        detail::updateNow(db, QStringLiteral("PRAGMA main.application_id = %1").arg(edition.lineage), {});
        detail::updateNow(db, QStringLiteral("PRAGMA main.user_version = %1").arg(edition.version), {});
        reached(UpgradeStep::RowsWritten);
        detail::updateNow(db, QStringLiteral("COMMIT"), {});
    } catch (...) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Whether a file stands at key with something in it: the short connections never create one.
bool holdsBytes(const QString &key)
{
    const QFileInfo info(key);
    return info.isFile() && info.size() > 0;
}

bool recognizedOn(sqlite3 *db, const Upgrade &upgrade)
{
    if (upgrade.recognizeUnmarked.isEmpty())
        return false;
    try {
        for (const QString &select : upgrade.recognizeUnmarked)
            if (detail::selectNow(db, select, {}).isEmpty())
                return false;
    } catch (const DatabaseError &) {
        return false; // not even shaped like ours: a bank of the player's own
    }
    return true;
}

// The edition the file holds when an upgrade to offered is due on it, else none.
std::optional<Edition> dueOn(sqlite3 *db, const Edition &offered, const Upgrade &upgrade)
{
    if (offered.lineage == 0)
        return std::nullopt;
    Edition current;
    try {
        current = editionOf(db, QStringLiteral("main"));
    } catch (const DatabaseError &) {
        return std::nullopt; // no database, or one that cannot be read just now
    }
    if (current.lineage == 0 && current.version == 0) {
        if (!recognizedOn(db, upgrade))
            return std::nullopt;
        current = {offered.lineage, 1}; // the first edition
    }
    if (!isOlderEdition(current, offered))
        return std::nullopt;
    return current;
}

} // namespace

namespace detail {

bool upgradeDueNow(const QString &key, const Edition &offered, const Upgrade &upgrade)
{
    if (hasConnectionOnWorker(key) || !holdsBytes(key))
        return false;
    const ShortConnection db(key, ShortConnection::Access::ReadWrite);
    return db.isOpen() && dueOn(db.get(), offered, upgrade).has_value();
}

bool upgradeIfDueNow(const QString &key, const Edition &offered, const std::function<QByteArray()> &readNewer,
                     const Upgrade &upgrade)
{
    if (hasConnectionOnWorker(key) || !holdsBytes(key))
        return false; // never beside the run's own connection
    const ShortConnection db(key, ShortConnection::Access::ReadWrite);
    if (!db.isOpen())
        fail(db.get(), db.openCode(), QStringLiteral("open ") + key, {});
    const std::optional<Edition> current = dueOn(db.get(), offered, upgrade);
    if (!current)
        return false;
    QByteArray newer = readNewer();
    attachImage(db.get(), newer);
    // The file's own header has the last word: only a newer edition of the copy's family is taken.
    const Edition attached = editionOf(db.get(), QStringLiteral("newer"));
    if (!isOlderEdition(*current, attached))
        return false;
    if (!upgrade.keptCopySuffix.isEmpty()) {
        keepCopy(db.get(), key + upgrade.keptCopySuffix.arg(attached.version));
        reached(UpgradeStep::CopyKept);
    }
    runInOneTransaction(db.get(), upgrade.statements, *current, attached);
    reached(UpgradeStep::Committed);
    return true;
}

} // namespace detail

bool isOlderEdition(const Edition &current, const Edition &offered)
{
    return offered.lineage != 0 && current.lineage == offered.lineage && current.version < offered.version;
}

void endProcessAtUpgradeStepForTesting(std::optional<UpgradeStep> step)
{
    endingStep.store(step ? int(*step) : -1, std::memory_order_relaxed);
}

} // namespace platform::sqlite
