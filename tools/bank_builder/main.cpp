// bank_builder: checks a question source and builds the question bank that the game plays from.
//
//     bank_builder [--strict] [--any-category] [--check] SOURCE.tsv [OUTPUT.db]
//
// Exit status: 0 built (or, with --check, passed), 1 the source was refused, 2 wrong use or an I/O failure.

#include "bank_builder/bank_source.h"
#include "bank_builder/bank_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

void printLine(FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

const char usage[] =
    "Usage: bank_builder [--strict] [--any-category] [--check] SOURCE.tsv [OUTPUT.db]\n"
    "\n"
    "Checks a question source (UTF-8 text, one question a line: id<TAB>category<TAB>question<TAB>answer;\n"
    "lines starting with # are comments) and builds the SQLite question bank from it.\n"
    "\n"
    "  --strict        treat warnings as errors\n"
    "  --any-category  allow categories outside the game's own list\n"
    "  --check         only check the source; write nothing\n";

} // namespace

int main(int argc, char **argv)
{
    bool strict = false;
    bool checkOnly = false;
    bank::Options options;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QStringLiteral("--strict")) {
            strict = true;
        } else if (argument == QStringLiteral("--any-category")) {
            options.anyCategory = true;
        } else if (argument == QStringLiteral("--check")) {
            checkOnly = true;
        } else if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            std::fputs(usage, stdout);
            return 0;
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            printLine(stderr, QStringLiteral("bank_builder: unknown option %1").arg(argument));
            std::fputs(usage, stderr);
            return 2;
        } else {
            paths << argument;
        }
    }
    if (paths.size() != (checkOnly ? 1 : 2)) {
        std::fputs(usage, stderr);
        return 2;
    }

    const QString sourcePath = paths.at(0);
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        printLine(stderr, QStringLiteral("%1: cannot read: %2").arg(sourcePath, source.errorString()));
        return 2;
    }
    const bank::CheckResult result = bank::checkSource(source.readAll(), options);
    for (const bank::Finding &finding : result.findings)
        printLine(stderr, bank::formatFinding(sourcePath, finding, strict));
    if (result.refused(strict)) {
        printLine(stderr, QStringLiteral("%1: refused, nothing was written").arg(sourcePath));
        return 1;
    }
    if (result.questions.isEmpty()) {
        printLine(stderr, QStringLiteral("%1: holds no questions").arg(sourcePath));
        return 1;
    }

    QSet<QString> categories;
    for (const bank::Question &question : result.questions)
        categories.insert(question.category);
    const auto count = [](qsizetype n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
    };
    const QString summary = count(result.questions.size(), "question", "questions") + QStringLiteral(" in ") +
                            count(categories.size(), "category", "categories");
    if (checkOnly) {
        printLine(stdout, QStringLiteral("%1: %2, all checks passed").arg(sourcePath, summary));
        return 0;
    }
    try {
        bank::writeBank(result.questions, paths.at(1));
    } catch (const std::exception &e) {
        printLine(stderr, QStringLiteral("bank_builder: %1").arg(QString::fromUtf8(e.what())));
        return 2;
    }
    printLine(stdout, QStringLiteral("Built %1: %2").arg(QFileInfo(paths.at(1)).fileName(), summary));
    return 0;
}
