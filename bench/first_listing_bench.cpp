// first_listing_bench: the first listing of a run as a player meets it, one sample per new process, against
// the raw SQLite loop that reads the same rows on a plainly opened connection.
//
//     first_listing_bench --make FOLDER ROWS   writes a bank of ROWS generated questions as FOLDER's working copy
//     first_listing_bench --game FOLDER        one first listing through DbHelper::getQuestions(), in this process
//     first_listing_bench --raw FOLDER         SELECT * FROM questions WHERE completed = 0, every column of
//                                              every row read and none kept, on sqlite3_open's connection
//
// --game and --raw print one line "SAMPLE <milliseconds> <minor page faults>": the time from the call to the
// last row in hand, and the page faults of the whole process meanwhile (the worker's included).
// bench/run_all.sh starts them in turns and prints the medians against the goal.

#include "db_helper.h"
#include "support/generated_bank.h"

#include "platform/app_support_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <sys/resource.h>

namespace {

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

QString bankPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("triviaqa3.db"));
}

int raw(const QString &folder)
{
    const long faults = minorFaults();
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    benchsupport::check(sqlite3_open(QFile::encodeName(bankPath(folder)).constData(), &db), db, "open");
    sqlite3_stmt *statement = nullptr;
    benchsupport::check(sqlite3_prepare_v2(db, "SELECT * FROM questions WHERE completed = 0", -1, &statement, nullptr),
                        db, "prepare");
    const int columns = sqlite3_column_count(statement);
    quint64 checksum = 0;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                checksum += quint64(sqlite3_column_bytes(statement, c)) + *sqlite3_column_text(statement, c);
            else
                checksum += quint64(sqlite3_column_int64(statement, c));
        }
    }
    benchsupport::check(rc, db, "step");
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("SAMPLE %.2f %ld\n", ms, minorFaults() - faults);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return checksum == 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("--make")) {
        QDir().mkpath(arguments.at(2));
        benchsupport::generateBank(bankPath(arguments.at(2)), arguments.at(3).toInt(), benchsupport::triviaQuestions());
        return 0;
    }
    if (arguments.size() != 3 ||
        (arguments.at(1) != QStringLiteral("--game") && arguments.at(1) != QStringLiteral("--raw"))) {
        std::fputs("usage: first_listing_bench --make FOLDER ROWS | --game FOLDER | --raw FOLDER\n", stderr);
        return 2;
    }
    const QString folder = arguments.at(2);
    if (arguments.at(1) == QStringLiteral("--raw"))
        return raw(folder);

    platform::setAppSupportLookup([folder] { return folder; });
    int status = 1;
    auto run = [&]() -> QCoro::Task<void> {
        const long faults = minorFaults();
        QElapsedTimer timer;
        timer.start();
        const QuestionList rows = co_await DbHelper::getQuestions();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        std::printf("SAMPLE %.2f %ld\n", ms, minorFaults() - faults);
        status = rows.isEmpty() ? 1 : 0;
        QCoreApplication::quit();
    };
    QTimer::singleShot(0, [&] { static QCoro::Task<void> task = run(); });
    QCoreApplication::exec();
    return status;
}
