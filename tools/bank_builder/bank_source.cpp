#include "bank_builder/bank_source.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>
#include <utility>

namespace bank {

namespace {

const QString timeWordCheck = QStringLiteral("time-word");
const QString sameAnswerCheck = QStringLiteral("same-answer");
const QString similarQuestionCheck = QStringLiteral("similar-question");

const char *const fieldNames[] = {"id", "category", "question", "answer"};

QString fieldName(int index)
{
    return QString::fromLatin1(fieldNames[index]);
}

// The length of a valid UTF-8 sequence at bytes[i], or 0 when none starts there. Strict: no overlong forms,
// no surrogates, nothing above U+10FFFF.
int utf8SequenceLength(const QByteArray &bytes, qsizetype i)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes.at(k)); };
    const unsigned char first = byte(i);
    if (first < 0x80)
        return 1;
    int length;
    unsigned lowest;
    unsigned value;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        lowest = 0x80;
        value = first & 0x1Fu;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        lowest = 0x800;
        value = first & 0x0Fu;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        lowest = 0x10000;
        value = first & 0x07u;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3Fu);
    }
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

// The column (1-based, in bytes) of the first byte that is not valid UTF-8, or none.
std::optional<qsizetype> firstInvalidUtf8(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = utf8SequenceLength(bytes, i);
        if (length == 0)
            return i + 1;
        i += length;
    }
    return std::nullopt;
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+") + QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0');
}

qsizetype characterCount(const QString &text)
{
    return text.toUcs4().size();
}

