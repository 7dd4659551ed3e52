#include "preferences/preferences_store.h"

#include "platform/app_support_dir.h"
#include "platform/background.h"
#include "platform/console.h"
#include "platform/detached.h"
#include "platform/errors.h"
#include "platform/shared_outcome.h"
#include "preferences/preferences_file.h"

#include <utility>

namespace {

using preferences::PreferencesFile;
using LoadAttempt = platform::SharedOutcome<PreferencesStore *>;

struct StoreRegistry
{
    PreferencesStore *loaded = nullptr;
    std::shared_ptr<LoadAttempt> attempt; // the load under way, if any
};

StoreRegistry &registry()
{
    static StoreRegistry instance;
    return instance;
}

struct SaveTracker
{
    int pending = 0;
    std::shared_ptr<platform::SharedOutcome<bool>>
        idle; // set while saves are pending; completes when the last one ends
};

SaveTracker &saves()
{
    static SaveTracker instance;
    return instance;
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

QCoro::Task<bool> saveEntries(std::shared_ptr<PreferencesFile> file, QJsonObject entries)
{
    SaveTracker &tracker = saves();
    if (tracker.pending++ == 0)
        tracker.idle = std::make_shared<platform::SharedOutcome<bool>>();

    bool saved = false;
    QString line;
    try {
        // A named job: GCC 12 destroys the captures of a lambda written inside a co_await twice.
        auto job = [file, entries] { return file->save(entries); };
        line = co_await platform::runInBackground(fileQueue(), std::move(job));
        saved = true;
    } catch (...) {
        line =
            QStringLiteral("Could not save the preferences: ") + platform::describeException(std::current_exception());
    }
    if (!line.isEmpty())
        platform::console::writeLine(line);

    if (--tracker.pending == 0)
        std::exchange(tracker.idle, nullptr)->setValue(true);
    co_return saved;
}

} // namespace

PreferenceTypeError::PreferenceTypeError(const QString &key, const QString &found, const QString &wanted)
    : std::runtime_error(QStringLiteral("The preference \"%1\" holds %2, not %3").arg(key, found, wanted).toStdString())
{}

PreferencesStore::PreferencesStore(std::shared_ptr<PreferencesFile> file, QJsonObject entries)
    : _file(std::move(file)), _entries(std::move(entries))
{}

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
    try {
        // The folder and the file in one trip to the file queue: start-up waits for this.
        auto job = [findDirectory = platform::appSupportDirectoryJob()] { // named, as in saveEntries
            auto file = std::make_shared<PreferencesFile>(findDirectory());
            PreferencesFile::Loaded loaded = file->load();
            return std::make_pair(std::move(file), std::move(loaded));
        };
        auto [file, loaded] = co_await platform::runInBackground(fileQueue(), std::move(job));
        notice = loaded.notice;
        store = new PreferencesStore(std::move(file), std::move(loaded.entries));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!notice.isEmpty())
        platform::console::writeLine(notice);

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
    // toInteger gives its default for a fraction or a number beyond 64 bits: two different defaults tell.
    if (value.isDouble() && value.toInteger(0) == value.toInteger(1))
        return value.toInteger();
    throw PreferenceTypeError(key, describeType(value), QStringLiteral("a 64-bit integer"));
}

QCoro::Task<bool> PreferencesStore::writeBool(const QString &key, bool value)
{
    return _write(key, QJsonValue(value));
}

QCoro::Task<bool> PreferencesStore::writeInt(const QString &key, qint64 value)
{
    return _write(key, QJsonValue(value));
}

QCoro::Task<bool> PreferencesStore::_write(const QString &key, const QJsonValue &value)
{
    // Memory first, so the next read sees the value; the save gets a snapshot of all entries as they are now.
    _entries.insert(key, value);
    return saveEntries(_file, _entries);
}

QCoro::Task<void> PreferencesStore::settleForTesting()
{
    const std::shared_ptr<platform::SharedOutcome<bool>> idle = saves().idle;
    if (idle)
        co_await idle->wait();
}

void PreferencesStore::resetForTesting()
{
    StoreRegistry &r = registry();
    // Not deleted: a step of a closed screen may still hold the old store and resume after the reset.
    r.loaded = nullptr;
    r.attempt.reset();
}
