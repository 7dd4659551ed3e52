/*
 * Turns the text of a question bank, one question per line with four tab-separated fields, into a
 * list of questions and a list of findings. A SourceChecker walks the lines in order, drops those
 * it cannot read, and runs the remaining checks on each question it could split; maps of what came
 * before let a later line point back to the first one like it. A comment line starting "# allow:"
 * names checks to skip for the next question line. Findings do not stop the walk, and a question
 * with an error may still be in the result, so refused must be asked before the questions are
 * used. formatFinding makes the printed line.
 */
#include "bank_builder/bank_source.h"

#include "bank_builder/answer_forms.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

namespace bank {

namespace {

// These names are what people write after "# allow:", so renaming one makes existing sources fail
// with an unknown check. A new name must also go into allowableChecks, or the directive will not
// accept it.
const QString timeWordCheck = QStringLiteral("time-word");
const QString sameAnswerCheck = QStringLiteral("same-answer");
const QString similarQuestionCheck = QStringLiteral("similar-question");
const QString wordCountCheck = QStringLiteral("word-count");
const QString letterCountCheck = QStringLiteral("letter-count");
const QString numberFormatCheck = QStringLiteral("number-format");
const QString giveAwayCheck = QStringLiteral("give-away");
const QString decimalCheck = QStringLiteral("decimal");
const QString hyphenCheck = QStringLiteral("hyphen");
const QString spellingCheck = QStringLiteral("spelling");
const QString articleCheck = QStringLiteral("article");
const QString nounCheck = QStringLiteral("noun");
const QString dottedCapitalsCheck = QStringLiteral("dotted-capitals");

// In the order of the fields on a line; checkFieldCharacters uses one index for both.
const char *const fieldNames[] = {"id", "category", "question", "answer"};

// The index must be 0 to 3.
QString fieldName(int index)
{
    return QString::fromLatin1(fieldNames[index]);
}

// The length of a valid UTF-8 sequence at bytes[i], or 0 when none starts there. Strict: no overlong forms,
// no surrogates, nothing above U+10FFFF.
int utf8SequenceLength(const QByteArray &bytes, qsizetype i)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests below.
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes.at(k)); };
    const unsigned char first = byte(i);
    if (first < 0x80)
        return 1;
    int length;
    unsigned lowest;
    unsigned value;
    // 0xC0 and 0xC1 are left out because they could begin nothing but overlong forms. The mask
    // keeps the payload bits of the first byte, and lowest is the smallest value that needs this
    // length.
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
    // A sequence cut off by the end of the line is invalid; this test also keeps the loop below
    // inside the array.
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each following byte adds six bits. For "é", bytes C3 A9, value starts as 0x03 and
        // becomes 0xC0 | 0x29 = 0xE9, which is above the lowest 0x80.
        value = (value << 6) | (next & 0x3Fu);
    }
    // E0 80 80 gives 0, below 0x800, and is refused as overlong; F4 90 80 80 gives 0x110000, just
    // past the last code point.
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

// The column (1-based, in bytes) of the first byte that is not valid UTF-8, or none.
std::optional<qsizetype> firstInvalidUtf8(const QByteArray &bytes)
{
    // The loop moves by whole sequences, not bytes. A valid one is at least 1 long, so it always
    // gets to the end or to a bad byte.
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = utf8SequenceLength(bytes, i);
        if (length == 0)
            return i + 1;
        i += length;
    }
    return std::nullopt;
}

// At least four hexadecimal digits, as code points are usually written: 0x9 becomes "U+0009". The
// padding applies to the number before the prefix is joined on.
QString codePoint(char32_t c)
{
    return QStringLiteral("U+") + QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0');
}

// Counts code points, not the UTF-16 units of QString::size, so a character outside the basic
// plane counts once and not twice.
qsizetype characterCount(const QString &text)
{
    return text.toUcs4().size();
}

