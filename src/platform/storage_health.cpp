#include "platform/storage_health.h"

namespace platform {

StorageHealth &StorageHealth::instance()
{
    static auto *health = new StorageHealth; // the window reads it until the process ends
    return *health;
}

void StorageHealth::report(Problem problem, const QString &cause)
{
    std::optional<QString> &slot = problem == Problem::ProgressNotSaved ? _progress : _questions;
    if (slot == cause)
        return;
    slot = cause;
    Q_EMIT changed();
}

void StorageHealth::resolve(Problem problem)
{
    std::optional<QString> &slot = problem == Problem::ProgressNotSaved ? _progress : _questions;
    if (!slot)
        return;
    slot.reset();
    Q_EMIT changed();
}

std::optional<QString> StorageHealth::cause(Problem problem) const
{
    return problem == Problem::ProgressNotSaved ? _progress : _questions;
}

void StorageHealth::resetForTesting()
{
    _progress.reset();
    _questions.reset();
    Q_EMIT changed();
}

} // namespace platform
