#include "command_line.h"

#include "platform/console.h"
#include "product_info.h"

#include <QCommandLineParser>

#include <cstdio>

namespace {
void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}
} // namespace

std::optional<int> handleCommandLine(int argc, char *argv[])
{
    // The game itself takes no arguments: every other one (Qt's own -platform, -style, -reverse among them)
    // is left to the toolkit, and the game starts as it would without it.
    bool wantsHelp = false;
    bool wantsVersion = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        wantsHelp = wantsHelp || argument == "--help" || argument == "-h";
        wantsVersion = wantsVersion || argument == "--version" || argument == "-v";
    }
    if (!wantsHelp && !wantsVersion)
        return std::nullopt;

    platform::console::attachToParentConsole();
    if (wantsHelp) {
        // Parsed without an application object, so that the answer needs no display.
        QCommandLineParser parser;
        parser.setApplicationDescription(QStringLiteral("Brainvale: an offline quiz game for one player or two."));
        parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                            QStringLiteral("Show this help and exit.")));
        parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                            QStringLiteral("Show the version and exit.")));
        // Without an application object the help cannot know the program's name.
        print(stdout, parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("brainvale")));
        return 0;
    }
    print(stdout, QString::fromUtf8(product::productName) + u' ' + QString::fromUtf8(product::version) + u'\n');
    return 0;
}
