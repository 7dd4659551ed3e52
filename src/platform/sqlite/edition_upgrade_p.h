#pragma once

#include "platform/sqlite/edition_upgrade.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform::sqlite {

namespace detail {

// Worker only, while this process holds no connection for key. Whether the file at key is due for an upgrade
// to offered, the edition the newer file is known to hold: its lineage is offered's and its version lower, or it
// carries no mark and every SELECT of upgrade.recognizeUnmarked gives a row on it. Read on a short read-write
// connection that never creates the file, so that a journal a killed upgrade left is played back first and
// the next start finishes that upgrade. False when the file cannot be read.
bool upgradeDueNow(const QString &key, const Edition &offered, const Upgrade &upgrade);

// Worker only, while this process holds no connection for key. Upgrades the file at key when it is due (as
// above), and only then asks readNewer for the whole newer file: it is attached, read-only and in memory,
// under the schema name "newer", and when its own header names a newer edition of the file's family, a copy of the file
// is kept beside it (keptCopySuffix), the statements run in order in ONE transaction, the file takes newer's
// application_id and user_version, and the transaction commits. A failure anywhere rolls all of it back (so does a
// crash: SQLite's journal does), leaves the file as it was, and is thrown as a DatabaseError, or as a PlatformError
// when the copy cannot be kept. Returns whether it upgraded.
bool upgradeIfDueNow(const QString &key, const Edition &offered, const std::function<QByteArray()> &readNewer,
                     const Upgrade &upgrade);

} // namespace detail

} // namespace platform::sqlite
