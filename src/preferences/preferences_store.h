#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace preferences {
class PreferencesFile;
}

// A stored value that is not of the type asked for. The text names the key and the type found.
class PreferenceTypeError : public std::runtime_error
{
public:
    PreferenceTypeError(const QString &key, const QString &found, const QString &wanted);
    QString text() const { return QString::fromUtf8(what()); }
};

// The player's preferences: one store per process, loaded once from the application-support directory and
// then read from memory. A write changes memory at once and is saved in the background; saves run one at a
// time, in the order of the writes, and each rewrites the whole file. UI thread only.
class PreferencesStore
{
public:
    // The one shared store, loaded. Requests made while it loads share that load; a failed load reaches
    // every request waiting for it and is forgotten, so the next request tries again.
    static QCoro::Task<PreferencesStore *> obtain();

    bool hasKey(const QString &key) const;
    // No value when the key is absent; throws PreferenceTypeError when it holds another type.
    std::optional<bool> readBool(const QString &key) const;
    std::optional<qint64> readInt(const QString &key) const;

    // The value is in memory before the call returns. The task completes with true once it is saved, with false
    // (and one console line) when the save failed. Never throws: callers start it and do not wait.
    QCoro::Task<bool> writeBool(const QString &key, bool value);
    QCoro::Task<bool> writeInt(const QString &key, qint64 value);

    // Tests only. settleForTesting completes when every save started so far has finished; resetForTesting
    // (after settling) forgets the loaded store, so that the next obtain loads it again, as a new run would.
    static QCoro::Task<void> settleForTesting();
    static void resetForTesting();

    PreferencesStore(const PreferencesStore &) = delete;
    PreferencesStore &operator=(const PreferencesStore &) = delete;

private:
    PreferencesStore(std::shared_ptr<preferences::PreferencesFile> file, QJsonObject entries);

    static QCoro::Task<void> _load();
    QCoro::Task<bool> _write(const QString &key, const QJsonValue &value);

    std::shared_ptr<preferences::PreferencesFile> _file;
    QJsonObject _entries;
};
