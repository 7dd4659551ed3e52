#include "preferences/preferences_store.h"

#include "platform/app_support_dir.h"
#include "platform/background.h"
#include "platform/console.h"
#include "platform/detached.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/running_steps.h"
#include "platform/shared_outcome.h"
#include "platform/storage_health.h"
#include "preferences/preferences_file.h"

#include <QTimer>

#include <utility>
#include <vector>

namespace {

using preferences::PreferencesFile;
using LoadAttempt = platform::SharedOutcome<PreferencesStore *>;
using platform::StorageHealth;

struct StoreRegistry
{
    PreferencesStore *loaded = nullptr;
    std::vector<PreferencesStore *> forgotten; // tests only: stores a reset left to the steps still holding them
    std::shared_ptr<LoadAttempt> attempt;      // the load under way, if any
};

// The registries live as long as the process, never destroyed: what they hold is still reachable at exit.
StoreRegistry &registry()
{
    static auto *instance = new StoreRegistry;
    return *instance;
}

// The saves that have not finished yet.
platform::RunningSteps &saves()
{
    static auto *instance = new platform::RunningSteps;
    return *instance;
}

// Loads and saves share one queue of one thread: they run one at a time, in the order they were started,
// so the file always ends up with the snapshot of the last write.
QThreadPool *fileQueue()
{
    static QThreadPool *queue = platform::makeSerialQueue();
    return queue;
}

QString describeType(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("the number %1").arg(value.toDouble(), 0, 'g', QLocale::FloatingPointShortest);
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("no value");
}

bool isInteger(const QJsonValue &value)
{
    // toInteger gives its default for a fraction or a number beyond 64 bits: two different defaults tell.
    return value.isDouble() && value.toInteger(0) == value.toInteger(1);
}

// The first retry comes soon; a disk that stays full is asked less and less often.
constexpr int firstRetryDelayMs = 1000;
constexpr int longestRetryDelayMs = 60000;

} // namespace

PreferenceTypeError::PreferenceTypeError(const QString &key, const QString &found, const QString &wanted)
    : std::runtime_error(QStringLiteral("The preference \"%1\" holds %2, not %3").arg(key, found, wanted).toStdString())
{}

PreferencesStore::PreferencesStore(std::shared_ptr<PreferencesFile> file, QJsonObject entries, bool leftAlone)
    : _file(std::move(file)), _entries(std::move(entries)), _leftAlone(leftAlone),
      _savedOnQueue(std::make_shared<std::atomic<quint64>>(0)), _retryDelayMs(firstRetryDelayMs), _retry(new QTimer)
{
    _retry->setSingleShot(true);
    QObject::connect(_retry, &QTimer::timeout,
                     [this] { platform::startDetached(_save(_entries, _writeGeneration, false)); });
}

QCoro::Task<PreferencesStore *> PreferencesStore::obtain()
{
    StoreRegistry &r = registry();
    if (r.loaded)
        co_return r.loaded;
    std::shared_ptr<LoadAttempt> attempt = r.attempt;
    if (!attempt) {
        attempt = std::make_shared<LoadAttempt>();
        r.attempt = attempt;
        platform::startDetached(_load());
    }
    co_return co_await attempt->wait();
}

QCoro::Task<void> PreferencesStore::_load()
{
    const std::shared_ptr<LoadAttempt> attempt = registry().attempt;
    PreferencesStore *store = nullptr;
    std::exception_ptr failure;
    QString notice;
    QString unreadBecause;
    try {
        // The folder and the file in one trip to the file queue: start-up waits for this.
        auto job = [findDirectory = platform::appSupportDirectoryJob()] { // named, as in _save
            const QString directory = findDirectory();
            // A run that ended half-way through a write left its temporary file: this is the start of a run.
            platform::files::removeOwnTemporariesNow(directory);
            auto file = std::make_shared<PreferencesFile>(directory);
            PreferencesFile::Loaded loaded = file->load();
            return std::make_pair(std::move(file), std::move(loaded));
        };
        auto [file, loaded] = co_await platform::runInBackground(fileQueue(), std::move(job));
        notice = loaded.notice;
        unreadBecause = loaded.unreadBecause;
        store = new PreferencesStore(std::move(file), std::move(loaded.entries), loaded.leftAlone);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!notice.isEmpty())
        platform::console::writeLine(notice);
    // Nothing of this run can be saved over a file that could not be read: the window says so.
    if (store && !unreadBecause.isEmpty())
        StorageHealth::instance().report(StorageHealth::Problem::PreferencesUnreadable, unreadBecause);

    // A reset during the load (tests only) leaves this store to the requests that were waiting for it.
    StoreRegistry &r = registry();
    if (r.attempt == attempt) {
        r.attempt.reset();
        r.loaded = store;
    }
    if (failure)
        attempt->setError(failure);
    else
        attempt->setValue(store);
}

