#pragma once

#include "preferences/preference_keys.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>

class QThreadPool;
class QTimer;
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
// time, in the order of the writes, and each rewrites the whole file. A save that fails is tried again, with
// the newest values: by the next write, after a short delay, and by flushBeforeExit. UI thread only.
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

    // The stored value, or the key's default when it is absent or holds a value of another type. Such a value
    // is reported with one console line, once a run for each key, and stays stored: the write that replaces it
    // first keeps a copy of the file.
    bool valueOrDefault(const preferences::PreferenceKey<bool> &key) const;
    qint64 valueOrDefault(const preferences::PreferenceKey<qint64> &key) const;

    // The value is in memory before the call returns. The task completes with true once it is saved, with false
    // (and one console line) when the save failed. Never throws: callers start it and do not wait.
    QCoro::Task<bool> writeBool(const QString &key, bool value);
    QCoro::Task<bool> writeInt(const QString &key, qint64 value);
    // The same for a key of the game's table, with a value of its type.
    QCoro::Task<bool> write(preferences::PreferenceKey<bool> key, bool value);
    QCoro::Task<bool> write(preferences::PreferenceKey<qint64> key, qint64 value);
    // The key is gone from memory before the call returns; saved like a write.
    QCoro::Task<bool> remove(const QString &key);
    // Several keys written (values) and removed at once, in memory before the call returns and on the disk in
    // one save, so that a file never holds some of them without the others.
    QCoro::Task<bool> writeTogether(const QJsonObject &values, const QStringList &removed);
    // A write or a removal that leaves every entry as it was, and saved, saves nothing: the task completes at
    // once.

    // After the event loop has ended: waits for the saves under way and, when the newest values are not saved
    // yet, saves them once more. Blocks; never call it while the game runs.
    static void flushBeforeExit();

    // Tests only. settleForTesting completes when every save started so far has finished; resetForTesting
    // (after settling) forgets the loaded store, so that the next obtain loads it again, as a new run would.
    static QCoro::Task<void> settleForTesting();
    static void resetForTesting();
    // The one thread that loads and saves, for a test that holds it.
    static QThreadPool *saveQueueForTesting();

    PreferencesStore(const PreferencesStore &) = delete;
    PreferencesStore &operator=(const PreferencesStore &) = delete;

private:
    PreferencesStore(std::shared_ptr<preferences::PreferencesFile> file, QJsonObject entries, bool leftAlone);

    static QCoro::Task<void> _load();
    QCoro::Task<bool> _save(QJsonObject entries, quint64 generation, bool keepCopyFirst);
    void _scheduleRetry();
    void _reportUnusable(const PreferenceTypeError &error) const;
    bool _keepsCopyOfUnusable(bool replacesUnusable, const QString &key);
    static QCoro::Task<bool> _done(bool saved);

    std::shared_ptr<preferences::PreferencesFile> _file;
    QJsonObject _entries;
    const bool _leftAlone;        // the file could not be read at load: nothing is saved over it in this run
    quint64 _writeGeneration = 0; // counts the writes
    quint64 _savedGeneration = 0; // the newest write known to be saved
    std::shared_ptr<std::atomic<quint64>> _savedOnQueue; // the same, as the save queue knows it
    bool _failing = false;                               // the newest save failed; its line has been written
    int _retryDelayMs = 0;
    QTimer *_retry = nullptr;
    mutable QStringList _reported;  // the unusable values reported so far
    bool _unusableCopyKept = false; // a point's record has kept a copy of a file holding an unusable score
};
