// quiz_bench: what the player waits for on the quiz screen, against SQLite reading the same rows.
//
// A bank of generated questions (1,000,000 by default; --rows N for another number), in the text shape of
// db_bench, is written to a fresh application-support directory. A window shows the real home screen; each
// round presses "Single Player Mode" and times until the quiz screen's list has painted its first rows, then
// presses "Randomize Questions" and searches "river", each until the new rows are painted. Between the game's
// steps the same statements run on the raw SQLite C API in this process (a connection opened as a plain
// program opens one, reading every column of every row, then closed). Ratios are medians of one round's
// ratios. Goal: at most 1.20 for each.
//
//   build/release/bench/ui/quiz_bench [--rows N] [--summary]
// Without a display it runs on the offscreen platform, which paints into memory like a real window.

#include "paint_watch.h"
#include "screens/home_screen.h"
#include "support/event_wait.h"
#include "support/generated_bank.h"
#include "support/raw_read.h"
#include "support/test_support.h"
#include "ui/navigation_stack.h"
#include "ui/screen.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double rawMs(const QByteArray &file, const char *sql, const char *pattern = nullptr)
{
    return benchsupport::rawRead(file, sql, pattern).ms;
}

// Runs the event loop until done() holds; false when it timed out.
bool runUntil(const std::function<bool()> &done, int timeoutMs = 300000)
{
    return benchsupport::runEventsUntil(done, timeoutMs);
}

} // namespace

int main(int argc, char *argv[])
{
    int rows = 1000000;
    bool summary = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--rows" && i + 1 < argc)
            rows = std::atoi(argv[i + 1]);
        summary = summary || std::string(argv[i]) == "--summary";
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    ui::theme::apply(false);

    testsupport::TempAppDir dir; // a fresh application-support directory, never the user's own
    QDir().mkpath(dir.path());
    const QString path = dir.filePath(QStringLiteral("triviaqa3.db"));
    benchsupport::generateBank(path, rows, benchsupport::triviaQuestions());
    const QByteArray file = QFile::encodeName(path);
    std::printf("bank of %d questions written (not measured)\n", rows);

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *stack = new ui::NavigationStack(&window);
    column->addWidget(stack);
    window.resize(920, 700);
    auto *home = new HomeScreen([](bool) {});
    stack->push(home);
    window.show();
    runUntil([&] { return window.isVisible(); });
    auto *single = home->findChild<QAbstractButton *>(QStringLiteral("singlePlayerButton"));

    const char *const listing = "SELECT * FROM questions WHERE completed = 0";
    rawMs(file, listing); // the file into the page cache, for both sides

    const int rounds = rows > 200000 ? 5 : 9;
    std::vector<double> openRatio, randomRatio, searchRatio, openMs, randomMs, searchMs, rawOpenMs;
    bool allDone = true;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        const double rawBefore = round % 2 == 0 ? rawMs(file, listing) : 0;

        // Press the button; the quiz screen pushes and loads.
        clock.start();
        single->click();
        auto *list = stack->top()->findChild<QListView *>(QStringLiteral("questionList"));
        PaintWatch watch(list);
        watch.arm(false);
        allDone = runUntil([&] { return watch.painted(); }) && allDone;
        const double open = double(clock.nsecsElapsed()) / 1e6;
        const double raw = round % 2 == 0 ? rawBefore : rawMs(file, listing);
        openMs.push_back(open);
        rawOpenMs.push_back(raw);
        openRatio.push_back(open / raw);

        auto *randomize = stack->top()->findChild<QAbstractButton *>(QStringLiteral("randomizeButton"));
        const char *const shuffled = "SELECT * FROM questions WHERE completed = 0 ORDER BY RANDOM()";
        const double rawRandomBefore = round % 2 == 0 ? rawMs(file, shuffled) : 0;
        watch.arm(true);
        clock.restart();
        randomize->click();
        allDone = runUntil([&] { return watch.painted(); }) && allDone;
        const double random = double(clock.nsecsElapsed()) / 1e6;
        const double rawRandom = round % 2 == 0 ? rawRandomBefore : rawMs(file, shuffled);
        randomMs.push_back(random);
        randomRatio.push_back(random / rawRandom);

        auto *field = stack->top()->findChild<QLineEdit *>(QStringLiteral("searchField"));
        auto *search = stack->top()->findChild<QAbstractButton *>(QStringLiteral("searchButton"));
        const char *const like = "SELECT * FROM questions WHERE question LIKE ?";
        const double rawSearchBefore = round % 2 == 0 ? rawMs(file, like, "%river%") : 0;
        field->setText(QStringLiteral("river"));
        watch.arm(true);
        clock.restart();
        search->click();
        allDone = runUntil([&] { return watch.painted(); }) && allDone;
        const double found = double(clock.nsecsElapsed()) / 1e6;
        const double rawSearch = round % 2 == 0 ? rawSearchBefore : rawMs(file, like, "%river%");
        searchMs.push_back(found);
        searchRatio.push_back(found / rawSearch);

        // Back to the home screen; the closed screen goes before the next round.
        stack->close(stack->top());
        runUntil([&] { return stack->top() == home; });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::printf("round %d: open %.1f ms (raw %.1f), randomize %.1f ms (raw %.1f), search %.1f ms (raw %.1f)\n",
                    round + 1, open, raw, random, rawRandom, found, rawSearch);
        std::fflush(stdout);
    }
    auto report = [&](const char *name, const char *key, const std::vector<double> &ms,
                      const std::vector<double> &ratios) {
        const double ratio = median(ratios);
        std::printf("%-44s %9.1f ms   ratio %5.2f (goal 1.20%s)\n", name, median(ms), ratio,
                    ratio <= 1.2 ? "" : " MISSED");
        if (summary)
            std::printf("RESULT %s %.6f\n", key, ratio);
    };
    std::printf("\nMedians over %d rounds, %d questions:\n", rounds, rows);
    report("Single Player Mode to first rows painted", "click_to_paint_ratio", openMs, openRatio);
    report("Randomize Questions to new rows painted", "ui_randomize_ratio", randomMs, randomRatio);
    report("search \"river\" to its rows painted", "ui_search_ratio", searchMs, searchRatio);
    return allDone ? 0 : 1;
}
