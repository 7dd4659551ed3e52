// ui_block_bench: the longest time the UI thread is blocked while a quiz screen loads, scrolls, shuffles and
// searches a large bank, and while a question of five megabytes opens.
//
// A bank of generated questions (1,000,000 by default; --rows N for another number) is written to a fresh
// application-support directory. A window shows the home screen, whose "Single Player Mode" then opens a quiz
// screen, and a heartbeat timer on the UI thread, due every millisecond, records the longest gap between two of
// its ticks while the screen loads the open questions, scrolls through them, shows them in random order,
// searches them and loads them again after a blank search. Each step is followed by a quiet half second, so
// that the list's deferred layout and painting are measured too. Target: no gap longer than 16 ms (a frame).
//
// Build with the release preset to measure:
//   cmake --preset release && cmake --build --preset release --target ui_block_bench
//   build/release/bench/ui/ui_block_bench [--rows N]
// Without a display it runs on the offscreen platform, which paints into memory like a real window.

#include "screens/home_screen.h"
#include "screens/question_screen.h"
#include "screens/question_text.h"
#include "screens/quiz_screen.h"
#include "support/event_wait.h"
#include "support/generated_bank.h"
#include "support/test_support.h"
#include "ui/navigation_stack.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

namespace {

// The CPU time this thread has used: a gap in the heartbeat that the UI thread spent working shows here, a gap
// in which another process had the processor does not.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

const char *const words[] = {"which",    "river",    "city",  "capital",  "country", "the",      "of",
                             "is",       "what",     "name",  "largest",  "first",   "famous",   "painter",
                             "composer", "planet",   "moon",  "year",     "war",     "king",     "queen",
                             "element",  "symbol",   "ocean", "mountain", "island",  "language", "word",
                             "dish",     "invented", "wrote", "novel",    "film",    "sport"};

// Questions of 6 to 14 words that end in their id, so that no two are alike, and answers of two words, all in
// one category.
benchsupport::QuestionMaker questionMaker()
{
    return [random = std::mt19937(7), pick = std::uniform_int_distribution<std::size_t>(0, std::size(words) - 1),
            length = std::uniform_int_distribution<int>(6, 14)](int id) mutable {
        std::string question;
        for (int w = length(random); w > 0; --w) {
            question += words[pick(random)];
            question += ' ';
        }
        question += std::to_string(id) + '?';
        std::string answer = std::string(words[pick(random)]) + ' ' + words[pick(random)];
        return benchsupport::GeneratedQuestion{std::move(question), std::move(answer), "General"};
    };
}

// Ticks every millisecond on the UI thread and remembers the longest gap between two ticks, in wall time and
// in the UI thread's own CPU time.
class Heartbeat
{
public:
    Heartbeat()
    {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(1);
        QObject::connect(&_timer, &QTimer::timeout, [this] { tick(); });
        _clock.start();
        _last = _clock.nsecsElapsed();
        _lastCpu = threadCpuNs();
        _timer.start();
    }
    void tick()
    {
        const qint64 now = _clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        _longest = std::max(_longest, now - _last);
        _longestCpu = std::max(_longestCpu, cpu - _lastCpu);
        _last = now;
        _lastCpu = cpu;
    }
    // Starts a new step: what came before does not count for it.
    void restart()
    {
        tick();
        _longest = 0;
        _longestCpu = 0;
    }
    double longestMs() const { return double(_longest) / 1e6; }
    double longestCpuMs() const { return double(_longestCpu) / 1e6; }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _last = 0;
    qint64 _longest = 0;
    qint64 _lastCpu = 0;
    qint64 _longestCpu = 0;
};

// Runs the event loop until done() holds, then for a quiet while more; false when it timed out.
bool runUntil(const std::function<bool()> &done, int quietMs = 500, int timeoutMs = 120000)
{
    if (!benchsupport::runEventsUntil(done, timeoutMs))
        return false;
    benchsupport::runEventsFor(quietMs);
    return true;
}

// With --explain: names every event whose handling took longer than 10 ms, to tell what blocks.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool explain = false;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!explain || _depth > 0)
            return QApplication::notify(receiver, event);
        ++_depth;
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = threadCpuNs();
        const int type = event->type();
        const QByteArray kind = receiver->metaObject()->className();
        const bool result = QApplication::notify(receiver, event);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const double cpuMs = double(threadCpuNs() - cpu) / 1e6;
        --_depth;
        if (ms > 10)
            std::printf("    event %d to %s took %.1f ms (%.1f ms on the CPU)\n", type, kind.constData(), ms, cpuMs);
        return result;
    }

