// db_bench: how much the question bank's operations cost over SQLite itself, and what lists of questions hold
// in memory.
//
// A bank of generated questions (1,000,000 by default; --rows N for another number) is written to a fresh
// application-support directory. First the memory: the peak that the process reaches while a second list of
// all open questions is loaded next to the first (as the quiz screen holds the shown list until the new one
// replaces it), against the bytes of one list's values with text as UTF-16. Then, for each operation, the
// DbHelper call is timed next to the same statement on the raw SQLite C API in this process, reading every
// column of every row, on two connections: one opened as the game opens its own (read and write, no mutex),
// and one opened as a plain program opens a database (sqlite3_open, default flags and settings). The sides
// take turns; each ratio is the median of the ratios of one round.
//
// With --summary, lines "RESULT <name> <value>" follow for bench/run_all.sh, which runs two bank sizes and
// prints every figure against its goal.
//
// Build with the release preset to measure:
//   cmake --preset release && cmake --build --preset release --target db_bench && build/release/bench/db_bench
// On a machine busy with other work, `taskset -c 1 build/release/bench/db_bench` keeps the figures steady: the
// game's two threads and the raw loops then share one core alike.

#include "db_helper.h"
#include "platform/sqlite/chunk_pool_p.h"
#include "support/generated_bank.h"
#include "support/test_support.h"
#include "support/worker_hold.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

using benchsupport::check;

struct RawOutcome
{
    qint64 rows = 0;
    qint64 valueBytes = 0; // integers and doubles 8 bytes, text as UTF-16, blobs as they are
    quint64 checksum = 0;
};

qint64 utf16Units(const unsigned char *utf8, int length)
{
    qint64 units = 0;
    for (int i = 0; i < length; ++i) {
        if ((utf8[i] & 0xC0) != 0x80)
            ++units;
        if (utf8[i] >= 0xF0)
            ++units; // a surrogate pair
    }
    return units;
}

// The statement on the raw C API, reading every column of every row.
RawOutcome runRaw(sqlite3 *db, const char *sql, const std::vector<QByteArray> &textArguments = {},
                  const std::vector<qint64> &integerArguments = {}, bool countBytes = false)
{
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db, sql);
    int position = 1;
    for (const qint64 value : integerArguments)
        sqlite3_bind_int64(statement, position++, value);
    for (const QByteArray &text : textArguments)
        sqlite3_bind_text(statement, position++, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    RawOutcome outcome;
    const int columns = sqlite3_column_count(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ++outcome.rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                outcome.checksum += quint64(sqlite3_column_int64(statement, c));
                outcome.valueBytes += 8;
                break;
            case SQLITE_FLOAT:
                outcome.checksum += quint64(sqlite3_column_double(statement, c));
                outcome.valueBytes += 8;
                break;
            case SQLITE_TEXT: {
                const unsigned char *text = sqlite3_column_text(statement, c);
                const int length = sqlite3_column_bytes(statement, c);
                outcome.checksum += quint64(length) + (length ? text[0] : 0);
                if (countBytes)
                    outcome.valueBytes += 2 * utf16Units(text, length);
                break;
            }
            case SQLITE_BLOB: {
                const int length = sqlite3_column_bytes(statement, c);
                sqlite3_column_blob(statement, c);
                outcome.checksum += quint64(length);
                outcome.valueBytes += length;
                break;
            }
            default:
                break;
            }
        }
    }
    check(rc, db, sql);
    sqlite3_finalize(statement);
    return outcome;
}

void dropDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

qint64 rowsOf(const QuestionList &list)
{
    return list.size();
}

qint64 rowsOf(bool)
{
    return 1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Memory the process has touched and holds (Linux), or 0 where it cannot be read.
std::size_t residentBytes()
{
#ifndef Q_OS_UNIX
    return 0;
#else
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? std::size_t(fields.at(1).toULongLong()) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
#endif
}

std::size_t heapInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

// How much of the process's memory lies in huge pages (Linux), for the record.
QString hugePages()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("AnonHugePages:"))
            return QString::fromLatin1(line.mid(14).trimmed());
    }
    return QStringLiteral("unknown");
}

bool summary = false;

void result(const char *name, double value)
{
    if (summary)
        std::printf("RESULT %s %.6f\n", name, value);
}

// The peak of the memory the process has touched (Linux), and a fresh start for it; 0 where it cannot be read.
std::size_t peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return std::size_t(line.mid(6).trimmed().split(' ').value(0).toULongLong()) * 1024;
    }
    return 0;
}

bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

struct Timing
{
    double helper = 0; // medians, ms
    double game = 0;
    double plain = 0;
    double ratioGame = 0; // medians of the ratios of one round
    double ratioPlain = 0;
};

