#pragma once

#include "platform/sqlite/seed_install.h"

// The worker's side of seed_install.h, for the layer's own steps that run on the worker already.
namespace platform::sqlite::detail {

FileState inspectNow(const QString &key, const QString &probeSql);
InstallOutcome installNow(const QString &key, const QByteArray &bytes, const QString &probeSql);

} // namespace platform::sqlite::detail