bool PreferencesStore::hasKey(const QString &key) const
{
    return _entries.contains(key);
}

std::optional<bool> PreferencesStore::readBool(const QString &key) const
{
    const auto it = _entries.constFind(key);
    if (it == _entries.constEnd())
        return std::nullopt;
    const QJsonValue value = it.value();
    if (!value.isBool())
        throw PreferenceTypeError(key, describeType(value), QStringLiteral("a boolean"));
    return value.toBool();
}

std::optional<qint64> PreferencesStore::readInt(const QString &key) const
{
    const auto it = _entries.constFind(key);
    if (it == _entries.constEnd())
        return std::nullopt;
    const QJsonValue value = it.value();
    if (isInteger(value))
        return value.toInteger();
    throw PreferenceTypeError(key, describeType(value), QStringLiteral("a 64-bit integer"));
}

bool PreferencesStore::valueOrDefault(const preferences::PreferenceKey<bool> &key) const
{
    try {
        return readBool(key.key()).value_or(key.defaultValue);
    } catch (const PreferenceTypeError &error) {
        _reportUnusable(error);
        return key.defaultValue;
    }
}

qint64 PreferencesStore::valueOrDefault(const preferences::PreferenceKey<qint64> &key) const
{
    try {
        return readInt(key.key()).value_or(key.defaultValue);
    } catch (const PreferenceTypeError &error) {
        _reportUnusable(error);
        return key.defaultValue;
    }
}

void PreferencesStore::_reportUnusable(const PreferenceTypeError &error) const
{
    const QString text = error.text();
    if (_reported.contains(text))
        return;
    _reported.append(text);
    platform::console::writeLine(text + QStringLiteral("; the game goes on without it and keeps it stored."));
}

QCoro::Task<bool> PreferencesStore::writeBool(const QString &key, bool value)
{
    return writeTogether({{key, value}}, {});
}

QCoro::Task<bool> PreferencesStore::writeInt(const QString &key, qint64 value)
{
    return writeTogether({{key, value}}, {});
}

QCoro::Task<bool> PreferencesStore::write(preferences::PreferenceKey<bool> key, bool value)
{
    return writeBool(key.key(), value);
}

QCoro::Task<bool> PreferencesStore::write(preferences::PreferenceKey<qint64> key, qint64 value)
{
    return writeInt(key.key(), value);
}

QCoro::Task<bool> PreferencesStore::remove(const QString &key)
{
    return writeTogether({}, {key});
}

QCoro::Task<bool> PreferencesStore::_done(bool saved)
{
    co_return saved;
}

QCoro::Task<bool> PreferencesStore::writeTogether(const QJsonObject &values, const QStringList &removed)
{
    bool keepCopy = false;
    QJsonObject entries = _entries;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const auto stored = _entries.constFind(it.key());
        const bool replacesUnusable = stored != _entries.constEnd() &&
                                      (it.value().isBool() ? !stored.value().isBool() : !isInteger(stored.value()));
        keepCopy = _keepsCopyOfUnusable(replacesUnusable, it.key()) || keepCopy;
        entries.insert(it.key(), it.value());
    }
    for (const QString &key : removed)
        entries.remove(key);
    // Unchanged and saved already: nothing to write. Unchanged but not saved (the last save failed), the values
    // are saved now, as any write would save them.
    if (entries == _entries && (_leftAlone || _savedGeneration == _writeGeneration))
        return _done(!_leftAlone);
    // Memory first, so the next read sees the values; the save gets a snapshot of all entries as they are now.
    _entries = std::move(entries);
    return _save(_entries, ++_writeGeneration, keepCopy);
}

