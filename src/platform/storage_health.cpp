/*
 * Keeps one reason per standing problem and emits changed when report or resolve alters the map;
 * listeners then read the state through cause.
 */
#include "platform/storage_health.h"

namespace platform {

StorageHealth &StorageHealth::instance()
{
    static auto *health = new StorageHealth; // the window reads it until the process ends
    return *health;
}

void StorageHealth::report(Problem problem, const QString &reason)
{
    const auto it = _problems.constFind(problem);
    // The same reason again stays silent; a different one replaces the old and is announced.
    if (it != _problems.constEnd() && it.value() == reason)
        return;
    _problems.insert(problem, reason);
    Q_EMIT changed();
}

void StorageHealth::resolve(Problem problem)
{
    if (_problems.remove(problem) > 0)
        Q_EMIT changed();
}

std::optional<QString> StorageHealth::cause(Problem problem) const
{
    const auto it = _problems.constFind(problem);
    if (it == _problems.constEnd())
        return std::nullopt;
    return it.value();
}

void StorageHealth::resetForTesting()
{
    _problems.clear();
    Q_EMIT changed();
}

} // namespace platform
