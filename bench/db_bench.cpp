// db_bench: how much the question bank's operations cost over SQLite itself, and what a loaded list of
// questions holds in memory.
//
// A bank of generated questions (1,000,000 by default; --rows N for another number) is written to a fresh
// application-support directory. For each operation, the DbHelper call is timed next to the same statement
// run on the raw SQLite C API in this process, reading every column of every row; the ratio is printed.
// Then the memory that a loaded list of all open questions holds per row is compared with the bytes of its
// values (text as UTF-16). Targets: each ratio at most 1.5, memory at most 2 times the values.
//
// Build with the release preset to measure:
//   cmake --preset release && cmake --build --preset release --target db_bench && build/release/bench/db_bench
// On a machine busy with other work, `taskset -c 1 build/release/bench/db_bench` keeps the figures steady: the
// game's two threads and the raw loop then share one core alike.

#include "db_helper.h"
#include "support/generated_bank.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

using benchsupport::check;

const char *const categories[] = {"Geography",
                                  "History",
                                  "Science",
                                  "Nature",
                                  "Space",
                                  "Literature",
                                  "Art",
                                  "Music",
                                  "Film and Television",
                                  "Sport",
                                  "Language and Words",
                                  "Food and Drink",
                                  "Technology",
                                  "Mathematics"};

const char *const words[] = {
    "which",    "river",   "city",   "capital",  "country",  "the",      "of",     "is",       "what",   "name",
    "largest",  "first",   "famous", "painter",  "composer", "planet",   "moon",   "year",     "war",    "king",
    "queen",    "element", "symbol", "chemical", "ocean",    "mountain", "island", "language", "word",   "dish",
    "invented", "wrote",   "novel",  "film",     "directed", "sport",    "team",   "won",      "cup",    "number",
    "square",   "root",    "angle",  "triangle", "animal",   "bird",     "fish",   "tree",     "flower", "star"};

std::string sentence(std::mt19937 &random, std::size_t minLength, std::size_t maxLength)
{
    const std::size_t target = std::uniform_int_distribution<std::size_t>(minLength, maxLength)(random);
    std::string text;
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    while (text.size() < target) {
        if (!text.empty())
            text += ' ';
        text += words[pick(random)];
    }
    text.resize(target);
    return text;
}

// Questions of 41 to 121 characters and answers of 3 to 20, made of the words above, in the categories in turn.
benchsupport::QuestionMaker questionMaker()
{
    return [random = std::mt19937(42)](int id) mutable {
        std::string question = sentence(random, 40, 120) + "?";
        std::string answer = sentence(random, 3, 20);
        return benchsupport::GeneratedQuestion{std::move(question), std::move(answer),
                                               categories[std::size_t(id) % std::size(categories)]};
    };
}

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
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? std::size_t(fields.at(1).toULongLong()) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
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

