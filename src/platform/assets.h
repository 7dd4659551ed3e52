#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>

namespace platform::assets {

// Reads the whole read-only asset with this key (for example "assets/triviaqa3.db") off the UI thread.
// A missing or unreadable asset is a PlatformError.
QCoro::Task<QByteArray> load(QString key);

// The same read as a blocking job, for a step that runs on a background thread anyway. Made on the UI thread;
// run off it.
using AssetReader = std::function<QByteArray()>;
AssetReader readerFor(const QString &key);

// Where keys are looked up: ":/" (the embedded resources) unless a test points it at a folder.
void setRoot(const QString &root);

// Tests only: how many reads of an asset have started in this process.
int readsForTesting();

} // namespace platform::assets
