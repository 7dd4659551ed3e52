#pragma once

#include <QCoroTask>

#include <functional>

class PreferencesStore;

namespace preferences {

// A single-player point is two writes in two files: the question marked completed in the bank, then the score
// raised in the preferences. So that a kill, a power cut or a failing disk between them never loses a point the
// player was shown, nor counts one twice, each step of the point goes through here, one operation a step:
// 1. record: before the question is stored, the record of the point (which question is about to earn it and
//    which score it raises) is saved beside the score, in one save;
// 2. the question is marked completed in the bank (DbHelper);
// 3. count: the raised score and the record's removal, in one save;
// and settle, once a run, with the first list of open questions: a record left by an earlier run is settled
// against the bank.
class PendingPoint
{
public:
    PendingPoint() = delete;

    // Step 1. Completes with true once the record is on the disk, with false when it could not be saved: then
    // the question must not be stored, or a kill would leave it completed without its point.
    static QCoro::Task<bool> record(qint64 questionId);

    // Step 3, once the question is stored as completed: the stored score goes up by one and the record goes.
    static void count(PreferencesStore *store);

    // A record left by an earlier run whose question is no longer open, and whose score was not raised yet,
    // raises it now; every record left by an earlier run then goes. A record made in this run is never settled
    // here, and a run settles once.
    static void settle(PreferencesStore *store, const std::function<bool(qint64 id)> &isOpen);
};

} // namespace preferences