// Times the DbHelper call and the two raw loops in turns (the order rotates every round), and prints the
// medians and the ratios. The call is timed until its result is in hand; dropping the result later (when the
// next list replaces it) is timed apart.
template <typename Helper, typename Raw>
Timing compare(const char *name, int rounds, Helper helper, Raw rawGame, Raw rawPlain, double goal)
{
    std::vector<double> helperMs, gameMs, plainMs, dropMs, ratioGame, ratioPlain;
    qint64 helperRows = 0;
    qint64 rawRows = 0;
    for (int round = 0; round < rounds; ++round) {
        double h = 0, g = 0, p = 0;
        for (int turn = 0; turn < 3; ++turn) {
            QElapsedTimer timer;
            switch ((round + turn) % 3) {
            case 0: {
                timer.start();
                {
                    auto result = helper();
                    h = double(timer.nsecsElapsed()) / 1e6;
                    helperRows = rowsOf(result);
                    timer.restart();
                }
                dropDeferred(); // the last reference to a result can sit in a watcher that is deleted later
                dropMs.push_back(double(timer.nsecsElapsed()) / 1e6);
                break;
            }
            case 1:
                timer.start();
                rawRows = rawGame();
                g = double(timer.nsecsElapsed()) / 1e6;
                break;
            default:
                timer.start();
                rawRows = rawPlain();
                p = double(timer.nsecsElapsed()) / 1e6;
                break;
            }
        }
        helperMs.push_back(h);
        gameMs.push_back(g);
        plainMs.push_back(p);
        ratioGame.push_back(h / g);
        ratioPlain.push_back(h / p);
    }
    Timing t{median(helperMs), median(gameMs), median(plainMs), median(ratioGame), median(ratioPlain)};
    std::printf("%-24s DbHelper %9.3f ms   raw %9.3f ms (ratio %5.2f)   plain raw %9.3f ms (ratio %5.2f, goal %.2f%s)"
                "   rows %lld / %lld, %d rounds; dropping the result %.3f ms\n",
                name, t.helper, t.game, t.ratioGame, t.plain, t.ratioPlain, goal, t.ratioPlain <= goal ? "" : " MISSED",
                static_cast<long long>(helperRows), static_cast<long long>(rawRows), rounds, median(dropMs));
    std::fflush(stdout);
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rows = 1'000'000;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--rows") == 0 && i + 1 < argc)
            rows = std::max(1, atoi(argv[i + 1]));
        summary = summary || qstrcmp(argv[i], "--summary") == 0;
    }

    testsupport::TempAppDir appDir; // a fresh application-support directory, never the user's own
    const QString path = testsupport::awaitTask(DbHelper::getDatabasePath());
    QElapsedTimer timer;
    timer.start();
    benchsupport::generateBank(path, rows, benchsupport::triviaQuestions());
    std::printf("Generated %d questions in %.1f s: %s (%.1f MB)\n", rows, double(timer.elapsed()) / 1000.0,
                qPrintable(path), double(QFile(path).size()) / 1e6);

    const QByteArray file = QFile::encodeName(path);
    sqlite3 *raw = nullptr;
    // Opened as the game opens its own: read and write, used by one thread at a time.
    check(sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), raw, "open");
    check(sqlite3_exec(raw, "PRAGMA synchronous = EXTRA", nullptr, nullptr, nullptr), raw, "synchronous");
    // Opened as a plain program opens a database: default flags, default settings.
    sqlite3 *plain = nullptr;
    check(sqlite3_open(file.constData(), &plain), plain, "open");

    const char *const listing = "SELECT * FROM questions WHERE completed = 0";
    const RawOutcome values = runRaw(raw, listing, {}, {}, true);
    dropDeferred();

    // Memory: the first list, then a second one loaded while the first is still held, as when a new result
    // replaces the shown one. Before it, a search that finds nothing opens the game's connection and fills
    // its page cache, which belongs to the connection, not to any list. The memory that the open has the
    // game touch ahead for the lists to come is theirs: it is touched only once the count has begun.
    {
        std::optional<testsupport::PoolHold> filler(platform::sqlite::detail::spareFiller());
        testsupport::awaitTask(DbHelper::searchQuestions(QStringLiteral("zq")));
        dropDeferred();
        const std::size_t residentBefore = residentBytes();
        const bool peakKnown = resetPeakResident() && residentBefore > 0;
        filler.reset();
        QuestionList shown = testsupport::awaitTask(DbHelper::getQuestions());
        dropDeferred();
        const std::size_t residentOne = residentBytes();
        QuestionList next = testsupport::awaitTask(DbHelper::getQuestions());
        dropDeferred();
        const std::size_t peak = peakResidentBytes();
        shown = next; // the old list goes, as when the screen shows the new one
        next = QuestionList();
        dropDeferred();
        const std::size_t residentAfter = residentBytes();
        const double valueBytes = double(values.valueBytes);
        std::printf("\nMemory for %lld open questions; their values (text as UTF-16) take %.1f MB, %.1f bytes per"
                    " row:\n",
                    static_cast<long long>(values.rows), valueBytes / 1e6, valueBytes / double(values.rows));
        if (!peakKnown) {
            std::printf("  (memory cannot be measured on this platform)\n");
        } else {
            const double peakRatio = double(peak - residentBefore) / valueBytes;
            std::printf("  one list held: %.1f MB (%.2f of the values)\n", double(residentOne - residentBefore) / 1e6,
                        double(residentOne - residentBefore) / valueBytes);
            std::printf("  peak while a second list replaces it: %.1f MB (%.2f of the values, goal 1.50%s)\n",
                        double(peak - residentBefore) / 1e6, peakRatio, peakRatio <= 1.5 ? "" : " MISSED");
            std::printf("  growth while the second list loads: %.1f MB (%.2f of the values)\n",
                        double(peak - residentOne) / 1e6, double(peak - residentOne) / valueBytes);
            std::printf("  at rest afterwards: %.1f MB (%.2f); in huge pages: %s\n",
                        double(residentAfter - residentBefore) / 1e6,
                        double(residentAfter - residentBefore) / valueBytes, qPrintable(hugePages()));
            result("memory_peak_ratio", peakRatio);
        }
        std::printf("  of which through malloc now: %.1f bytes per row\n", double(heapInUse()) / double(values.rows));
    }
    {
        // The same with a shuffled list as the new one: SQLite's sorter holds its own copy of the rows meanwhile.
        QuestionList shown = testsupport::awaitTask(DbHelper::getQuestions());
        dropDeferred();
        const std::size_t residentBefore = residentBytes();
        const bool peakKnown = resetPeakResident() && residentBefore > 0;
        QuestionList next = testsupport::awaitTask(DbHelper::getRandomizedQuestions());
        dropDeferred();
        const std::size_t peak = peakResidentBytes();
        if (peakKnown) {
            const double growth = double(peak - residentBefore) / double(values.valueBytes);
            std::printf("  growth while a shuffled list replaces one that is shown: %.1f MB (%.2f of the values)\n",
                        double(peak - residentBefore) / 1e6, growth);
            result("memory_random_growth_ratio", growth);
        }
    }

    // Warm up the plain connection, as the game's is by now.
    runRaw(plain, listing);

    auto rawOn = [](sqlite3 *db, const char *sql, std::vector<QByteArray> text = {}) {
        return [db, sql, text] { return runRaw(db, sql, text).rows; };
    };
    std::printf("\nTime per call (median), DbHelper against the raw C API:\n");
    const Timing list = compare(
        "getQuestions", 9, [] { return testsupport::awaitTask(DbHelper::getQuestions()); }, rawOn(raw, listing),
        rawOn(plain, listing), 1.2);
    result("getQuestions_ratio", list.ratioPlain);
    result("getQuestions_ms_per_row", list.helper / double(values.rows));
    result("raw_ms_per_row", list.plain / double(values.rows));
    const char *const shuffled = "SELECT * FROM questions WHERE completed = 0 ORDER BY RANDOM()";
    const Timing random = compare(
        "getRandomizedQuestions", 7, [] { return testsupport::awaitTask(DbHelper::getRandomizedQuestions()); },
        rawOn(raw, shuffled), rawOn(plain, shuffled), 1.0);
    result("getRandomizedQuestions_ratio", random.ratioPlain);
    const char *const search = "SELECT * FROM questions WHERE question LIKE ?";
    const Timing river = compare(
        "searchQuestions(river)", 9,
        [] { return testsupport::awaitTask(DbHelper::searchQuestions(QStringLiteral("river"))); },
        rawOn(raw, search, {QByteArray("%river%")}), rawOn(plain, search, {QByteArray("%river%")}), 1.2);
    result("searchQuestions_ratio", river.ratioPlain);
    compare(
        "searchQuestions(zq)", 9,
        [] { return testsupport::awaitTask(DbHelper::searchQuestions(QStringLiteral("zq"))); },
        rawOn(raw, search, {QByteArray("%zq%")}), rawOn(plain, search, {QByteArray("%zq%")}), 1.5);
    qint64 nextId = 1;
    auto markRaw = [&nextId](sqlite3 *db) {
        return [db, &nextId] {
            runRaw(db, "UPDATE questions SET completed = ? WHERE id = ?", {}, {1, nextId++});
            return qint64(1);
        };
    };
    // The game commits an answer with synchronous=EXTRA (the folder is synced after the journal goes), the plain
    // connection with SQLite's default FULL: the plain ratio is what the durable commit costs per answer.
    compare(
        "markAsCompleted", 31,
        [&nextId] {
            testsupport::awaitTask(DbHelper::markAsCompleted(nextId++));
            return true;
        },
        std::function<qint64()>(markRaw(raw)), std::function<qint64()>(markRaw(plain)), 2.5);

    sqlite3_close_v2(plain);
    sqlite3_close_v2(raw);
    return 0;
}