private:
    int _depth = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    int rows = 1000000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--rows")
            rows = std::atoi(argv[i + 1]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        app.explain = app.explain || std::string(argv[i]) == "--explain";
    ui::theme::apply(false);

    testsupport::TempAppDir dir;
    QDir().mkpath(dir.path());
    QElapsedTimer generation;
    generation.start();
    benchsupport::generateBank(dir.filePath(QStringLiteral("triviaqa3.db")), rows, questionMaker());
    std::printf("bank of %d questions written in %.1f s (not measured)\n", rows, double(generation.elapsed()) / 1000);

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *stack = new ui::NavigationStack(&window);
    column->addWidget(stack);
    window.resize(920, 700);
    // The home screen first, as in the game: the quiz screen opens from its button.
    auto *home = new HomeScreen([](bool) {});
    stack->push(home);
    window.show();
    Heartbeat heartbeat;
    runUntil([] { return true; }, 300);

    double worst = 0;
    double worstCpu = 0;
    bool allDone = true;
    auto step = [&](const char *name, const std::function<void()> &action, const std::function<bool()> &done) {
        heartbeat.restart();
        QElapsedTimer clock;
        clock.start();
        action();
        const bool finished = runUntil(done);
        const double longest = heartbeat.longestMs();
        worst = std::max(worst, longest);
        worstCpu = std::max(worstCpu, heartbeat.longestCpuMs());
        allDone = allDone && finished;
        std::printf("%-28s %8.0f ms   longest UI block %6.1f ms (%5.1f ms on the CPU)%s\n", name,
                    double(clock.elapsed()), longest, heartbeat.longestCpuMs(), finished ? "" : "   (did not finish)");
        std::fflush(stdout);
    };

    QuizScreen *quiz = nullptr;
    QListView *list = nullptr;
    int resets = 0;
    auto resetsAfter = [&](int before) { return [&resets, before] { return resets > before; }; };

    step(
        "open and load",
        [&] {
            home->findChild<QAbstractButton *>(QStringLiteral("singlePlayerButton"))->click();
            quiz = qobject_cast<QuizScreen *>(stack->top());
            list = quiz->findChild<QListView *>(QStringLiteral("questionList"));
            QObject::connect(list->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        },
        resetsAfter(0));
    std::printf("    rows listed: %d\n", list->model()->rowCount());

    step(
        "scroll to the middle and end",
        [&] {
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
            QCoreApplication::processEvents();
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        },
        [] { return true; });

    auto *randomize = quiz->findChild<QAbstractButton *>(QStringLiteral("randomizeButton"));
    auto *searchField = quiz->findChild<QLineEdit *>(QStringLiteral("searchField"));
    auto *searchButton = quiz->findChild<QAbstractButton *>(QStringLiteral("searchButton"));

    int before = resets;
    step(
        "randomize", [&] { randomize->click(); }, resetsAfter(before));

    before = resets;
    step(
        "search \"river\"",
        [&] {
            searchField->setText(QStringLiteral("river"));
            searchButton->click();
        },
        resetsAfter(before));
    std::printf("    rows found: %d\n", list->model()->rowCount());

    before = resets;
    step(
        "blank search, load again",
        [&] {
            searchField->setText(QStringLiteral("   "));
            searchButton->click();
        },
        resetsAfter(before));

    std::printf("longest UI block overall: %.1f ms wall, %.1f ms on the CPU (target: at most 16 ms) -> %s\n", worst,
                worstCpu, worst <= 16 && allDone ? "met" : "missed");

    // A question of one and of five megabytes: its screen opens at once, and the view is filled a slice at a
    // time. Each is closed again before the next.
    const double before5MB = worst;
    double questionWorst = 0;
    for (const int megabytes : {1, 5}) {
        worst = 0;
        QuestionText *text = nullptr;
        QuestionScreen *screen = nullptr;
        const QString hugeQuestion = QStringLiteral("Which? ") + QString(megabytes * 1024 * 1024, u'q');
        const std::string name = "open a " + std::to_string(megabytes) + " MB question";
        step(
            name.c_str(),
            [&] {
                screen = new QuestionScreen(1, hugeQuestion, QStringLiteral("a"), [](bool) {});
                stack->push(screen);
                text = screen->findChild<QuestionText *>(QStringLiteral("questionText"));
            },
            [&] { return text && text->isComplete(); });
        std::printf("longest UI block with a %d MB question: %.1f ms (target: at most 16 ms) -> %s\n", megabytes, worst,
                    worst <= 16 && allDone ? "met" : "missed");
        questionWorst = std::max(questionWorst, worst);
        stack->close(screen);
        runUntil([] { return true; }, 200);
    }
    worst = questionWorst;
    worst = std::max(worst, before5MB);
    // A missed target is reported, not failed: the figure is for reading. Only a step that never finished fails.
    return allDone ? 0 : 1;
}
