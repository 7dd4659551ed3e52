#include "platform/sqlite/working_copy.h"

#include "platform/background.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/sqlite/connection_registry_p.h"
#include "platform/sqlite/edition_upgrade_p.h"
#include "platform/sqlite/seed_install_p.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace platform::sqlite {

namespace {

// A link counts as standing even when it leads nowhere: it is set aside, never followed.
bool standsAt(const QString &key)
{
    const QFileInfo info(key);
    return info.exists() || info.isSymLink();
}

using detail::FileState;

bool givesWayToSeed(FileState state)
{
    return state == FileState::Missing || state == FileState::Empty || state == FileState::Unusable;
}

// What stands at the key once the seed was due there.
FileState installSeed(const QString &key, FileState state, const WorkingCopyRules &rules, WorkingCopy &copy)
{
    const QFileInfo standing(key);
    const QString unusableBecause = standing.isSymLink() && !standing.exists()
                                        ? QStringLiteral("it was a link to a file that is not there")
                                        : QStringLiteral("it was no question bank");
    try {
        const QByteArray seed = rules.readSeed();
        files::createDirectoriesNow(QFileInfo(key).absolutePath());
        // Written beside the path, synced and renamed into place: a full disk or a crash half-way never leaves
        // part of the seed standing as the working copy.
        const detail::InstallOutcome outcome = detail::installNow(key, seed, state);
        copy.keptAsideAs = outcome.keptAsideAs;
        if (!copy.keptAsideAs.isEmpty())
            copy.keptAsideBecause = unusableBecause;
        // The seed is the game's own bank; only a file that appeared meanwhile is looked at again.
        return outcome.installed ? FileState::Usable : detail::inspectNow(key, rules.bankProbe);
    } catch (...) {
        copy.seedFailure = std::current_exception();
        return state;
    }
}

void upgradeIfDue(const QString &key, const WorkingCopyRules &rules, WorkingCopy &copy)
{
    try {
        detail::upgradeIfDueNow(key, rules.shipped, rules.readSeed, rules.upgrade);
    } catch (...) {
        copy.upgradeFailure = std::current_exception();
    }
}

WorkingCopy prepareNow(const WorkingCopyRules &rules, SeedStep seed, OpenStep open)
{
    WorkingCopy copy;
    const QString key = detail::keyFor(QDir(rules.findFolder()).filePath(rules.fileName));
    copy.path = QDir::toNativeSeparators(key);

    // A copy this run has open stays as it is, unless it was removed meanwhile: then the listing puts the seed
    // in place again, and the next open makes a new connection to it.
    bool connected = detail::hasConnectionOnWorker(key);
    if (connected && seed == SeedStep::Install && !standsAt(key)) {
        detail::retireOnWorker(key);
        connected = false;
    }
    FileState state = connected ? FileState::Usable : detail::inspectNow(key, rules.bankProbe);
    if (seed == SeedStep::Install && givesWayToSeed(state))
        state = installSeed(key, state, rules, copy);
    copy.bankStands = state == FileState::Usable;
    if (open == OpenStep::None)
        return copy;

    if (!connected) {
        if (givesWayToSeed(state)) {
            if (open == OpenStep::Open) {
                QString why = QStringLiteral("No question bank is in place at \"%1\"").arg(copy.path);
                if (copy.seedFailure)
                    why += QStringLiteral(": ") + describeException(copy.seedFailure);
                copy.openFailure = std::make_exception_ptr(DatabaseError(SQLITE_CANTOPEN, why));
            }
            return copy;
        }
        if (open == OpenStep::IfReady) {
            if (state != FileState::Usable || detail::upgradeDueNow(key, rules.shipped, rules.upgrade))
                return copy;
        } else {
            upgradeIfDue(key, rules, copy);
        }
    }
    try {
        copy.connection = detail::openOnWorker(key);
    } catch (...) {
        copy.openFailure = std::current_exception();
    }
    return copy;
}

} // namespace

QCoro::Task<WorkingCopy> prepareWorkingCopy(WorkingCopyRules rules, SeedStep seed, OpenStep open)
{
    auto job = [rules = std::move(rules), seed, open] { return prepareNow(rules, seed, open); };
    WorkingCopy copy = co_await runInBackground(detail::worker(), std::move(job));
    if (copy.connection)
        detail::rememberConnection(detail::keyFor(copy.path), copy.connection);
    co_return copy;
}

} // namespace platform::sqlite