bool hasSpaceAtEnds(const QString &text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

// Case and spacing do not make two questions different.
QString folded(const QString &text)
{
    return text.toCaseFolded().simplified();
}

// Nor do punctuation and spacing, for the looser "nearly the same" check.
QString looselyFolded(const QString &text)
{
    QString result;
    for (const char32_t c : text.toCaseFolded().toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            result.append(QString::fromUcs4(&c, 1));
    }
    return result;
}

const QRegularExpression &timeWords()
{
    static const QRegularExpression expression(
        QStringLiteral("\\b(current|currently|latest|reigning|today|nowadays|so\\s+far|as\\s+of)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

struct Seen
{
    int line;
    QString answer;
};

} // namespace

bool CheckResult::refused(bool strict) const
{
    for (const Finding &finding : findings) {
        if (finding.severity == Severity::Error || strict)
            return true;
    }
    return false;
}

const QStringList &knownCategories()
{
    static const QStringList categories = {
        QStringLiteral("Geography"),
        QStringLiteral("History"),
        QStringLiteral("Science"),
        QStringLiteral("Nature"),
        QStringLiteral("Space"),
        QStringLiteral("Literature"),
        QStringLiteral("Art"),
        QStringLiteral("Music"),
        QStringLiteral("Film and Television"),
        QStringLiteral("Sport"),
        QStringLiteral("Language and Words"),
        QStringLiteral("Food and Drink"),
        QStringLiteral("Technology"),
        QStringLiteral("Mathematics"),
    };
    return categories;
}

const QStringList &allowableChecks()
{
    static const QStringList checks = {timeWordCheck, sameAnswerCheck, similarQuestionCheck};
    return checks;
}

CheckResult checkSource(const QByteArray &source, const Options &options)
{
    CheckResult result;
    const auto report = [&](int line, Severity severity, const QString &message) {
        result.findings.append({line, severity, message});
    };

    QByteArray text = source;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3); // a byte-order mark that some editors write

    QHash<qint64, int> idLines;
    QHash<QString, int> questionLines;
    QHash<QString, Seen> looseQuestions;
    QHash<QString, int> answerLines; // by category and folded answer
    QStringList allowed;             // warnings the last "# allow:" comment lets pass

    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = int(index + 1);
        QByteArray line = lines.at(index);
        if (line.endsWith('\r'))
            line.chop(1); // written on Windows
        if (index == lines.size() - 1 && line.isEmpty())
            break; // the end of the last line
        if (line.isEmpty())
            continue;
        if (const auto column = firstInvalidUtf8(line)) {
            report(lineNumber, Severity::Error,
                   QStringLiteral("invalid UTF-8 (byte 0x%1 at column %2)")
                       .arg(static_cast<unsigned char>(line.at(*column - 1)), 2, 16, QLatin1Char('0'))
                       .arg(*column));
            allowed.clear();
            continue;
        }
        if (line.startsWith('#')) {
            static const QRegularExpression directive(QStringLiteral("^#\\s*allow:(.*)$"));
            const QRegularExpressionMatch match = directive.match(QString::fromUtf8(line));
            if (match.hasMatch()) {
                for (const QString &part : match.captured(1).split(u',', Qt::SkipEmptyParts)) {
                    const QString check = part.trimmed();
                    if (!allowableChecks().contains(check)) {
                        report(lineNumber, Severity::Error,
                               QStringLiteral("\"# allow:\" names an unknown check \"%1\" (known: %2)")
                                   .arg(check, allowableChecks().join(QStringLiteral(", "))));
                    } else {
                        allowed << check;
                    }
                }
            }
            continue;
        }

        const QStringList allowedHere = std::exchange(allowed, {});
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        if (fields.size() != 4) {
            report(lineNumber, Severity::Error,
                   QStringLiteral("expected 4 fields separated by tabs (id, category, question, answer) but found "
                                  "%1%2")
                       .arg(fields.size())
                       .arg(fields.size() > 4 ? QStringLiteral(": is there a tab inside a field?")
                                              : QStringLiteral(": is a field broken over two lines?")));
            continue;
        }

        bool usable = true;
        for (int f = 0; f < 4; ++f) {
            const QString &field = fields.at(f);
            if (field.isEmpty()) {
                report(lineNumber, Severity::Error, QStringLiteral("the %1 is empty").arg(fieldName(f)));
                usable = false;
                continue;
            }
            for (const char32_t c : field.toUcs4()) {
                if (c == U'\r') {
                    report(lineNumber, Severity::Error, QStringLiteral("a line break inside the %1").arg(fieldName(f)));
                    usable = false;
                    break;
                }
                if (c < 0x20 || c == 0x7F) {
                    report(lineNumber, Severity::Error,
                           QStringLiteral("a control character (%1) inside the %2").arg(codePoint(c), fieldName(f)));
                    usable = false;
                    break;
                }
            }
        }
        if (!usable)
            continue;

        Question question;
        question.line = lineNumber;
        question.category = fields.at(1);
        question.question = fields.at(2);
        question.answer = fields.at(3);

        static const QRegularExpression plainNumber(QStringLiteral("^[1-9][0-9]{0,18}$"));
        bool idOk = plainNumber.match(fields.at(0)).hasMatch();
        if (idOk)
            question.id = fields.at(0).toLongLong(&idOk);
        if (!idOk) {
            report(lineNumber, Severity::Error,
                   QStringLiteral("the id \"%1\" is not a whole number from 1 up, written without sign or leading "
                                  "zeros")
                       .arg(fields.at(0)));
        } else if (const auto first = idLines.constFind(question.id); first != idLines.cend()) {
            report(lineNumber, Severity::Error,
                   QStringLiteral("the id %1 is used on line %2 already").arg(question.id).arg(*first));
            idOk = false;
        } else {
            idLines.insert(question.id, lineNumber);
        }

        if (!options.anyCategory && !knownCategories().contains(question.category)) {
            report(lineNumber, Severity::Error,
                   QStringLiteral("the category \"%1\" is not one of: %2 (a bank of your own may use "
                                  "--any-category)")
                       .arg(question.category, knownCategories().join(QStringLiteral(", "))));
        } else if (hasSpaceAtEnds(question.category)) {
            report(lineNumber, Severity::Warning, QStringLiteral("the category starts or ends with white space"));
        }

        if (hasSpaceAtEnds(question.question))
            report(lineNumber, Severity::Warning, QStringLiteral("the question starts or ends with white space"));

        // A typed answer is trimmed before it is compared, so an answer with white space at an end, or one
        // with a character nobody can type, could never be matched.
        if (hasSpaceAtEnds(question.answer)) {
            report(lineNumber, Severity::Error,
                   QStringLiteral("the answer starts or ends with white space, so a typed answer (which is "
                                  "trimmed) could never match it"));
        }
        for (const char32_t c : question.answer.toUcs4()) {
            if (QChar::category(c) == QChar::Other_Format) {
                report(lineNumber, Severity::Error,
                       QStringLiteral("the answer holds the invisible character %1, which nobody can type")
                           .arg(codePoint(c)));
                break;
            }
        }
        if (const qsizetype length = characterCount(question.answer); length > longestAnswer) {
            report(lineNumber, Severity::Error,
                   QStringLiteral("the answer is %1 characters long; at most %2 are allowed")
                       .arg(length)
                       .arg(longestAnswer));
        }

        const QString foldedQuestion = folded(question.question);
        const QString foldedAnswer = folded(question.answer);
        if (const auto first = questionLines.constFind(foldedQuestion); first != questionLines.cend()) {
            report(lineNumber, Severity::Error, QStringLiteral("the same question as on line %1").arg(*first));
        } else {
            questionLines.insert(foldedQuestion, lineNumber);
            const QString loose = looselyFolded(question.question);
            if (const auto similar = looseQuestions.constFind(loose); similar != looseQuestions.cend()) {
                if (!allowedHere.contains(similarQuestionCheck)) {
                    report(lineNumber, Severity::Warning,
                           QStringLiteral("nearly the same question as on line %1, %2")
                               .arg(similar->line)
                               .arg(similar->answer == foldedAnswer ? QStringLiteral("with the same answer")
                                                                    : QStringLiteral("with a different answer")));
                }
            } else if (!loose.isEmpty()) {
                looseQuestions.insert(loose, {lineNumber, foldedAnswer});
            }
        }

        const QString answerKey = folded(question.category) + u'\t' + foldedAnswer;
        if (const auto first = answerLines.constFind(answerKey); first != answerLines.cend()) {
            if (!allowedHere.contains(sameAnswerCheck)) {
                report(lineNumber, Severity::Warning,
                       QStringLiteral("the same answer as on line %1 in the category \"%2\"")
                           .arg(*first)
                           .arg(question.category));
            }
        } else {
            answerLines.insert(answerKey, lineNumber);
        }

        if (!allowedHere.contains(timeWordCheck)) {
            for (const QString *part : {&question.question, &question.answer}) {
                const QRegularExpressionMatch match = timeWords().match(*part);
                if (match.hasMatch()) {
                    report(lineNumber, Severity::Warning,
                           QStringLiteral("\"%1\" in the %2: a fact that changes with time would make the answer "
                                          "wrong one day")
                               .arg(match.captured(0), part == &question.question ? QStringLiteral("question")
                                                                                  : QStringLiteral("answer")));
                    break;
                }
            }
        }

        if (idOk)
            result.questions.append(question);
    }
    return result;
}

QString formatFinding(const QString &fileName, const Finding &finding, bool strict)
{
    const bool error = finding.severity == Severity::Error || strict;
    return QStringLiteral("%1:%2: %3: %4")
        .arg(fileName, QString::number(finding.line), error ? QStringLiteral("error") : QStringLiteral("warning"),
             finding.message);
}

} // namespace bank
