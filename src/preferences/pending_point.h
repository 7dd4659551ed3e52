#pragma once

#include <QCoroTask>

#include <functional>

class PreferencesStore;

// A single-player point is two writes in two files: the question marked completed in the bank, then the
// score raised in the preferences. So that a kill, a power cut or a failing disk between them never loses a
// point the player was shown, nor counts one twice, the point is first recorded, on the disk, beside the score:
// which question is about to earn it and which score it raises. Counting the point drops the record; a record
// that an earlier run left behind is settled against the bank at the first listing of the next run.
namespace preferences::pending_point {

// Before the question is stored as completed: records the point and completes once the record is saved, or
// could not be saved (the store reports that).
QCoro::Task<void> record(qint64 questionId);

// The point has been counted in the score: the record goes.
void forget(PreferencesStore *store);

// Once a run, with the first list of open questions: a record left by an earlier run whose question is no
// longer open, and whose score was not raised yet, raises it now; every record left by an earlier run then
// goes. A record made in this run is never settled here.
void settle(PreferencesStore *store, const std::function<bool(qint64 id)> &isOpen);

} // namespace preferences::pending_point