// A point on its way replaces the score: when that score is one the game cannot use, the file that holds it is
// copied before the point's first write (its record), once a run, so that the copy holds the file as the
// player left it.
bool PreferencesStore::_keepsCopyOfUnusable(bool replacesUnusable, const QString &key)
{
    if (key == preferences::singleScore.key() && replacesUnusable && _unusableCopyKept)
        return false; // the point's record has kept the copy already
    bool startsAPoint = false;
    if (key == preferences::pendingPointBase.key() && !_unusableCopyKept) {
        const auto it = _entries.constFind(preferences::singleScore.key());
        startsAPoint = it != _entries.constEnd() && !isInteger(it.value());
    }
    _unusableCopyKept = _unusableCopyKept || startsAPoint;
    return replacesUnusable || startsAPoint;
}

QCoro::Task<bool> PreferencesStore::_save(QJsonObject entries, quint64 generation, bool keepCopyFirst)
{
    if (_leftAlone)
        co_return false; // the load's line has said so: nothing of this run goes over the unread file

    const platform::RunningSteps::Scope counted(saves());

    bool saved = false;
    QString line;
    QString failure;
    try {
        // A named job: GCC 12 destroys the captures of a lambda written inside a co_await twice.
        auto job = [file = _file, entries, keepCopyFirst, generation, savedOnQueue = _savedOnQueue] {
            QString notice = file->save(entries, keepCopyFirst);
            quint64 known = savedOnQueue->load();
            while (known < generation && !savedOnQueue->compare_exchange_weak(known, generation)) {
            }
            return notice;
        };
        line = co_await platform::runInBackground(fileQueue(), std::move(job));
        saved = true;
    } catch (...) {
        failure = platform::reasonOfException(std::current_exception());
        // Once for a run of failures: the retries that follow would only repeat it.
        if (!_failing)
            line = QStringLiteral("Could not save the preferences: ") +
                   platform::describeException(std::current_exception());
        _failing = true;
    }
    if (!line.isEmpty())
        platform::console::writeLine(line);

    if (saved) {
        _savedGeneration = qMax(_savedGeneration, generation);
        if (_savedGeneration == _writeGeneration) {
            _failing = false;
            _retryDelayMs = firstRetryDelayMs;
            _retry->stop();
            if (registry().loaded == this)
                StorageHealth::instance().resolve(StorageHealth::Problem::ProgressNotSaved);
        }
    } else if (generation == _writeGeneration) {
        // Only the newest save is tried again: it holds every value an older one held. Until one succeeds the
        // window says that the score and the settings are not saved.
        if (registry().loaded == this)
            StorageHealth::instance().report(StorageHealth::Problem::ProgressNotSaved, failure);
        _scheduleRetry();
    }
    co_return saved;
}

void PreferencesStore::_scheduleRetry()
{
    if (registry().loaded != this || _retry->isActive())
        return;
    _retry->start(_retryDelayMs);
    _retryDelayMs = qMin(_retryDelayMs * 2, longestRetryDelayMs);
}

void PreferencesStore::flushBeforeExit()
{
    PreferencesStore *store = registry().loaded;
    if (!store)
        return;
    store->_retry->stop();
    fileQueue()->waitForDone();
    if (store->_leftAlone || store->_savedOnQueue->load() >= store->_writeGeneration)
        return;
    // The queue is idle now, so the file may be used here: the last values go to the disk once more.
    try {
        const QString notice = store->_file->save(store->_entries);
        store->_savedOnQueue->store(store->_writeGeneration);
        if (!notice.isEmpty())
            platform::console::writeLine(notice);
    } catch (...) {
        platform::console::writeLine(QStringLiteral("Could not save the preferences before closing: ") +
                                     platform::describeException(std::current_exception()));
    }
}

QCoro::Task<void> PreferencesStore::settleForTesting()
{
    return saves().settled();
}

QThreadPool *PreferencesStore::saveQueueForTesting()
{
    return fileQueue();
}

void PreferencesStore::resetForTesting()
{
    StoreRegistry &r = registry();
    // Not deleted: a step of a closed screen may still hold the old store and resume after the reset. It tries
    // no save again by itself.
    if (r.loaded) {
        r.loaded->_retry->stop();
        r.forgotten.push_back(r.loaded);
    }
    r.loaded = nullptr;
    r.attempt.reset();
}
