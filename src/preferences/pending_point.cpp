#include "preferences/pending_point.h"

#include "platform/detached.h"
#include "play/scores.h"
#include "preferences/preference_keys.h"
#include "preferences/preferences_store.h"

namespace preferences::pending_point {

namespace {
// The store of the run that recorded a point, and of the run that settled: a new run has a new store.
const PreferencesStore *recordedIn = nullptr;
const PreferencesStore *settledIn = nullptr;
} // namespace

QCoro::Task<void> record(qint64 questionId)
{
    PreferencesStore *store = co_await PreferencesStore::obtain();
    recordedIn = store;
    // The base first: a file that holds the question holds its base too, since saves land in order.
    platform::startDetached(store->write(pendingPointBase, store->valueOrDefault(singleScore)));
    co_await store->write(pendingPointQuestion, questionId);
}

void forget(PreferencesStore *store)
{
    if (!store->hasKey(pendingPointQuestion.key()) && !store->hasKey(pendingPointBase.key()))
        return;
    // The question first: without it the base stands for nothing.
    platform::startDetached(store->remove(pendingPointQuestion.key()));
    platform::startDetached(store->remove(pendingPointBase.key()));
}

void settle(PreferencesStore *store, const std::function<bool(qint64 id)> &isOpen)
{
    if (settledIn == store || recordedIn == store)
        return;
    settledIn = store;
    // A base alone is left by a question that never reached the disk: its answer was never stored.
    if (store->hasKey(pendingPointQuestion.key()) && store->hasKey(pendingPointBase.key()) &&
        !isOpen(store->valueOrDefault(pendingPointQuestion))) {
        const qint64 base = store->valueOrDefault(pendingPointBase);
        if (store->valueOrDefault(singleScore) == base)
            platform::startDetached(store->write(singleScore, play::withPoint(base)));
    }
    forget(store);
}

} // namespace preferences::pending_point
