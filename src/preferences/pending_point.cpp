#include "preferences/pending_point.h"

#include "platform/detached.h"
#include "play/scores.h"
#include "preferences/preference_keys.h"
#include "preferences/preferences_store.h"

#include <QJsonObject>

namespace preferences {

namespace {
// The store of the run that recorded a point, and of the run that settled: a new run has a new store.
const PreferencesStore *recordedIn = nullptr;
const PreferencesStore *settledIn = nullptr;

QStringList recordKeys()
{
    return {pendingPointQuestion.key(), pendingPointBase.key()};
}

// The score raised, and the record gone, in one save.
void raiseScoreFrom(PreferencesStore *store, qint64 base)
{
    platform::startDetached(store->writeTogether({{singleScore.key(), play::withPoint(base)}}, recordKeys()));
}
} // namespace

QCoro::Task<bool> PendingPoint::record(qint64 questionId)
{
    PreferencesStore *store = co_await PreferencesStore::obtain();
    recordedIn = store;
    QJsonObject record;
    record.insert(pendingPointBase.key(), store->valueOrDefault(singleScore));
    record.insert(pendingPointQuestion.key(), questionId);
    co_return co_await store->writeTogether(record, {});
}

void PendingPoint::count(PreferencesStore *store)
{
    // A stored score that cannot be used counts as 0: the store keeps a copy of it before this point replaces it.
    raiseScoreFrom(store, store->valueOrDefault(singleScore));
}

void PendingPoint::settle(PreferencesStore *store, const std::function<bool(qint64 id)> &isOpen)
{
    if (settledIn == store || recordedIn == store)
        return;
    settledIn = store;
    if (!store->hasKey(pendingPointQuestion.key()) && !store->hasKey(pendingPointBase.key()))
        return;
    // A base alone is left by an earlier version's record, whose question never reached the disk.
    if (store->hasKey(pendingPointQuestion.key()) && store->hasKey(pendingPointBase.key()) &&
        !isOpen(store->valueOrDefault(pendingPointQuestion))) {
        const qint64 base = store->valueOrDefault(pendingPointBase);
        if (store->valueOrDefault(singleScore) == base) {
            raiseScoreFrom(store, base);
            return;
        }
    }
    platform::startDetached(store->writeTogether({}, recordKeys()));
}

} // namespace preferences
