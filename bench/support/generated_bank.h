#pragma once

// Large banks of generated questions for the benchmarks, written with SQLite's own C API so that writing
// them goes through none of the code that is measured.

#include <QString>

#include <functional>
#include <string>

struct sqlite3;

namespace benchsupport {

// Ends the benchmark with SQLite's message for what failed, unless rc is SQLITE_OK, SQLITE_DONE or SQLITE_ROW.
void check(int rc, sqlite3 *db, const char *what);

// The texts of one generated question.
struct GeneratedQuestion
{
    std::string question;
    std::string answer;
    const char *category; // copied as the row is written
};

using QuestionMaker = std::function<GeneratedQuestion(int id)>;

// Questions of 41 to 121 characters and answers of 3 to 20, made of common quiz words, in 14 categories in
// turn: the shape of the game's own bank. The same seed every time, so every run reads the same texts.
QuestionMaker triviaQuestions();

// Writes a fresh bank file at path, in the game's table, with the open questions 1 to rows in one transaction:
// makeQuestion is called once for each id, in order, so that each benchmark gives its texts their own length
// and shape.
void generateBank(const QString &path, int rows, const QuestionMaker &makeQuestion);

// Where the game keeps its bank in a data folder.
QString bankFileIn(const QString &folder);

} // namespace benchsupport
