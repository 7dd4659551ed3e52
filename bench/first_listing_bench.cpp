// first_listing_bench: the first listing of a run as a player meets it, one sample per new process, against
// the raw SQLite loop that reads the same rows on a plainly opened connection.
//
//     first_listing_bench --make FOLDER ROWS   writes a bank of ROWS generated questions as FOLDER's working copy
//     first_listing_bench --game FOLDER        one first listing through DbHelper::getQuestions(), in this process
//     first_listing_bench --raw FOLDER         SELECT * FROM questions WHERE completed = 0, every column of
//                                              every row read and none kept, on sqlite3_open's connection
//
// --game and --raw print one line "SAMPLE listing <milliseconds> <minor page faults>": the time from the call to the
// last row in hand, and the page faults of the whole process meanwhile (the worker's included).
// bench/run_all.sh starts them in turns and prints the medians against the goal.

#include "db_helper.h"
#include "support/generated_bank.h"
#include "support/raw_read.h"

#include "platform/app_support_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("--make")) {
        QDir().mkpath(arguments.at(2));
        benchsupport::generateBank(benchsupport::bankFileIn(arguments.at(2)), arguments.at(3).toInt(),
                                   benchsupport::triviaQuestions());
        return 0;
    }
    if (arguments.size() != 3 ||
        (arguments.at(1) != QStringLiteral("--game") && arguments.at(1) != QStringLiteral("--raw"))) {
        std::fputs("usage: first_listing_bench --make FOLDER ROWS | --game FOLDER | --raw FOLDER\n", stderr);
        return 2;
    }
    const QString folder = arguments.at(2);
    if (arguments.at(1) == QStringLiteral("--raw")) {
        const benchsupport::RawRead read = benchsupport::rawRead(QFile::encodeName(benchsupport::bankFileIn(folder)),
                                                                 "SELECT * FROM questions WHERE completed = 0");
        std::printf("SAMPLE listing %.2f %ld\n", read.ms, read.faults);
        return 0;
    }

    platform::setAppSupportLookup([folder] { return folder; });
    int status = 1;
    auto run = [&]() -> QCoro::Task<void> {
        const long faults = benchsupport::minorPageFaults();
        QElapsedTimer timer;
        timer.start();
        const QuestionList rows = co_await DbHelper::getQuestions();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        std::printf("SAMPLE listing %.2f %ld\n", ms, benchsupport::minorPageFaults() - faults);
        status = rows.isEmpty() ? 1 : 0;
        QCoreApplication::quit();
    };
    QTimer::singleShot(0, [&] { static QCoro::Task<void> task = run(); });
    QCoreApplication::exec();
    return status;
}
