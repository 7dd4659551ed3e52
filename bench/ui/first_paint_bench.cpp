// first_paint_bench: the first listing of a run as a player meets it, one sample per new process.
//
//     first_paint_bench --game FOLDER [--pause MS]
//                                       starts the game itself on FOLDER as its data folder; 0.3 s (or MS)
//                                       after its window's first frame, presses "Single Player Mode" and times
//                                       it to the first rows painted, then, each as long after the rows before
//                                       it were painted, "Randomize Questions" and a search for "river", each
//                                       to its new rows painted; then closes the window as a player does
//     first_paint_bench --raw FOLDER    the same three statements on SQLite's C API, each on a connection
//                                       opened as a plain program opens one, every column of every row read
//
// Both print three lines "SAMPLE <listing|randomize|search> <milliseconds> <minor page faults>", the faults
// those of the whole process meanwhile. The bank is written with first_listing_bench --make; bench/run_all.sh
// starts the two in turns and prints the medians against the goals.

#include "paint_watch.h"
#include "platform/app_support_dir.h"
#include "start_up.h"
#include "support/generated_bank.h"
#include "support/raw_read.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const char *const listing = "SELECT * FROM questions WHERE completed = 0";
const char *const shuffled = "SELECT * FROM questions WHERE completed = 0 ORDER BY RANDOM()";
const char *const search = "SELECT * FROM questions WHERE question LIKE ?";

// As long as a quick player takes to press a button once the window shows what it is for: what the game does
// meanwhile is not what a player waits for.
int pauseMs = 300;

void printSample(const char *step, double ms, long faults)
{
    std::printf("SAMPLE %s %.2f %ld\n", step, ms, faults);
    std::fflush(stdout);
}

[[noreturn]] void giveUp(const char *why)
{
    std::fprintf(stderr, "first_paint_bench: %s\n", why);
    std::_Exit(1);
}

template <typename T>
T *findInWindows(const char *name)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *found = window->findChild<T *>(QString::fromLatin1(name)); found && found->isVisible())
            return found;
    giveUp(name);
}

// Drives the three steps, each from the press to its rows painted.
class Player : public QObject
{
public:
    void start()
    {
        auto *single = findInWindows<QAbstractButton>("singlePlayerButton");
        _begin();
        single->click();
        auto *list = findInWindows<QListView>("questionList");
        _watch = std::make_unique<PaintWatch>(list);
        _watch->whenPainted([this] { _listed(); });
        _watch->arm(false);
    }

protected:
    // The first frame of the game's window starts the steps, a player's pause after it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!_started && event->type() == QEvent::Expose) {
            if (auto *window = qobject_cast<QWindow *>(watched); window && window->isExposed()) {
                _started = true;
                QTimer::singleShot(pauseMs, this, [this] { start(); });
            }
        }
        return false;
    }

private:
    void _begin()
    {
        _faults = benchsupport::minorPageFaults();
        _clock.start();
    }
    void _end(const char *step)
    {
        printSample(step, double(_clock.nsecsElapsed()) / 1e6, benchsupport::minorPageFaults() - _faults);
    }

    // Presses button a player's pause from now, and runs then once its new rows are painted.
    void _press(const char *button, void (Player::*then)())
    {
        QTimer::singleShot(pauseMs, this, [this, button, then] {
            _watch->whenPainted([this, then] { (this->*then)(); });
            _watch->arm(true);
            _begin();
            findInWindows<QAbstractButton>(button)->click();
        });
    }
    void _listed()
    {
        _end("listing");
        _press("randomizeButton", &Player::_randomized);
    }
    void _randomized()
    {
        _end("randomize");
        findInWindows<QLineEdit>("searchField")->setText(QStringLiteral("river"));
        _press("searchButton", &Player::_found);
    }
    void _found()
    {
        _end("search");
        QApplication::closeAllWindows();
    }

    bool _started = false;
    QElapsedTimer _clock;
    long _faults = 0;
    std::unique_ptr<PaintWatch> _watch;
};

void installPlayer()
{
    QCoreApplication::instance()->installEventFilter(new Player);
}

} // namespace

int main(int argc, char **argv)
{
    const bool pauseGiven = argc == 5 && std::strcmp(argv[3], "--pause") == 0;
    if ((argc != 3 && !pauseGiven) || (std::strcmp(argv[1], "--game") != 0 && std::strcmp(argv[1], "--raw") != 0)) {
        std::fputs("usage: first_paint_bench --game FOLDER [--pause MS] | --raw FOLDER\n", stderr);
        return 2;
    }
    if (pauseGiven)
        pauseMs = std::atoi(argv[4]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "--raw") == 0) {
        const QByteArray file = QFile::encodeName(benchsupport::bankFileIn(folder));
        for (const auto &[step, sql, pattern] :
             {std::tuple{"listing", listing, (const char *)nullptr},
              std::tuple{"randomize", shuffled, (const char *)nullptr}, std::tuple{"search", search, "%river%"}}) {
            const benchsupport::RawRead read = benchsupport::rawRead(file, sql, pattern);
            printSample(step, read.ms, read.faults);
        }
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::setAppSupportLookup([folder] { return folder; });
    qAddPreRoutine(installPlayer);
    // The game sees its own name alone on its command line, as when a player starts it.
    static int gameArgc = 1;
    static char *gameArgv[] = {argv[0], nullptr};
    return runApplication(gameArgc, gameArgv);
}
