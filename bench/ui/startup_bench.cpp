// startup_bench: from process launch to the first frame of the game's window, against a bare Qt Widgets
// window. The two programs (startup_game, startup_bare, built beside this one) are launched in turns, each
// with a fresh application-support directory; the ratio is the median of the ratios of one round. Goal: at
// most 1.05.
//
//   build/release/bench/ui/startup_bench [--rounds N] [--summary]
// Without a display the programs run on the offscreen platform.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Launches the program and waits (blocking: this driver has nothing else to do) until it ends.
double launchMs(const QString &program)
{
    QTemporaryDir home; // a fresh application-support directory, never the user's own
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s did not reach its first frame\n", qPrintable(program));
        std::exit(1);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 15;
    bool summary = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        summary = summary || std::string(argv[i]) == "--summary";
    }
    const QDir here(QCoreApplication::applicationDirPath());
    const QString game = here.filePath(QStringLiteral("startup_game"));
    const QString bare = here.filePath(QStringLiteral("startup_bare"));
    launchMs(game); // both into the page cache
    launchMs(bare);
    std::vector<double> gameMs, bareMs, ratios;
    for (int round = 0; round < rounds; ++round) {
        const bool gameFirst = round % 2 == 0;
        const double first = launchMs(gameFirst ? game : bare);
        const double second = launchMs(gameFirst ? bare : game);
        const double g = gameFirst ? first : second;
        const double b = gameFirst ? second : first;
        gameMs.push_back(g);
        bareMs.push_back(b);
        ratios.push_back(g / b);
    }
    const double ratio = median(ratios);
    std::printf("Start to first frame (median of %d): game %.1f ms, bare Qt Widgets window %.1f ms, ratio %.2f (goal "
                "1.05%s)\n",
                rounds, median(gameMs), median(bareMs), ratio, ratio <= 1.05 ? "" : " MISSED");
    if (summary)
        std::printf("RESULT startup_ratio %.6f\n", ratio);
    return 0;
}
