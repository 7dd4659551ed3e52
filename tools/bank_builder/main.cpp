// bank_builder: checks a question source and builds the question bank that the game plays from.
//
//     bank_builder [--strict] [--any-category] [--check] [--bank-version N [--shipped [--earlier-edition FILE]...]]
//                  SOURCE.tsv [OUTPUT.db]
//     bank_builder --help | --version
//
// Exit status: 0 built (or, with --check, passed), 1 the source was refused, 2 wrong use or an I/O failure.

#include "bank_builder/bank_source.h"
#include "bank_builder/bank_writer.h"
#include "bank_builder/edition_history.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>

namespace {

// Refused is kept for what the sources hold. A file that cannot be opened and a bank that cannot
// be written share WrongUse with bad arguments, so only the message on stderr tells those apart.
enum ExitStatus
{
    Done = 0,
    Refused = 1,
    WrongUse = 2,
};

void printLine(FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Adds no line end, unlike printLine: the parser's help text brings its own.
void printText(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// What parse made of the arguments, already checked against each other, so run does not validate
// the combination again. With checkOnly set, outputPath stays empty.
struct Command
{
    bool strict = false;
    bool checkOnly = false;
    bank::Options options;
    bank::BankMark mark;
    QStringList earlierEditions; // the shipped bank's earlier editions, the first first
    QString sourcePath;
    QString outputPath;
};

// Call parse first: helpAsked and versionAsked stay false until it has read the arguments. An
// empty result from parse has two meanings, a request for help or version, or wrong use already
// reported, and the two flags tell which.
class CommandLine
{
public:
    CommandLine()
    {
        _parser.setApplicationDescription(QStringLiteral(
            "Checks a question source (UTF-8 text, one question a line: id<TAB>category<TAB>question<TAB>answer;\n"
            "lines starting with # are comments) and builds the SQLite question bank from it."));
        // The option members are declared after _parser, but all members are initialised before
        // this body runs, so they can be registered here.
        _parser.addOptions({_help, _version, _strict, _anyCategory, _check, _bankVersion, _shipped, _earlierEdition});
        _parser.addPositionalArgument(QStringLiteral("SOURCE.tsv"), QStringLiteral("the question source"));
        _parser.addPositionalArgument(QStringLiteral("OUTPUT.db"),
                                      QStringLiteral("the bank to build (not with --check)"),
                                      QStringLiteral("[OUTPUT.db]"));
    }

    QString helpText() const { return _parser.helpText(); }
    // Whether the arguments were read and ask for the help, or for the version.
    bool helpAsked() const { return _helpAsked; }
    // Both flags can be set at once; main looks at the help first, so "-h -v" prints the help.
    bool versionAsked() const { return _versionAsked; }

    // The command, or nothing after a line that says what is wrong.
    std::optional<Command> parse(const QStringList &arguments)
    {
        // QCommandLineParser::parse reports an error by its return value, where process would end
        // the program itself. An unknown option fails here even beside --help, and both flags then
        // stay false.
        if (!_parser.parse(arguments))
            return wrongUse(_parser.errorText());
        // Read before the other rules are applied, so that --help or --version works without any
        // file names.
        _helpAsked = _parser.isSet(_help);
        _versionAsked = _parser.isSet(_version);
        if (_helpAsked || _versionAsked)
            return std::nullopt;
        Command command;
        command.strict = _parser.isSet(_strict);
        command.checkOnly = _parser.isSet(_check);
        command.options.anyCategory = _parser.isSet(_anyCategory);
        if (_parser.isSet(_bankVersion)) {
            bool ok = false;
            // Parsed as 64 bits so that a number just too large, such as 2147483648, is still read
            // and then fails the range check. Text such as "3x" clears ok instead.
            const qint64 version = _parser.value(_bankVersion).toLongLong(&ok);
            if (!ok || version < 1 || version > std::numeric_limits<qint32>::max())
                return wrongUse(QStringLiteral("--bank-version takes a whole number from 1 to 2147483647"));
            command.mark.version = qint32(version);
        }
        if (_parser.isSet(_shipped)) {
            // Zero stands for "no --bank-version given", as 1 is the lowest number accepted above.
            // This relies on a new BankMark having version 0.
            if (command.mark.version == 0)
                return wrongUse(QStringLiteral("--shipped needs --bank-version"));
            command.mark.lineage = bank::shippedLineage;
            command.earlierEditions = _parser.values(_earlierEdition);
            // Edition N has N - 1 before it: version 3 needs two files, version 1 none. Only the
            // number of files is checked here; their order is taken as given.
            if (command.earlierEditions.size() != command.mark.version - 1)
                return wrongUse(QStringLiteral("--shipped --bank-version %1 needs the %2 earlier editions as they were "
                                               "released, the first first, each as --earlier-edition FILE")
                                    .arg(command.mark.version)
                                    .arg(command.mark.version - 1));
        } else if (_parser.isSet(_earlierEdition)) {
            return wrongUse(QStringLiteral("--earlier-edition needs --shipped"));
        }
        const QStringList paths = _parser.positionalArguments();
        // The count must match exactly, so an output path given along with --check is refused
        // rather than ignored.
        if (paths.size() != (command.checkOnly ? 1 : 2))
            return wrongUse(command.checkOnly ? QStringLiteral("--check takes one file: SOURCE.tsv")
                                              : QStringLiteral("expected two files: SOURCE.tsv OUTPUT.db"));
        command.sourcePath = paths.at(0);
        if (!command.checkOnly)
            command.outputPath = paths.at(1);
        return command;
    }

private:
    // Returns nullopt itself, so that parse can report and give up in one return statement.
    std::nullopt_t wrongUse(const QString &message) const
    {
        printLine(stderr, QStringLiteral("%1: %2").arg(QCoreApplication::applicationName(), message));
        printText(stderr, _parser.helpText());
        return std::nullopt;
    }

    QCommandLineParser _parser;
    bool _helpAsked = false;
    bool _versionAsked = false;
    const QCommandLineOption _help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this help")};
    const QCommandLineOption _version{{QStringLiteral("v"), QStringLiteral("version")},
                                      QStringLiteral("show the tool's name and version")};
    const QCommandLineOption _strict{QStringLiteral("strict"), QStringLiteral("treat warnings as errors")};
    const QCommandLineOption _anyCategory{QStringLiteral("any-category"),
                                          QStringLiteral("allow categories outside the game's own list")};
    const QCommandLineOption _check{QStringLiteral("check"), QStringLiteral("only check the source; write nothing")};
    // The third argument, a value name, is what makes the option take a value; the options without
    // one are plain switches.
    const QCommandLineOption _bankVersion{
        QStringLiteral("bank-version"),
        QStringLiteral("write N as the bank's edition (SQLite user_version); raise it with every new edition"),
        QStringLiteral("N")};
    const QCommandLineOption _shipped{
        QStringLiteral("shipped"),
        QStringLiteral("mark the bank as the game's own (needs --bank-version), so that players who already play "
                       "get its new and corrected questions; never use it for a bank of your own")};
    const QCommandLineOption _earlierEdition{
        QStringLiteral("earlier-edition"),
        QStringLiteral("with --shipped: the source of an earlier edition as it was released, once for each, the "
                       "first first; a player's copy of one is then brought up to this edition row by row, and "
                       "only where it still holds what the game shipped"),
        QStringLiteral("FILE")};
};

// The set keeps each category once: three questions in categories A, A and B give "3 questions in
// 2 categories".
QString summaryOf(const QList<bank::Question> &questions)
{
    QSet<QString> categories;
    for (const bank::Question &question : questions)
        categories.insert(question.category);
    const auto count = [](qsizetype n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
    };
    return count(questions.size(), "question", "questions") + QStringLiteral(" in ") +
           count(categories.size(), "category", "categories");
}

// Nothing means that the file could not be opened, which has then been reported. An empty file
// gives an empty array instead, so callers must test the optional and not the bytes.
std::optional<QByteArray> readSource(const QString &path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        printLine(stderr, QStringLiteral("%1: cannot read: %2").arg(path, source.errorString()));
        return std::nullopt;
    }
    return source.readAll();
}

// Reading, checking and the verdict all come before writeBank, so a refused source never reaches
// the output path.
int run(const Command &command)
{
    const std::optional<QByteArray> source = readSource(command.sourcePath);
    if (!source)
        return WrongUse;
    bank::CheckResult result = bank::checkSource(*source, command.options);
    // Keeps the order of the command line, the first edition at index 0.
    QList<QList<bank::Question>> earlier;
    for (const QString &path : command.earlierEditions) {
        const std::optional<QByteArray> edition = readSource(path);
        if (!edition)
            return WrongUse;
        earlier.append(bank::readEarlierEdition(*edition));
    }
    const bank::EditionHistory history = bank::historyOf(result.questions, earlier);
    // Joined before the verdict, so that findings about the history can refuse the source too.
    result.findings.append(history.findings);
    std::stable_sort(result.findings.begin(), result.findings.end(),
                     [](const bank::Finding &a, const bank::Finding &b) { return a.line < b.line; });
    for (const bank::Finding &finding : result.findings)
        printLine(stderr, bank::formatFinding(command.sourcePath, finding, command.strict));
    if (result.refused(command.strict)) {
        printLine(stderr, QStringLiteral("%1: refused, nothing was written").arg(command.sourcePath));
        return Refused;
    }
    // Reached only by a source that was not refused, so one that has neither refusing findings nor
    // questions still ends as Refused.
    if (result.questions.isEmpty()) {
        printLine(stderr, QStringLiteral("%1: holds no questions").arg(command.sourcePath));
        return Refused;
    }

    const QString summary = summaryOf(result.questions);
    // A check ends here, after the same tests as a build, the earlier editions included.
    if (command.checkOnly) {
        printLine(stdout, QStringLiteral("%1: %2, all checks passed").arg(command.sourcePath, summary));
        return Done;
    }
    try {
        const bool shipped = command.mark.lineage == bank::shippedLineage;
        // The history is worked out for every source, but handed over only for a bank that carries
        // the shipped lineage.
        bank::writeBank(result.questions, command.outputPath, command.mark,
                        shipped ? std::optional(history) : std::nullopt);
    } catch (const std::exception &e) {
        printLine(stderr,
                  QStringLiteral("%1: %2").arg(QCoreApplication::applicationName(), QString::fromUtf8(e.what())));
        return WrongUse;
    }
    printLine(stdout, QStringLiteral("Built %1: %2").arg(QFileInfo(command.outputPath).fileName(), summary));
    return Done;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the arguments and the application name are asked for, as both come from
    // it.
    QCoreApplication app(argc, argv);
    // Its messages name the tool as it was started: bank_builder in a build, brainvale-bank-builder installed.
    QCoreApplication::setApplicationVersion(QStringLiteral(BRAINVALE_VERSION));
    CommandLine commandLine;
    const std::optional<Command> command = commandLine.parse(QCoreApplication::arguments());
    // Asked before the command is looked at: parse returns nothing for these requests too, and
    // they would otherwise end as WrongUse.
    if (commandLine.helpAsked()) {
        printText(stdout, commandLine.helpText());
        return Done;
    }
    if (commandLine.versionAsked()) {
        printLine(stdout, QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion());
        return Done;
    }
    // With no command, parse has already printed the reason, so only the status is left to give.
    return command ? run(*command) : WrongUse;
}
