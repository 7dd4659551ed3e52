#pragma once

// Reading and checking a question source: UTF-8 text, one question a line, four fields separated by tabs,
//
//     id <TAB> category <TAB> question <TAB> answer
//
// Lines that start with "#" are comments, and empty lines are skipped. A comment of the form
// "# allow: time-word, same-answer" lets the next question pass the named warnings after a review.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace bank {

struct Question
{
    qint64 id = 0;
    QString category;
    QString question;
    QString answer;
    int line = 0;
};

enum class Severity
{
    Warning, // worth a second look; an error under --strict
    Error,   // the source is refused
};

struct Finding
{
    int line = 0;
    Severity severity = Severity::Error;
    QString message;
};

struct Options
{
    bool anyCategory = false; // a player's own bank may use categories of its own
};

struct CheckResult
{
    QList<Question> questions;
    QList<Finding> findings;

    // Whether the source must be refused: any error, or under strict any warning too.
    bool refused(bool strict) const;
};

// The categories of the game's own bank.
const QStringList &knownCategories();

// The longest answer, in characters, that a player is asked to type.
inline constexpr qsizetype longestAnswer = 40;

// The warnings that "# allow:" can name.
const QStringList &allowableChecks();

CheckResult checkSource(const QByteArray &source, const Options &options);

// "file:line: error: message", the way compilers say it, so editors can jump to the line.
QString formatFinding(const QString &fileName, const Finding &finding, bool strict);

} // namespace bank
