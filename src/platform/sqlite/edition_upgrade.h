#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// Bringing a database file up to a newer edition of itself, before anything of this run has opened it.
namespace platform::sqlite {

// What a database file's header says about it: SQLite's application_id (which family of files it belongs to;
// 0 for none) and user_version (which edition of that family it is).
struct Edition
{
    qint32 lineage = 0;
    qint32 version = 0;
};

enum class UpgradeOutcome
{
    Upgraded,  // the statements ran and the file now carries the newer edition's version
    Untouched, // nothing to do, or not ours to do: the file is exactly as it was
};

// The edition of the database at path, read on the database worker on a short read-only connection of its own;
// {0, 0} when no database can be read there now.
QCoro::Task<Edition> readEdition(const QString &path);

// How many of a database file's first bytes name its edition: SQLite's header keeps user_version at offset 60
// and application_id at 68, as big-endian numbers.
constexpr qsizetype editionHeaderSize = 100;

// The edition that a database file's first bytes name; {0, 0} for bytes that are no SQLite header.
Edition editionInHeader(const QByteArray &header);

// Whether a file of edition current is an older edition of offered's family: both carry the same lineage, not
// 0, and current's version is lower.
bool isOlderEdition(const Edition &current, const Edition &offered);

// What to run, and on which files.
struct Upgrade
{
    // Run in order in one transaction, with the newer edition attached under the schema name "newer".
    QStringList statements;
    // SELECTs that each give a row when a file that carries no mark at all (lineage and version 0) is an edition
    // of the family from before the mark existed; such a file is upgraded too, and gets the family's mark. They
    // run in order until one gives no row, so a cheap test that turns most files away goes first. Empty: an
    // unmarked file is never upgraded.
    QStringList recognizeUnmarked;
    // Where the file as it stood before the upgrade is kept: the file's own name with this added, "%1" standing
    // for the edition the upgrade brings. Written before anything else, never over a copy that stands there.
    QString keptCopySuffix;
};

// Whether the file at path, which carries no mark, is an edition of the family from before the mark: every
// SELECT of upgrade.recognizeUnmarked gives a row on it. Read on the database worker on a short read-only
// connection, only while this process holds no connection for path; false when the file cannot be read.
QCoro::Task<bool> recognizesUnmarked(const QString &path, const Upgrade &upgrade);

// Upgrades the database at path from newer, the whole bytes of a database file of the same family. Runs on the
// database worker, only while this process holds no connection for path, on a short connection of its own that
// never creates the file and is closed at once. The file is upgraded only when its lineage is not 0, equals
// newer's, and its version is lower than newer's (or when it is an unmarked file that recognizeUnmarked
// recognises); then newer is attached, read-only and in memory, under the schema name "newer", a copy of the
// file is kept beside it (keptCopySuffix), the statements run in order in ONE transaction, the file takes
// newer's application_id and user_version, and the transaction commits. A failure anywhere rolls all of it back
// (so does a crash: SQLite's journal does), leaves the file as it was, and is thrown as a DatabaseError, or as
// a PlatformError when the copy cannot be kept.
QCoro::Task<UpgradeOutcome> upgradeFrom(const QString &path, const QByteArray &newer, const Upgrade &upgrade);

// Tests only: the process ends at once, as a kill would end it, when the next upgrade reaches the step.
enum class UpgradeStep
{
    CopyKept,    // the copy stands beside the file; nothing of the file is written yet
    RowsWritten, // every statement ran; the transaction is not committed
    Committed,
};
void endProcessAtUpgradeStepForTesting(std::optional<UpgradeStep> step);

} // namespace platform::sqlite
