#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace platform::assets {

// Reads the whole read-only asset with this key (for example "assets/triviaqa3.db") off the UI thread.
// A missing or unreadable asset is a PlatformError.
QCoro::Task<QByteArray> load(QString key);

// The same, but only the asset's first bytes, at most size of them.
QCoro::Task<QByteArray> loadStart(QString key, qint64 size);

// Where keys are looked up: ":/" (the embedded resources) unless a test points it at a folder.
void setRoot(const QString &root);

} // namespace platform::assets
