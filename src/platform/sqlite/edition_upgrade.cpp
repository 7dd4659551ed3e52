#include "platform/sqlite/edition_upgrade.h"

#include "platform/background.h"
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

using detail::keyFor;
using detail::ShortConnection;
using detail::worker;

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
// game's one write routine: a temporary file, synced, renamed into place. A copy that an earlier attempt left
// there stays as it is: that attempt wrote nothing to the file, so the copy holds the file from before this
// edition, and the game never deletes or replaces one.
void keepCopy(sqlite3 *db, const QString &target)
{
    sqlite3_int64 size = 0;
    unsigned char *image = sqlite3_serialize(db, "main", &size, 0);
    if (!image)
        detail::fail(db, SQLITE_NOMEM, QStringLiteral("sqlite3_serialize main"), {});
    try {
        // Never over a file that stands at target: then nothing is written.
        files::writeNewFileNow(target, QByteArray::fromRawData(reinterpret_cast<const char *>(image), qsizetype(size)));
    } catch (...) {
        sqlite3_free(image);
        throw;
    }
    sqlite3_free(image);
}

void runInOneTransaction(sqlite3 *db, const QStringList &statements, const Edition &edition)
{
    // Deferred: an immediate BEGIN would ask for a write lock on the read-only "newer" as well, and fail.
    detail::updateNow(db, QStringLiteral("BEGIN"), {});
    try {
        for (const QString &sql : statements)
            detail::updateNow(db, sql, {});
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

UpgradeOutcome upgradeNow(const QString &key, QByteArray newer, const Upgrade &upgrade)
{
    if (detail::hasConnectionOnWorker(key))
        return UpgradeOutcome::Untouched; // never beside the run's own connection
    if (!holdsBytes(key))
        return UpgradeOutcome::Untouched;

    const ShortConnection db(key, ShortConnection::Access::ReadWrite);
    if (!db.isOpen())
        detail::fail(db.get(), db.openCode(), QStringLiteral("open ") + key, {});

    Edition current = editionOf(db.get(), QStringLiteral("main"));
    const bool unmarked = current.lineage == 0 && current.version == 0;
    if (current.lineage == 0 && !unmarked)
        return UpgradeOutcome::Untouched; // a file of no family of ours
    attachImage(db.get(), newer);
    const Edition offered = editionOf(db.get(), QStringLiteral("newer"));
    if (offered.lineage == 0)
        return UpgradeOutcome::Untouched;
    if (unmarked) {
        if (!recognizedOn(db.get(), upgrade))
            return UpgradeOutcome::Untouched;
        current.lineage = offered.lineage;
    }
    if (!isOlderEdition(current, offered))
        return UpgradeOutcome::Untouched;
    if (!upgrade.keptCopySuffix.isEmpty()) {
        keepCopy(db.get(), key + upgrade.keptCopySuffix.arg(offered.version));
        reached(UpgradeStep::CopyKept);
    }
    runInOneTransaction(db.get(), upgrade.statements, offered);
    reached(UpgradeStep::Committed);
    return UpgradeOutcome::Upgraded;
}

Edition readEditionNow(const QString &key)
{
    if (!holdsBytes(key))
        return {};
    const ShortConnection db(key, ShortConnection::Access::ReadOnly);
    if (!db.isOpen())
        return {};
    try {
        return editionOf(db.get(), QStringLiteral("main"));
    } catch (const DatabaseError &) {
        return {}; // no database, or one that cannot be read just now
    }
}

bool recognizesUnmarkedNow(const QString &key, const Upgrade &upgrade)
{
    if (detail::hasConnectionOnWorker(key))
        return false;
    if (!holdsBytes(key))
        return false;
    const ShortConnection db(key, ShortConnection::Access::ReadOnly);
    return db.isOpen() && recognizedOn(db.get(), upgrade);
}

qint32 bigEndianAt(const QByteArray &bytes, qsizetype offset)
{
    quint32 value = 0;
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return qint32(value);
}

} // namespace

Edition editionInHeader(const QByteArray &header)
{
    static constexpr char magic[] = "SQLite format 3"; // and its terminating zero: 16 bytes
    if (header.size() < editionHeaderSize || !header.startsWith(QByteArray(magic, sizeof magic)))
        return {};
    return {bigEndianAt(header, 68), bigEndianAt(header, 60)};
}

bool isOlderEdition(const Edition &current, const Edition &offered)
{
    return offered.lineage != 0 && current.lineage == offered.lineage && current.version < offered.version;
}

void endProcessAtUpgradeStepForTesting(std::optional<UpgradeStep> step)
{
    endingStep.store(step ? int(*step) : -1, std::memory_order_relaxed);
}

QCoro::Task<bool> recognizesUnmarked(const QString &path, const Upgrade &upgrade)
{
    return runInBackground(worker(), [key = keyFor(path), upgrade] { return recognizesUnmarkedNow(key, upgrade); });
}

QCoro::Task<Edition> readEdition(const QString &path)
{
    return runInBackground(worker(), [key = keyFor(path)] { return readEditionNow(key); });
}

QCoro::Task<UpgradeOutcome> upgradeFrom(const QString &path, const QByteArray &newer, const Upgrade &upgrade)
{
    return runInBackground(worker(), [key = keyFor(path), newer, upgrade] { return upgradeNow(key, newer, upgrade); });
}

} // namespace platform::sqlite