// The test for empty text comes first because front and back need at least one character.
bool hasSpaceAtEnds(const QString &text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

// Case and spacing do not make two questions different.
QString folded(const QString &text)
{
    // simplified trims the ends and turns each inner run of white space into one blank;
    // punctuation stays, so "Who?" and "Who" still differ.
    return text.toCaseFolded().simplified();
}

// Nor do punctuation and spacing, for the looser "nearly the same" check.
QString looselyFolded(const QString &text)
{
    // "Who wrote 'Hamlet'?" becomes "whowrotehamlet". A text without letters or digits becomes
    // empty, which checkSameQuestion has to allow for.
    QString result;
    for (const char32_t c : text.toCaseFolded().toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            result.append(QString::fromUcs4(&c, 1));
    }
    return result;
}

// Whole words in any letter case, so "concurrent" is not taken for "current". The \s+ lets "so
// far" and "as of" match across any white space.
const QRegularExpression &timeWords()
{
    static const QRegularExpression expression(
        QStringLiteral("\\b(current|currently|latest|reigning|today|nowadays|so\\s+far|as\\s+of)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

// What checkSameQuestion keeps about the first question with a given loose form; the answer is
// stored folded, ready to compare.
struct Seen
{
    int line;
    QString answer;
};

// "one" to "twenty", or digits, as a number; -1 for anything else.
int countWord(const QString &word)
{
    // The position in the list is the value, so the words must stay in order without gaps,
    // beginning with "zero".
    static const QStringList words = {
        QStringLiteral("zero"),    QStringLiteral("one"),       QStringLiteral("two"),      QStringLiteral("three"),
        QStringLiteral("four"),    QStringLiteral("five"),      QStringLiteral("six"),      QStringLiteral("seven"),
        QStringLiteral("eight"),   QStringLiteral("nine"),      QStringLiteral("ten"),      QStringLiteral("eleven"),
        QStringLiteral("twelve"),  QStringLiteral("thirteen"),  QStringLiteral("fourteen"), QStringLiteral("fifteen"),
        QStringLiteral("sixteen"), QStringLiteral("seventeen"), QStringLiteral("eighteen"), QStringLiteral("nineteen"),
        QStringLiteral("twenty")};
    bool isNumber = false;
    const int number = word.toInt(&isNumber);
    if (isNumber)
        return number;
    // "Two" is found at index 2. indexOf returns -1 for a word that is not in the list, which is
    // the result promised for anything else.
    return int(words.indexOf(word.toLower()));
}

// The counts a question's hints promise: "(two words)", "(2 words)", "(surname, two words)", "(five letters)".
// unit is "word" or "letter".
QList<int> countHints(const QString &question, const QString &unit)
{
    // Matches parentheses with no others inside them, so of nested ones the innermost group is
    // read.
    static const QRegularExpression parenthesis(QStringLiteral("\\(([^()]*)\\)"));
    // Built on each call because the unit is part of the pattern; the optional s covers "word" and
    // "words".
    const QRegularExpression hint(QStringLiteral("\\b(\\w+)\\s+%1s?\\b").arg(unit),
                                  QRegularExpression::CaseInsensitiveOption |
                                      QRegularExpression::UseUnicodePropertiesOption);
    QList<int> counts;
    for (const QRegularExpressionMatch &group : parenthesis.globalMatch(question)) {
        for (const QRegularExpressionMatch &match : hint.globalMatch(group.captured(1))) {
            const int count = countWord(match.captured(1));
            // In "(missing words)" the word before the unit is no number, countWord gives -1, and
            // the phrase is not taken as a hint.
            if (count >= 0)
                counts << count;
        }
    }
    return counts;
}

// The words of an answer as a player counts them: blank-separated, so "Jean-Paul" is one.
qsizetype wordCount(const QString &answer)
{
    return answer.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
}

// Blanks, hyphens, apostrophes and digits do not count: "Jean-Paul" has 8 letters.
qsizetype letterCount(const QString &answer)
{
    qsizetype letters = 0;
    for (const char32_t c : answer.toUcs4()) {
        if (QChar::isLetter(c))
            ++letters;
    }
    return letters;
}

// The words of a text, case-folded: runs of letters and digits, with inner apostrophes and hyphens.
QStringList wordsOf(const QString &text)
{
    // An apostrophe, straight or curly, or a hyphen counts when word characters stand on both
    // sides, so quotation marks around 'Hamlet' fall away while "qur'an" stays whole.
    static const QRegularExpression word(QStringLiteral("[\\w]+(?:['\\x{2019}-][\\w]+)*"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    for (const QRegularExpressionMatch &match : word.globalMatch(text.toCaseFolded()))
        words << match.captured(0);
    return words;
}

bool hasLetter(const QString &word)
{
    return std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetter(); });
}

// A blank-separated part of an answer that is written as a number: digits with points, commas, a sign.
bool isNumberToken(const QString &token)
{
    // At least one digit is required, so a lone "-" or "." is not a number. "-5", "1,000", ".75"
    // and "50%" are; a range such as "1914-1918" is not.
    static const QRegularExpression number(QStringLiteral("^[-+\\x{2212}]?[0-9.,]*[0-9][0-9.,]*%?$"));
    return number.match(token).hasMatch();
}

// Any of these phrases tells the player that a sign is expected, which lets checkNumberFormat
// accept a minus.
bool mentionsNegative(const QString &question)
{
    static const QRegularExpression words(
        QStringLiteral("\\b(minus|negative|below\\s+zero|with\\s+its\\s+sign|the\\s+sign)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return words.match(question).hasMatch();
}

// Checks a source line by line, one function per check. The checks that compare lines remember what they saw.
class SourceChecker
{
public:
    explicit SourceChecker(const Options &options) : _options(options) {}

    // Good for one source per object: it moves the result out at the end, and the maps of seen
    // lines stay filled.
    CheckResult run(const QByteArray &source);

private:
    // Takes the line number from _line, so run has to set that before it calls any check.
    void report(Severity severity, const QString &message) { _result.findings.append({_line, severity, message}); }
    // Whether a reviewed "# allow:" lets this check pass on the current line.
    bool allowed(const QString &check) const { return _allowedHere.contains(check); }

    // The functions here that return bool or an optional tell run whether the line, or its id, can
    // be used; the void ones just report.
    bool checkUtf8(const QByteArray &line);
    void readAllowDirective(const QByteArray &line);
    std::optional<QStringList> splitFields(const QString &line);
    bool checkFieldCharacters(const QStringList &fields);
    bool checkId(const QString &field, Question &question);
    void checkCategory(const Question &question);
    void checkQuestionSpacing(const Question &question);
    void checkAnswerSpacing(const Question &question);
    void checkInvisibleCharacters(const Question &question);
    void checkAnswerLength(const Question &question);
    void checkSameQuestion(const Question &question);
    void checkSameAnswer(const Question &question);
    void checkTimeWords(const Question &question);
    void checkWordCountHint(const Question &question);
    void checkLetterCountHint(const Question &question);
    void checkNumberFormat(const Question &question);
    void checkGiveAway(const Question &question);
    // One of the answer forms (answer_forms.h), unless a reviewed "# allow:" names the check. A warning: the
    // lists behind them cannot know every name, and a player's own bank still builds.
    void checkForm(const QString &check, std::optional<QString> (*problem)(const QString &, const QString &),
                   const Question &question);

    const Options _options;
    CheckResult _result;
    int _line = 0;
    QStringList _allowed;     // checks the last "# allow:" comment lets pass on the next question
    QStringList _allowedHere; // and those that apply to the current one
    // This map and the three after it hold the line where a value was first seen. Repeats do not
    // overwrite it, so a third occurrence is also reported against the first.
    QHash<qint64, int> _idLines;
    QHash<QString, int> _questionLines;
    QHash<QString, Seen> _looseQuestions;
    QHash<QString, int> _answerLines; // by category and folded answer
};

CheckResult SourceChecker::run(const QByteArray &source)
{
    QByteArray text = source;
    // Done before the split, since the mark would otherwise stand in front of the first id or "#"
    // and spoil that line.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3); // a byte-order mark that some editors write

    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // Blank and comment lines are counted too, so the number agrees with what an editor shows.
        _line = int(index + 1);
        QByteArray line = lines.at(index);
        // Removes one carriage return at the end; any other is left for checkFieldCharacters to
        // report.
        if (line.endsWith('\r'))
            line.chop(1); // written on Windows
        if (index == lines.size() - 1 && line.isEmpty())
            break; // the end of the last line
        // A blank line leaves _allowed as it is, so a directive still reaches a question that
        // follows after blank lines.
        if (line.isEmpty())
            continue;
        // Has to come before fromUtf8, which puts replacement characters in place of bad bytes and
        // would hide them.
        if (!checkUtf8(line)) {
            // The bad line may be the question the directive was meant for; kept, the permission
            // would slip to the next one.
            _allowed.clear();
            continue;
        }
        if (line.startsWith('#')) {
            readAllowDirective(line);
            continue;
        }

        // Hands the permissions to this line and empties the list in one step. It happens before
        // the split, so a line with the wrong number of fields uses them up as well. Several
        // directives in a row add up until then.
        _allowedHere = std::exchange(_allowed, {});
        const std::optional<QStringList> fields = splitFields(QString::fromUtf8(line));
        if (!fields || !checkFieldCharacters(*fields))
            continue;

        Question question;
        question.line = _line;
        question.category = fields->at(1);
        question.question = fields->at(2);
        question.answer = fields->at(3);
        // A bad id does not end the line: the checks below still run, so one pass shows its other
        // problems too.
        const bool idOk = checkId(fields->at(0), question);

        // From here on the four fields are known to be non-empty and free of control characters.
        // The order of the calls is the order of the findings for the line.
        checkCategory(question);
        checkQuestionSpacing(question);
        checkAnswerSpacing(question);
        checkInvisibleCharacters(question);
        checkAnswerLength(question);
        checkSameQuestion(question);
        checkSameAnswer(question);
        checkTimeWords(question);
        checkWordCountHint(question);
        checkLetterCountHint(question);
        checkNumberFormat(question);
        checkGiveAway(question);
        checkForm(decimalCheck, forms::decimalProblem, question);
        checkForm(hyphenCheck, forms::hyphenProblem, question);
        checkForm(spellingCheck, forms::spellingProblem, question);
        checkForm(articleCheck, forms::articleProblem, question);
        checkForm(nounCheck, forms::nounProblem, question);
        checkForm(dottedCapitalsCheck, forms::dottedCapitalsProblem, question);

        // The id alone decides here. A question with another error is kept, and it is the finding
        // that makes refused return true.
        if (idOk)
            _result.questions.append(question);
    }
    // A member is not moved by a plain return, so without std::move the lists would be copied.
    return std::move(_result);
}

bool SourceChecker::checkUtf8(const QByteArray &line)
{
    const auto column = firstInvalidUtf8(line);
    if (!column)
        return true;
    // The column counts from 1, hence the - 1. The byte is made unsigned so that it prints as two
    // hexadecimal digits, such as ff, and not as a negative number.
    report(Severity::Error, QStringLiteral("invalid UTF-8 (byte 0x%1 at column %2)")
                                .arg(static_cast<unsigned char>(line.at(*column - 1)), 2, 16, QLatin1Char('0'))
                                .arg(*column));
    return false;
}

// "# allow: noun, hyphen" gives " noun" and " hyphen", which are trimmed and added. A comment line
// without "allow:" right after the # and optional blanks changes nothing.
void SourceChecker::readAllowDirective(const QByteArray &line)
{
    static const QRegularExpression directive(QStringLiteral("^#\\s*allow:(.*)$"));
    const QRegularExpressionMatch match = directive.match(QString::fromUtf8(line));
    if (!match.hasMatch())
        return;
    for (const QString &part : match.captured(1).split(u',', Qt::SkipEmptyParts)) {
        const QString check = part.trimmed();
        // An unknown name is an error because a misspelt one would otherwise have no effect and
        // leave its author wondering. The valid names on the same line still count.
        if (!allowableChecks().contains(check)) {
            report(Severity::Error, QStringLiteral("\"# allow:\" names an unknown check \"%1\" (known: %2)")
                                        .arg(check, allowableChecks().join(QStringLiteral(", "))));
        } else {
            _allowed << check;
        }
    }
}

std::optional<QStringList> SourceChecker::splitFields(const QString &line)
{
    // Empty parts are kept, so a line with an empty category still has four fields and gets the
    // more exact message from checkFieldCharacters.
    const QStringList fields = line.split(u'\t');
    if (fields.size() == 4)
        return fields;
    report(Severity::Error,
           QStringLiteral("expected 4 fields separated by tabs (id, category, question, answer) but found %1%2")
               .arg(fields.size())
               .arg(fields.size() > 4 ? QStringLiteral(": is there a tab inside a field?")
                                      : QStringLiteral(": is a field broken over two lines?")));
    return std::nullopt;
}

// No field is empty or holds a control character; false when the line cannot be read as a question.
bool SourceChecker::checkFieldCharacters(const QStringList &fields)
{
    bool usable = true;
    // Relies on splitFields having returned exactly four fields. An unusable field does not end
    // the loop, so problems in the others are reported in the same run.
    for (int f = 0; f < 4; ++f) {
        const QString &field = fields.at(f);
        if (field.isEmpty()) {
            report(Severity::Error, QStringLiteral("the %1 is empty").arg(fieldName(f)));
            usable = false;
            continue;
        }
        for (const char32_t c : field.toUcs4()) {
            // Tested before the general range, which includes it, to give a clearer message. The
            // break leaves this field after its first bad character.
            if (c == U'\r') {
                report(Severity::Error, QStringLiteral("a line break inside the %1").arg(fieldName(f)));
                usable = false;
                break;
            }
            // Covers the control codes below the blank, and DEL. A tab cannot turn up here, as the
            // line was split at tabs.
            if (c < 0x20 || c == 0x7F) {
                report(Severity::Error,
                       QStringLiteral("a control character (%1) inside the %2").arg(codePoint(c), fieldName(f)));
                usable = false;
                break;
            }
        }
    }
    return usable;
}

bool SourceChecker::checkId(const QString &field, Question &question)
{
    // Admits 1 to 19 digits without a leading zero, so an id has one written form and "007" cannot
    // stand beside "7".
    static const QRegularExpression plainNumber(QStringLiteral("^[1-9][0-9]{0,18}$"));
    bool idOk = plainNumber.match(field).hasMatch();
    // Some numbers of 19 digits are above 9223372036854775807, the largest 64-bit value; for those
    // toLongLong sets idOk to false and the message below is given.
    if (idOk)
        question.id = field.toLongLong(&idOk);
    if (!idOk) {
        report(Severity::Error,
               QStringLiteral("the id \"%1\" is not a whole number from 1 up, written without sign or leading zeros")
                   .arg(field));
        return false;
    }
    // A repeated id returns false, so the first question keeps the id and the later one stays out
    // of the result.
    if (const auto first = _idLines.constFind(question.id); first != _idLines.cend()) {
        report(Severity::Error, QStringLiteral("the id %1 is used on line %2 already").arg(question.id).arg(*first));
        return false;
    }
    _idLines.insert(question.id, _line);
    return true;
}

void SourceChecker::checkCategory(const Question &question)
{
    // The comparison is exact: "geography" is not "Geography".
    if (!_options.anyCategory && !knownCategories().contains(question.category)) {
        report(Severity::Error,
               QStringLiteral("the category \"%1\" is not one of: %2 (a bank of your own may use --any-category)")
                   .arg(question.category, knownCategories().join(QStringLiteral(", "))));
    } else if (hasSpaceAtEnds(question.category)) {
        // The known names have no white space at their ends, so this is reached when any category
        // is allowed.
        report(Severity::Warning, QStringLiteral("the category starts or ends with white space"));
    }
}

// A warning is enough here, as the question is read and not typed.
void SourceChecker::checkQuestionSpacing(const Question &question)
{
    if (hasSpaceAtEnds(question.question))
        report(Severity::Warning, QStringLiteral("the question starts or ends with white space"));
}

// A typed answer is trimmed before it is compared, so an answer with white space at an end could never match.
void SourceChecker::checkAnswerSpacing(const Question &question)
{
    if (hasSpaceAtEnds(question.answer)) {
        report(Severity::Error, QStringLiteral("the answer starts or ends with white space, so a typed answer (which "
                                               "is trimmed) could never match it"));
    }
}

void SourceChecker::checkInvisibleCharacters(const Question &question)
{
    for (const char32_t c : question.answer.toUcs4()) {
        // Format characters include the zero-width space and the soft hyphen. The first one found
        // is reported and the rest of the answer is not searched.
        if (QChar::category(c) == QChar::Other_Format) {
            report(
                Severity::Error,
                QStringLiteral("the answer holds the invisible character %1, which nobody can type").arg(codePoint(c)));
            return;
        }
    }
}

void SourceChecker::checkAnswerLength(const Question &question)
{
    // Length is in code points, and an answer of exactly longestAnswer passes.
    if (const qsizetype length = characterCount(question.answer); length > longestAnswer) {
        report(
            Severity::Error,
            QStringLiteral("the answer is %1 characters long; at most %2 are allowed").arg(length).arg(longestAnswer));
    }
}

// The same question twice is an error; nearly the same (punctuation and spacing aside) a warning.
void SourceChecker::checkSameQuestion(const Question &question)
{
    // The strict comparison comes first and returns on a match, so an exact repeat does not also
    // draw the looser warning. No "# allow:" name covers the exact repeat.
    const QString foldedQuestion = folded(question.question);
    if (const auto first = _questionLines.constFind(foldedQuestion); first != _questionLines.cend()) {
        report(Severity::Error, QStringLiteral("the same question as on line %1").arg(*first));
        return;
    }
    _questionLines.insert(foldedQuestion, _line);
    const QString foldedAnswer = folded(question.answer);
    const QString loose = looselyFolded(question.question);
    // "Who wrote Hamlet?" and "Who wrote 'Hamlet'?" differ when folded but share "whowrotehamlet".
    // An allowed match is passed over and the first question stays the one that later lines are
    // compared with.
    if (const auto similar = _looseQuestions.constFind(loose); similar != _looseQuestions.cend()) {
        if (!allowed(similarQuestionCheck)) {
            report(Severity::Warning,
                   QStringLiteral("nearly the same question as on line %1, %2")
                       .arg(similar->line)
                       .arg(similar->answer == foldedAnswer ? QStringLiteral("with the same answer")
                                                            : QStringLiteral("with a different answer")));
        }
    } else if (!loose.isEmpty()) {
        // An empty loose form is not stored, or all questions made of nothing but punctuation
        // would seem alike.
        _looseQuestions.insert(loose, {_line, foldedAnswer});
    }
}

void SourceChecker::checkSameAnswer(const Question &question)
{
    // Folding turns tabs into blanks, so the tab between the parts is unambiguous and two
    // different pairs cannot give the same key.
    const QString answerKey = folded(question.category) + u'\t' + folded(question.answer);
    if (const auto first = _answerLines.constFind(answerKey); first != _answerLines.cend()) {
        // The permission is read from the later line, the one that repeats the answer, not from
        // the line that had it first.
        if (!allowed(sameAnswerCheck)) {
            report(Severity::Warning, QStringLiteral("the same answer as on line %1 in the category \"%2\"")
                                          .arg(*first)
                                          .arg(question.category));
        }
    } else {
        _answerLines.insert(answerKey, _line);
    }
}

void SourceChecker::checkTimeWords(const Question &question)
{
    if (allowed(timeWordCheck))
        return;
    // Pointers are used so that the message can tell by address which of the two texts matched.
    // The question is searched first, and one finding per line is enough.
    for (const QString *part : {&question.question, &question.answer}) {
        const QRegularExpressionMatch match = timeWords().match(*part);
        if (match.hasMatch()) {
            report(Severity::Warning,
                   QStringLiteral("\"%1\" in the %2: a fact that changes with time would make the answer wrong one day")
                       .arg(match.captured(0),
                            part == &question.question ? QStringLiteral("question") : QStringLiteral("answer")));
            return;
        }
    }
}

// "(two words)" promises the player a shape; an answer of another shape makes a knowing player type it wrong.
void SourceChecker::checkWordCountHint(const Question &question)
{
    if (allowed(wordCountCheck))
        return;
    const qsizetype words = wordCount(question.answer);
    // A question may hold several hints and each must agree; the first that does not is reported.
    // "(two words)" suits "Jean-Paul Sartre", which counts as 2.
    for (const int hinted : countHints(question.question, QStringLiteral("word"))) {
        if (hinted != words) {
            report(Severity::Error, QStringLiteral("the question hints at %1 word(s) but the answer \"%2\" has %3")
                                        .arg(hinted)
                                        .arg(question.answer)
                                        .arg(words));
            return;
        }
    }
}

void SourceChecker::checkLetterCountHint(const Question &question)
{
    if (allowed(letterCountCheck))
        return;
    const qsizetype letters = letterCount(question.answer);
    // "(five letters)" suits "Qur'an", as the apostrophe is not counted. A hint on words in the
    // same parentheses is left to checkWordCountHint.
    for (const int hinted : countHints(question.question, QStringLiteral("letter"))) {
        if (hinted != letters) {
            report(Severity::Error, QStringLiteral("the question hints at %1 letter(s) but the answer \"%2\" has %3")
                                        .arg(hinted)
                                        .arg(question.answer)
                                        .arg(letters));
            return;
        }
    }
}

// Only one written form of a number is accepted, so it must be the plain one a player types first.
void SourceChecker::checkNumberFormat(const Question &question)
{
    if (allowed(numberFormatCheck))
        return;
    // Any comma between two digits matches, so "3,14" is reported along with "1,000".
    static const QRegularExpression separator(QStringLiteral("[0-9],[0-9]"));
    static const QRegularExpression leadingPoint(QStringLiteral("^[-+\\x{2212}]?\\.[0-9]"));
    for (const QString &token : question.answer.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // Parts that are not numbers as a whole are passed over, so a comma or hyphen within a
        // name is not judged by these rules.
        if (!isNumberToken(token))
            continue;
        if (separator.match(token).hasMatch()) {
            report(Severity::Error,
                   QStringLiteral("the number \"%1\" in the answer has a thousands separator; write it in plain digits")
                       .arg(token));
            return;
        }
        // Catches ".75" and "-.5", which decimalProblem does not recognise because it needs a
        // digit before the point.
        if (leadingPoint.match(token).hasMatch()) {
            report(Severity::Error,
                   QStringLiteral("the number \"%1\" in the answer starts with a point; write the 0 before it")
                       .arg(token));
            return;
        }
        // Looks for both the keyboard hyphen and the true minus U+2212. An answer of "-40" passes
        // when the question says "below zero".
        if ((token.startsWith(u'-') || token.startsWith(QChar(0x2212))) && !mentionsNegative(question.question)) {
            report(Severity::Error,
                   QStringLiteral("the answer \"%1\" has a minus sign that the question does not ask for (say "
                                  "\"negative\", \"minus\" or \"below zero\")")
                       .arg(question.answer));
            return;
        }
    }
}

// An answer whose every word stands in its own question gives itself away. Answers without a letter (numbers)
// are left out: a sum names its digits.
void SourceChecker::checkGiveAway(const Question &question)
{
    if (allowed(giveAwayCheck))
        return;
    const QStringList answerWords = wordsOf(question.answer);
    // With no words at all, the loop below would find nothing absent and report the answer, so
    // that case leaves here together with pure numbers.
    if (answerWords.isEmpty() || !std::any_of(answerWords.cbegin(), answerWords.cend(), hasLetter))
        return;
    const QStringList questionWords = wordsOf(question.question);
    for (const QString &word : answerWords) {
        // One word that the question lacks clears the answer. Words are compared whole and in any
        // order: "sun" is not found in "Sunday".
        if (!questionWords.contains(word))
            return;
    }
    report(Severity::Error,
           QStringLiteral("every word of the answer \"%1\" stands in the question").arg(question.answer));
}

void SourceChecker::checkForm(const QString &check, std::optional<QString> (*problem)(const QString &, const QString &),
                              const Question &question)
{
    if (allowed(check))
        return;
    // problem takes the question first and the answer second; both are strings, so the compiler
    // would not notice a swap.
    if (const std::optional<QString> message = problem(question.question, question.answer))
        report(Severity::Warning, *message);
}

} // namespace

// When strict, a single warning is enough to refuse; without findings the answer is false either
// way.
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
    // checkCategory compares with these letter for letter and lists them in this order in its
    // message.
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
    // Every check name defined at the top is here. Encoding, fields, ids, categories, spacing,
    // invisible characters, length and exact repeats have no name, so a directive cannot switch
    // them off.
    static const QStringList checks = {timeWordCheck,      sameAnswerCheck,   similarQuestionCheck, wordCountCheck,
                                       letterCountCheck,   numberFormatCheck, giveAwayCheck,        decimalCheck,
                                       hyphenCheck,        spellingCheck,     articleCheck,         nounCheck,
                                       dottedCapitalsCheck};
    return checks;
}

// A new checker for each call, so ids and questions from one source are not compared with those of
// another.
CheckResult checkSource(const QByteArray &source, const Options &options)
{
    return SourceChecker(options).run(source);
}

QString formatFinding(const QString &fileName, const Finding &finding, bool strict)
{
    // Pass the same strict as to refused, so that a warning that causes a refusal is printed as an
    // error.
    const bool error = finding.severity == Severity::Error || strict;
    // One arg call fills all four markers together, so a percent sign and digit within the message
    // stay as they are.
    return QStringLiteral("%1:%2: %3: %4")
        .arg(fileName, QString::number(finding.line), error ? QStringLiteral("error") : QStringLiteral("warning"),
             finding.message);
}

} // namespace bank
