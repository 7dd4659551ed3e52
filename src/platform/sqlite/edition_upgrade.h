#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// Bringing a database file up to a newer edition of itself, before anything of this run has opened it. The
// steps run on the database worker, as part of the working copy's open (working_copy.h).
namespace platform::sqlite {

// What a database file's header says about it: SQLite's application_id (which family of files it belongs to;
// 0 for none) and user_version (which edition of that family it is).
struct Edition
{
    qint32 lineage = 0;
    qint32 version = 0;
};

// Whether a file of edition current is an older edition of offered's family: both carry the same lineage, not
// 0, and current's version is lower.
bool isOlderEdition(const Edition &current, const Edition &offered);

// What to run, and on which files.
struct Upgrade
{
    // Run in order in one transaction, with the newer edition attached under the schema name "newer"; "%1" in
    // a statement stands for the edition the file holds before the upgrade (1 for an unmarked one).
    QStringList statements;
    // SELECTs that each give a row when a file that carries no mark at all (lineage and version 0) is an edition
    // of the family from before the mark existed; such a file is upgraded too, and gets the family's mark. They
    // run in order until one gives no row, so a cheap test that turns most files away goes first. Empty: an
    // unmarked file is never upgraded.
    QStringList recognizeUnmarked;
    // Where the file as it stood before the upgrade is kept: the file's own name with this added, "%1" standing
    // for the edition the upgrade brings. Written before anything else; it replaces a copy that an attempt
    // which did not finish left there, so the copy always holds the file as it stood just before the upgrade.
    QString keptCopySuffix;
};

// Tests only: the process ends at once, as a kill would end it, when the next upgrade reaches the step.
enum class UpgradeStep
{
    CopyKept,    // the copy stands beside the file; nothing of the file is written yet
    RowsWritten, // every statement ran; the transaction is not committed
    Committed,
};
void endProcessAtUpgradeStepForTesting(std::optional<UpgradeStep> step);

} // namespace platform::sqlite
