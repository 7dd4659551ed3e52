#pragma once

// Answer forms that a player who knows the answer may type otherwise: the game accepts exactly one form, so the
// question must make that form the only natural one. Each check returns what is wrong, or nothing.

#include <QString>

#include <optional>

namespace bank::forms {

// A decimal: "0.75" is typed ".75" too, "2.50" as "2.5", and where a comma is the decimal mark "3,14"; so a
// decimal answer must be 1 or more, without a zero at its end, and its question must ask for a decimal point.
std::optional<QString> decimalProblem(const QString &question, const QString &answer);

// A hyphenated answer ("half-life") is typed with a blank or closed up as often: the question must say
// "hyphenated".
std::optional<QString> hyphenProblem(const QString &question, const QString &answer);

// A name or word that is spelt in more than one way (a list kept here): "Tolstoy" and "Tolstoi", "ceviche" and
// "seviche", or written with accents that the answer leaves out ("Honshu", "Handel"). The question must say
// which form it wants: "(without accents)" for the latter, "spelt ..." for the former.
std::optional<QString> spellingProblem(const QString &question, const QString &answer);

// An answer that starts with an article, which a player may leave out; or a plural name ("Daleks") that a
// player may give with "the", unless the question says "without 'the'" or gives a count of words.
std::optional<QString> articleProblem(const QString &question, const QString &answer);

// "Which grammatical mood ...?" draws "imperative mood" as often as "imperative": a question that names a noun
// of a short list (mood, dynasty, alphabet, cloud, bone, ...) whose answer does not hold that noun must give the
// count of its words or letters.
std::optional<QString> nounProblem(const QString &question, const QString &answer);

// Full stops between capitals ("U.S. Open") are left out by as many players as type them.
std::optional<QString> dottedCapitalsProblem(const QString &question, const QString &answer);

} // namespace bank::forms
