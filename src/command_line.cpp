#include "command_line.h"

#include "platform/console.h"
#include "product_info.h"

#include <QCommandLineParser>
#include <QStringList>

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
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() <= 1)
        return std::nullopt;

    // Parsed without an application object, so that neither option needs a display.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brainvale: an offline quiz game for one player or two."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    platform::console::attachToParentConsole();
    const QString program = QStringLiteral("brainvale");
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        const QString error = parser.errorText().isEmpty()
                                  ? QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first()
                                  : parser.errorText();
        print(stderr, program + QStringLiteral(": ") + error + QStringLiteral("\nTry '") + program +
                          QStringLiteral(" --help' for more information.\n"));
        return 1;
    }
    if (parser.isSet(help)) {
        // Without an application object the help cannot know the program's name.
        print(stdout, parser.helpText().replace(QStringLiteral("<executable_name>"), program));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QString::fromUtf8(product::productName) + u' ' + QString::fromUtf8(product::version) + u'\n');
        return 0;
    }
    return std::nullopt;
}
