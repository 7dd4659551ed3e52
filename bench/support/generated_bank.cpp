/*
 * Fills a SQLite file with made-up trivia rows and supplies the error check for raw SQLite calls.
 * generateBank asks a maker for the texts of each id and inserts them; triviaQuestions builds such
 * a maker around one seeded generator. Every draw moves that generator on, so the texts depend on
 * the order of calls.
 */
#include "support/generated_bank.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace benchsupport {

namespace {

const char *const categories[] = {"Geography",
                                  "History",
                                  "Science",
                                  "Nature",
                                  "Space",
                                  "Literature",
                                  "Art",
                                  "Music",
                                  "Film and Television",
                                  "Sport",
                                  "Language and Words",
                                  "Food and Drink",
                                  "Technology",
                                  "Mathematics"};

// All ASCII, so a cut at any byte leaves valid UTF-8. db_bench searches for "river", which is
// here, and for "zq", which no mix of these words contains.
const char *const words[] = {
    "which",    "river",   "city",   "capital",  "country",  "the",      "of",     "is",       "what",   "name",
    "largest",  "first",   "famous", "painter",  "composer", "planet",   "moon",   "year",     "war",    "king",
    "queen",    "element", "symbol", "chemical", "ocean",    "mountain", "island", "language", "word",   "dish",
    "invented", "wrote",   "novel",  "film",     "directed", "sport",    "team",   "won",      "cup",    "number",
    "square",   "root",    "angle",  "triangle", "animal",   "bird",     "fish",   "tree",     "flower", "star"};

std::string sentence(std::mt19937 &random, std::size_t minLength, std::size_t maxLength)
{
    const std::size_t target = std::uniform_int_distribution<std::size_t>(minLength, maxLength)(random);
    std::string text;
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    while (text.size() < target) {
        if (!text.empty())
            text += ' ';
        text += words[pick(random)];
    }
    // The loop ends at or past target, so this only shortens, perhaps inside a word: with target
    // 10, "which river" becomes "which rive".
    text.resize(target);
    return text;
}

} // namespace

// Call it straight after the call that gave rc, since sqlite3_errmsg describes the latest failure
// on db.
void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

QuestionMaker triviaQuestions()
{
    // The lambda owns the generator, so a maker used for a second bank goes on where the first
    // ended.
    return [random = std::mt19937(42)](int id) mutable {
        std::string question = sentence(random, 40, 120) + "?";
        std::string answer = sentence(random, 3, 20);
        // Only the category follows id: 1 gives "History", 14 wraps round to "Geography".
        return GeneratedQuestion{std::move(question), std::move(answer),
                                 categories[std::size_t(id) % std::size(categories)]};
    };
}

QString bankFileIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("triviaqa3.db"));
}

void generateBank(const QString &path, int rows, const QuestionMaker &makeQuestion)
{
    sqlite3 *db = nullptr;
    check(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        db, "open");
    // BEGIN holds all the inserts in one transaction; without it each would commit alone. If the
    // table already exists, CREATE fails and the process ends.
    check(sqlite3_exec(db,
                       "CREATE TABLE questions (id INTEGER PRIMARY KEY, question TEXT NOT NULL, answer TEXT NOT NULL, "
                       "completed INTEGER NOT NULL DEFAULT 0, category TEXT); BEGIN",
                       nullptr, nullptr, nullptr),
          db, "create");
    sqlite3_stmt *insert = nullptr;
    // completed is the literal 0, so parameter 4 fills the fifth column.
    check(sqlite3_prepare_v2(db, "INSERT INTO questions VALUES (?, ?, ?, 0, ?)", -1, &insert, nullptr), db, "prepare");
    for (int id = 1; id <= rows; ++id) {
        const GeneratedQuestion made = makeQuestion(id);
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_text(insert, 2, made.question.data(), int(made.question.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, made.answer.data(), int(made.answer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, made.category, -1, SQLITE_TRANSIENT);
        check(sqlite3_step(insert), db, "insert");
        // A stepped statement must be reset before it takes new bindings.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close_v2(db);
}

} // namespace benchsupport