// Times the DbHelper call and the raw loop in turns, and prints the medians and their ratio. The call is
// timed until its result is in hand; dropping the result later (when the next list replaces it) is timed
// apart.
template <typename Helper, typename Raw>
double compare(const char *name, int rounds, Helper helper, Raw raw)
{
    std::vector<double> helperMs;
    std::vector<double> dropMs;
    std::vector<double> rawMs;
    qint64 helperRows = 0;
    qint64 rawRows = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        {
            auto result = helper();
            helperMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            helperRows = rowsOf(result);
            timer.restart();
        }
        dropDeferred(); // the last reference to a result can sit in a watcher that is deleted later
        dropMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        rawRows = raw();
        rawMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double ratio = median(helperMs) / median(rawMs);
    const double best =
        *std::min_element(helperMs.begin(), helperMs.end()) / *std::min_element(rawMs.begin(), rawMs.end());
    std::printf("%-24s DbHelper %9.3f ms   raw %9.3f ms   ratio %5.2f%s   (fastest against fastest %.2f; rows %lld / "
                "%lld, %d rounds; dropping the result %.3f ms)\n",
                name, median(helperMs), median(rawMs), ratio, ratio <= 1.5 ? "" : " ABOVE TARGET", best,
                static_cast<long long>(helperRows), static_cast<long long>(rawRows), rounds, median(dropMs));
    std::fflush(stdout);
    return ratio;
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rows = 1'000'000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--rows") == 0)
            rows = std::max(1, atoi(argv[i + 1]));
    }

    testsupport::TempAppDir appDir; // a fresh application-support directory, never the user's own
    const QString path = testsupport::awaitTask(DbHelper::getDatabasePath());
    QElapsedTimer timer;
    timer.start();
    benchsupport::generateBank(path, rows, questionMaker());
    std::printf("Generated %d questions in %.1f s: %s (%.1f MB)\n", rows, double(timer.elapsed()) / 1000.0,
                qPrintable(path), double(QFile(path).size()) / 1e6);

    sqlite3 *raw = nullptr;
    // Opened as the game opens its own: read and write, used by one thread at a time.
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                          nullptr),
          raw, "open");

    // Warm up: the first call opens the connection and reads the file into the page cache.
    testsupport::awaitTask(DbHelper::getQuestions());
    runRaw(raw, "SELECT * FROM questions WHERE completed = 0");

    std::printf("\nTime per call (median), DbHelper against the raw C API:\n");
    compare(
        "getQuestions", 7, [] { return testsupport::awaitTask(DbHelper::getQuestions()); },
        [raw] { return runRaw(raw, "SELECT * FROM questions WHERE completed = 0").rows; });
    compare(
        "getRandomizedQuestions", 5, [] { return testsupport::awaitTask(DbHelper::getRandomizedQuestions()); },
        [raw] { return runRaw(raw, "SELECT * FROM questions WHERE completed = 0 ORDER BY RANDOM()").rows; });
    compare(
        "searchQuestions(river)", 7,
        [] { return testsupport::awaitTask(DbHelper::searchQuestions(QStringLiteral("river"))); },
        [raw] { return runRaw(raw, "SELECT * FROM questions WHERE question LIKE ?", {QByteArray("%river%")}).rows; });
    compare(
        "searchQuestions(zq)", 7,
        [] { return testsupport::awaitTask(DbHelper::searchQuestions(QStringLiteral("zq"))); },
        [raw] { return runRaw(raw, "SELECT * FROM questions WHERE question LIKE ?", {QByteArray("%zq%")}).rows; });
    qint64 nextId = 1;
    compare(
        "markAsCompleted", 101,
        [&nextId] {
            testsupport::awaitTask(DbHelper::markAsCompleted(nextId++));
            return true;
        },
        [raw, &nextId] {
            runRaw(raw, "UPDATE questions SET completed = ? WHERE id = ?", {}, {1, nextId++});
            return qint64(1);
        });

    // Memory: what a loaded list of every open question holds, against the bytes of its values.
    const RawOutcome values = runRaw(raw, "SELECT * FROM questions WHERE completed = 0", {}, {}, true);
    dropDeferred();
    const std::size_t residentBefore = residentBytes();
    const std::size_t heapBefore = heapInUse();
    QuestionList list = testsupport::awaitTask(DbHelper::getQuestions());
    dropDeferred();
    const std::size_t residentAfter = residentBytes();
    const std::size_t heapAfter = heapInUse();
    const double valuesPerRow = double(values.valueBytes) / double(values.rows);
    std::printf("\nMemory of a loaded list of %lld open questions; the values alone (text as UTF-16) take %.1f bytes"
                " per row:\n",
                static_cast<long long>(list.size()), valuesPerRow);
    if (residentBefore == 0) {
        std::printf("  (memory cannot be measured on this platform)\n");
    } else {
        // Resident memory counts every page the list touched, including its chunks mapped on their own; the
        // heap figure only what went through malloc.
        const double perRow = double(residentAfter - residentBefore) / double(list.size());
        std::printf("  resident memory grew by %.1f MB: %.1f bytes per row, ratio %.2f%s\n",
                    double(residentAfter - residentBefore) / 1e6, perRow, perRow / valuesPerRow,
                    perRow / valuesPerRow <= 2.0 ? "" : "   ABOVE TARGET");
        std::printf("  of which through malloc: %.1f bytes per row; in huge pages now: %s\n",
                    double(heapAfter - heapBefore) / double(list.size()), qPrintable(hugePages()));
    }
    list = QuestionList();
    sqlite3_close_v2(raw);
    return 0;
}
