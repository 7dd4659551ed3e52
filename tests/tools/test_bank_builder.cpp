// The bank builder: what it refuses or warns about, with the line, and the bank it builds.

#include "bank_builder/bank_source.h"
#include "bank_builder/edition_history.h"
#include "support/bank_fixture.h"
#include "support/test_main.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Lets the data tables below carry a severity as a column type. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(bank::Severity)

namespace {

const QByteArray good = "1\tGeography\tWhat is the capital city of Australia?\tCanberra\n";

// The good line followed by more.
QByteArray afterGood(const char *more)
{
    return good + more;
}

// Joins all findings into one text for the failure messages, so that a failed comparison shows
// what the checker really reported and not just that a text was not found.
QString describe(const QList<bank::Finding> &findings)
{
    QStringList lines;
    for (const bank::Finding &finding : findings)
        lines << bank::formatFinding(QStringLiteral("source"), finding, false);
    return lines.join(u'\n');
}

// What one run of the tool left behind: its exit status and its two output streams, kept apart so
// that a test can demand an empty error stream.
struct Run
{
    // Stays -1 when the tool does not start, crashes or runs too long. The tests expect 0, 1 or 2,
    // so such a run cannot pass for a real result.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool as a separate process and waits for it, so a test sees what a user at the command
// line would see. The program can be replaced to start a copy under another name.
Run runTool(const QStringList &arguments, const QString &program = QStringLiteral(BANK_BUILDER_PATH))
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    // False both when the program could not be started and when it is still running after 60
    // seconds; a program still running is killed when process goes out of scope.
    if (!process.waitForFinished(60'000))
        return run;
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is turned into -1
    // here.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

// Tests the builder at two levels. The data-driven slots call bank::checkSource and
// bank::historyOf directly and compare findings; the slots that use runTool start the built
// program and look at its exit status, its output and the SQLite file it writes. A slot whose name
// ends in _data fills the table that QtTest feeds, row by row, to the slot of the same name
// without that ending.
class TestBankBuilder : public QObject
{
    Q_OBJECT

private:
    // Shared by all slots and removed with the test object. Files of earlier slots are therefore
    // still there, which is why each slot picks an output name of its own.
    QTemporaryDir _dir;

    // Writes the text to a new file and returns its path, which the tests then also look for in
    // the tool's messages.
    QString writeSource(const QByteArray &text)
    {
        // Counts across all calls, so the files are source1.tsv, source2.tsv and so on. A test
        // that needs three sources at once gets three files, and none overwrites another.
        static int counter = 0;
        const QString path = _dir.filePath(QStringLiteral("source%1.tsv").arg(++counter));
        bankfixture::writeFile(path, text);
        return path;
    }

private Q_SLOTS:
    // Each row gives a source and the first finding expected for it: its line, its severity and a
    // part of its message. The values after newRow must follow the order of the columns.
    void findings_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("anyCategory");
        // Counted from 1 over the physical lines of the source, comments and empty lines included.
        QTest::addColumn<int>("line");
        QTest::addColumn<bank::Severity>("severity");
        // Only a part of the message has to match, so many rows give just the piece that tells
        // their check from the others.
        QTest::addColumn<QString>("message");

        const auto error = bank::Severity::Error;
        const auto warning = bank::Severity::Warning;

        QTest::newRow("duplicate id") << afterGood("1\tHistory\tIn which year did the Berlin Wall fall?\t1989\n")
                                      << false << 2 << error << QStringLiteral("the id 1 is used on line 1 already");
        QTest::newRow("duplicate question")
            << afterGood("2\tGeography\tWhat is the capital city of Australia?\tSydney\n") << false << 2 << error
            << QStringLiteral("the same question as on line 1");
        QTest::newRow("duplicate question in another case and spacing")
            << afterGood("# a comment between\n\n2\tHistory\twhat is  the CAPITAL city of australia?\tCanberra\n")
            << false << 4 << error << QStringLiteral("the same question as on line 1");
        // This row and the next three empty one field each but keep all three tabs. The row still
        // has four fields, so the empty field is reported and not a wrong number of fields.
        QTest::newRow("empty id") << QByteArray("\tGeography\tWhere?\tHere\n") << false << 1 << error
                                  << QStringLiteral("the id is empty");
        QTest::newRow("empty category") << QByteArray("1\t\tWhere?\tHere\n") << false << 1 << error
                                        << QStringLiteral("the category is empty");
        QTest::newRow("empty question") << QByteArray("1\tGeography\t\tHere\n") << false << 1 << error
                                        << QStringLiteral("the question is empty");
        QTest::newRow("empty answer") << QByteArray("1\tGeography\tWhere?\t\n") << false << 1 << error
                                      << QStringLiteral("the answer is empty");
        // White space at the ends of an answer is an error, while the same at the end of a
        // question or of an own category is only a warning, as rows further down show.
        QTest::newRow("answer with a leading space")
            << QByteArray("1\tGeography\tWhere?\t Here\n") << false << 1 << error
            << QStringLiteral("the answer starts or ends with white space");
        QTest::newRow("answer with a trailing space")
            << QByteArray("1\tGeography\tWhere?\tHere \n") << false << 1 << error
            << QStringLiteral("the answer starts or ends with white space");
        // The bytes c2 a0 are U+00A0 in UTF-8. The check has to know Unicode white space, not only
        // the ASCII blank.
        QTest::newRow("answer with a trailing no-break space")
            << QByteArray("1\tGeography\tWhere?\tHere\xc2\xa0\n") << false << 1 << error
            << QStringLiteral("the answer starts or ends with white space");
        // The bytes e2 80 8b are U+200B, the zero width space. It stands in the middle of the
        // word, where a check of the two ends would not meet it.
        QTest::newRow("answer with an invisible character")
            << QByteArray("1\tGeography\tWhere?\tHe\xe2\x80\x8bre\n") << false << 1 << error
            << QStringLiteral("the answer holds the invisible character U+200B");
        QTest::newRow("tab inside a field") << QByteArray("1\tGeography\tWhere\tis it?\tHere\n") << false << 1 << error
                                            << QStringLiteral("expected 4 fields separated by tabs (id, category, "
                                                              "question, answer) but found 5: is there a tab inside a "
                                                              "field?");
        QTest::newRow("line break inside a field")
            << afterGood("2\tGeography\tWhich river\nflows through Cairo?\tNile\n") << false << 2 << error
            << QStringLiteral("but found 3: is a field broken over two lines?");
        // A carriage return on its own does not end a line. The row keeps its four fields and its
        // line number, and the break is reported as part of the question.
        QTest::newRow("carriage return inside a field")
            << QByteArray("1\tGeography\tWhich river\rflows through Cairo?\tNile\n") << false << 1 << error
            << QStringLiteral("a line break inside the question");
        QTest::newRow("control character")
            << QByteArray("1\tGeography\tWhich\x07 river?\tNile\n") << false << 1 << error
            << QStringLiteral("a control character (U+0007) inside the question");
        QTest::newRow("too few fields") << QByteArray("1\tGeography\tNile\n") << false << 1 << error
                                        << QStringLiteral("but found 3");
        // The column counts bytes from 1: the id is 1, a tab 2, Geography 3 to 11, a tab 12,
        // "Which river" 13 to 23, and so the bad byte is 24.
        QTest::newRow("invalid byte") << afterGood("2\tGeography\tWhich river\xff?\tNile\n") << false << 2 << error
                                      << QStringLiteral("invalid UTF-8 (byte 0xff at column 24)");
        // c0 af would be "/" written in two bytes instead of one. UTF-8 forbids such longer forms,
        // so the lead byte is already reported.
        QTest::newRow("overlong encoding") << QByteArray("1\tGeography\tWhich\xc0\xaf?\tNile\n") << false << 1 << error
                                           << QStringLiteral("invalid UTF-8 (byte 0xc0");
        // 80 can only continue a sequence, and here nothing has begun one.
        QTest::newRow("lone continuation byte") << QByteArray("1\tGeography\t\x80Which?\tNile\n") << false << 1 << error
                                                << QStringLiteral("invalid UTF-8 (byte 0x80");
        // ed a0 80 has the shape of a three-byte sequence but would give U+D800, a surrogate,
        // which UTF-8 does not allow.
        QTest::newRow("encoded surrogate") << QByteArray("1\tGeography\tWhich\xed\xa0\x80?\tNile\n") << false << 1
                                           << error << QStringLiteral("invalid UTF-8 (byte 0xed");
        // c3 announces a second byte, but the source ends there, without even a newline. The
        // decoder must report this and not read past the end.
        QTest::newRow("cut-off sequence at the end") << QByteArray("1\tGeography\tWhich?\tNil\xc3") << false << 1
                                                     << error << QStringLiteral("invalid UTF-8 (byte 0xc3");
        // This row and the next three fix what counts as an id: a positive number in plain digits.
        // A word, 0, 007 and -3 are all refused with the same message, which quotes the id as it
        // was written.
        QTest::newRow("id not a number") << QByteArray("one\tGeography\tWhere?\tHere\n") << false << 1 << error
                                         << QStringLiteral("the id \"one\" is not a whole number");
        QTest::newRow("id zero") << QByteArray("0\tGeography\tWhere?\tHere\n") << false << 1 << error
                                 << QStringLiteral("the id \"0\" is not a whole number");
        QTest::newRow("id with leading zeros") << QByteArray("007\tGeography\tWhere?\tHere\n") << false << 1 << error
                                               << QStringLiteral("the id \"007\" is not a whole number");
        QTest::newRow("negative id") << QByteArray("-3\tGeography\tWhere?\tHere\n") << false << 1 << error
                                     << QStringLiteral("the id \"-3\" is not a whole number");
        // One more than the limit of 40; the accepted rows hold the other side of that limit with
        // exactly 40.
        QTest::newRow("answer of 41 characters")
            << QByteArray("1\tGeography\tWhere?\t" + QByteArray(41, 'a') + "\n") << false << 1 << error
            << QStringLiteral("the answer is 41 characters long; at most 40 are allowed");
        // Each é takes two bytes in UTF-8, so this answer has 82 bytes, yet the message has to say
        // 41.
        QTest::newRow("length counted in characters, not bytes")
            << QByteArray("1\tGeography\tWhere?\t" + QString(41, QChar(u'é')).toUtf8() + "\n") << false << 1 << error
            << QStringLiteral("the answer is 41 characters long");
        // The message must carry the non-ASCII name through unharmed and go on with the list of
        // known categories, which starts with Geography.
        QTest::newRow("category outside the list")
            << QByteArray("1\tPokémon\tWhere?\tHere\n") << false << 1 << error
            << QStringLiteral("the category \"Pokémon\" is not one of: Geography");
        // Categories are compared with their letter case, unlike questions, where case makes no
        // difference.
        QTest::newRow("category in another case") << QByteArray("1\tgeography\tWhere?\tHere\n") << false << 1 << error
                                                  << QStringLiteral("the category \"geography\" is not one of");
        QTest::newRow("unknown check in allow")
            << QByteArray(QByteArray("# allow: everything\n") + good) << false << 1 << error
            << QStringLiteral("\"# allow:\" names an unknown check \"everything\"");

        // Some words have a capital and two are phrases of two words, so the check must ignore
        // case and look beyond single words.
        const QStringList timeWords = {QStringLiteral("current"), QStringLiteral("Currently"),
                                       QStringLiteral("latest"),  QStringLiteral("reigning"),
                                       QStringLiteral("so far"),  QStringLiteral("as of"),
                                       QStringLiteral("today"),   QStringLiteral("Nowadays")};
        for (const QString &word : timeWords) {
            // addRow formats the tag, which gives each word a row name of its own. The message is
            // expected to quote the word as the source spells it, for example "Currently" with its
            // capital.
            QTest::addRow("time word \"%s\"", qPrintable(word))
                << QByteArray("1\tSport\tWho is the " + word.toUtf8() + " champion?\tNobody\n") << false << 1 << warning
                << QStringLiteral("\"%1\" in the question").arg(word);
        }
        QTest::newRow("time word in the answer") << QByteArray("1\tHistory\tWhen?\tToday\n") << false << 1 << warning
                                                 << QStringLiteral("\"Today\" in the answer");
        // The answers differ only in case, canberra and Canberra, and still count as the same. The
        // category matters: the accepted rows have the same answer in History without a finding.
        QTest::newRow("same answer in one category")
            << afterGood("2\tGeography\tWhich city was built to be the capital of Australia?\tcanberra\n") << false << 2
            << warning << QStringLiteral("the same answer as on line 1 in the category \"Geography\"");
        // Only the last character differs, "!" for "?", so this is not the exact repeat that is an
        // error. The category is History to keep the warning about equal answers in one category
        // out of the way.
        QTest::newRow("nearly the same question, same answer")
            << afterGood("2\tHistory\tWhat is the capital city of Australia!\tCanberra\n") << false << 2 << warning
            << QStringLiteral("nearly the same question as on line 1, with the same answer");
        // A hyphen in place of a blank also makes the questions nearly the same. The answers
        // differ, and the message says so.
        QTest::newRow("nearly the same question, other answer")
            << afterGood("2\tHistory\tWhat is the capital-city of Australia?\tSydney\n") << false << 2 << warning
            << QStringLiteral("nearly the same question as on line 1, with a different answer");
        // Needs anyCategory, because a name outside the built-in list would otherwise be refused
        // as an error.
        QTest::newRow("own category with a space at an end")
            << QByteArray("1\tMy Trivia \tWhere?\tHere\n") << true << 1 << warning
            << QStringLiteral("the category starts or ends with white space");
        QTest::newRow("question with a space at an end")
            << QByteArray("1\tGeography\tWhere? \tHere\n") << false << 1 << warning
            << QStringLiteral("the question starts or ends with white space");

        // The hint is spelled out as a word and the message gives it as a digit: four becomes 4,
        // against the three words of the answer.
        QTest::newRow("word-count hint too high")
            << QByteArray("1\tTechnology\tWhat does HTML stand for? (four words)\tHyperText Markup Language\n") << false
            << 1 << error
            << QStringLiteral("the question hints at 4 word(s) but the answer \"HyperText Markup Language\" has 3");
        // The answer has six words, one more than the hint, so the check works in both directions
        // and not only when the answer is too short.
        QTest::newRow("word-count hint too low")
            << QByteArray("1\tFilm and Television\tWhich Disney film of 1937 came first? (five words)\tSnow White and "
                          "the Seven Dwarfs\n")
            << false << 1 << error << QStringLiteral("hints at 5 word(s) but the answer");
        QTest::newRow("word-count hint in digits")
            << QByteArray("1\tGeography\tWhat is the capital of Ethiopia? (3 words)\tAddis Ababa\n") << false << 1
            << error << QStringLiteral("hints at 3 word(s)");
        // The count shares its brackets with another hint and must be found all the same. "Charles
        // de Gaulle" has three words, not two.
        QTest::newRow("word-count hint beside another")
            << QByteArray("1\tHistory\tWho led the Free French? (surname, two words)\tCharles de Gaulle\n") << false
            << 1 << error << QStringLiteral("hints at 2 word(s)");
        // The answer has nine words of one letter each, one short of the hint; number words are
        // understood up to ten at least.
        QTest::newRow("word-count hint of ten")
            << QByteArray("1\tLiterature\tWhich long title? (ten words)\ta b c d e f g h i\n") << false << 1 << error
            << QStringLiteral("hints at 10 word(s)");
        // Letters are counted here and not words: owl has 3, the hint says 5.
        QTest::newRow("letter-count hint")
            << QByteArray("1\tNature\tWhich bird hoots? (five letters)\towl\n") << false << 1 << error
            << QStringLiteral("the question hints at 5 letter(s) but the answer \"owl\" has 3");
        QTest::newRow("letter-count hint in digits") << QByteArray("1\tNature\tWhich bird hoots? (4 letters)\towl\n")
                                                     << false << 1 << error << QStringLiteral("hints at 4 letter(s)");
        QTest::newRow("thousands separator")
            << QByteArray("1\tMathematics\tHow many feet are in a mile? (in digits)\t5,280\n") << false << 1 << error
            << QStringLiteral("the number \"5,280\" in the answer has a thousands separator");
        // The message quotes only the number, not the unit after it.
        QTest::newRow("thousands separator before a unit")
            << QByteArray("1\tGeography\tHow high is it?\t8,849 metres\n") << false << 1 << error
            << QStringLiteral("the number \"8,849\" in the answer has a thousands separator");
        // A missing zero is an error, whereas 0.75 with its zero draws only a warning, as the
        // answer-form rows below show.
        QTest::newRow("decimal without its zero")
            << QByteArray("1\tMathematics\tWhat is 3/4 as a decimal?\t.75\n") << false << 1 << error
            << QStringLiteral("the number \".75\" in the answer starts with a point");
        // Neither "square" nor "imaginary" tells the player that a sign is expected. The accepted
        // rows list wordings that do.
        QTest::newRow("minus sign not asked for")
            << QByteArray("1\tMathematics\tWhat is the square of the imaginary unit i?\t-1\n") << false << 1 << error
            << QStringLiteral("the answer \"-1\" has a minus sign that the question does not ask for");
        // The bytes are U+2212, the typographic minus, which has to count as a minus sign like the
        // ASCII hyphen. The literal is split because a hexadecimal escape takes every hexadecimal
        // digit that follows: unsplit, the 40 would become part of the last byte's escape.
        QTest::newRow("typographic minus not asked for")
            << QByteArray("1\tScience\tAt what temperature do the two scales agree?\t\xe2\x88\x92"
                          "40\n")
            << false << 1 << error << QStringLiteral("has a minus sign that the question does not ask for");
        // The words need not stand together or in the same order: "city" and "Mexico" both occur
        // in "capital city of Mexico". The hint of two words is right, so it causes no finding of
        // its own.
        QTest::newRow("answer given away by its question")
            << QByteArray("1\tGeography\tWhat is the capital city of Mexico? (two words)\tMexico City\n") << false << 1
            << error << QStringLiteral("every word of the answer \"Mexico City\" stands in the question");
        // The comma after "Fish" and its capital must not hide the match with "fish".
        QTest::newRow("answer given away in another case")
            << QByteArray("1\tNature\tA seahorse is a type of what: Fish, mammal or mollusc?\tfish\n") << false << 1
            << error << QStringLiteral("every word of the answer \"fish\" stands in the question");
    }

    // Answers a player who knows them may type in another form.
    void answerFormFindings_data()
    {
        // Holds only the question and the answer with the tab between them; the test adds the id,
        // the category and the newline.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("message");
        // The hint in brackets settles the decimal point, so what is left to warn about is the
        // zero before it.
        QTest::newRow("a decimal below 1") << QByteArray("What is 3/4 as a decimal? (with a decimal point)\t0.75")
                                           << QStringLiteral("is typed \".75\" as often");
        // Here too the hint is present, which leaves the needless last zero as the only finding.
        QTest::newRow("a decimal with a zero at its end")
            << QByteArray("What is 5/2? (with a decimal point)\t2.50") << QStringLiteral("ends in a zero");
        // The same sum without the hint: now the missing hint itself is the finding.
        QTest::newRow("a decimal point not asked for")
            << QByteArray("What is 5/2?\t2.5") << QStringLiteral("say \"(with a decimal point)\"");
        // "(one word)" does not tell the player about the hyphen. The accepted rows have the same
        // question with "(hyphenated)" and no finding.
        QTest::newRow("a hyphen not asked for")
            << QByteArray("What is the time for half a sample to decay? (one word)\thalf-life")
            << QStringLiteral("has a hyphen");
        // The message lists the known spellings in lower case, whatever case the answer has.
        QTest::newRow("another spelling")
            << QByteArray("Who wrote \"War and Peace\"? (surname)\tTolstoy") << QStringLiteral("tolstoy, tolstoi");
        // The second spelling joins the two words into one, so the variants must be looked up for
        // the whole answer and not word by word.
        QTest::newRow("another spelling of two words")
            << QByteArray("What is the Italian set cream called? (two words)\tpanna cotta")
            << QStringLiteral("panna cotta, pannacotta");
        QTest::newRow("accents left out") << QByteArray("Which is the largest island of Japan?\tHonshu")
                                          << QStringLiteral("\"honshu\" is written with accents");
        QTest::newRow("an article") << QByteArray("Which series followed a New Jersey mob boss?\tThe Sopranos")
                                    << QStringLiteral("starts with an article");
        QTest::newRow("a plural name") << QByteArray("Which cyborgs cry \"Exterminate!\"?\tDaleks")
                                       << QStringLiteral("may answer \"the Daleks\"");
        // The question names the kind of thing, "dynasty", and the answer leaves it out, so a
        // player may well type both words.
        QTest::newRow("a named noun the answer lacks")
            << QByteArray("Which Chinese dynasty built most of the Great Wall?\tMing")
            << QStringLiteral("may answer \"Ming dynasty\"");
        // "cloud" is the third word of the question, with "type" after it, and still counts as the
        // noun asked for.
        QTest::newRow("a named noun three words in")
            << QByteArray("Which towering cloud type brings thunder?\tcumulonimbus")
            << QStringLiteral("may answer \"cumulonimbus cloud\"");
        // After "What type of" the noun stands fourth and must be found as well.
        QTest::newRow("a named noun after \"What type of\"")
            << QByteArray("What type of acid is in vinegar?\tacetic") << QStringLiteral("may answer \"acetic acid\"");
        QTest::newRow("full stops between capitals")
            << QByteArray("Which Grand Slam is played at Flushing Meadows? (two words)\tU.S. Open")
            << QStringLiteral("full stops between capitals");
        QTest::newRow("a second spelling of a borrowed word")
            << QByteArray("What is the fermented soybean cake of Java called?\ttempeh")
            << QStringLiteral("tempeh, tempe");
        QTest::newRow("a second spelling of a city")
            << QByteArray("Which city is the Nepalese capital?\tKathmandu") << QStringLiteral("kathmandu, katmandu");
    }
    // Unlike findings(), this demands exactly one finding. A row must therefore settle all other
    // doubts about its answer, or a second warning fails it.
    void answerFormFindings()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, message);
        // Builds a full row with the id 1 and the category Science around the question and answer,
        // and checks it with default options.
        const bank::CheckResult result = bank::checkSource("1\tScience\t" + line + '\n', {});
        QCOMPARE(result.findings.size(), 1);
        QVERIFY2(result.findings.at(0).message.contains(message), qPrintable(describe(result.findings)));
        // These are doubts about how a player types, so they are warnings and refuse the source
        // only in strict mode.
        QCOMPARE(result.findings.at(0).severity, bank::Severity::Warning);
    }

    // Compares the first finding only; a row may cause more of them. The size is checked first,
    // because first() must not be called on an empty list.
    void findings()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, anyCategory);
        QFETCH(int, line);
        QFETCH(bank::Severity, severity);
        QFETCH(QString, message);

        bank::Options options;
        options.anyCategory = anyCategory;
        const bank::CheckResult result = bank::checkSource(source, options);
        QVERIFY2(!result.findings.isEmpty(), "nothing was found");
        const bank::Finding &finding = result.findings.first();
        // On failure all findings are printed, so it can be seen whether the expected one came
        // later or not at all.
        QVERIFY2(finding.message.contains(message), qPrintable(describe(result.findings)));
        QCOMPARE(finding.line, line);
        QCOMPARE(finding.severity, severity);
        // Strict mode refuses a source for any finding, while without it only an error does. Every
        // row is tested both ways, so a warning row also proves that warnings alone let the source
        // pass.
        QVERIFY(result.refused(true));
        QCOMPARE(result.refused(false), severity == bank::Severity::Error);
    }

    // Sources that must give no finding at all, not even a warning. Many are the counterpart of a
    // row in findings_data, and the two together mark where a check begins.
    void accepted_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("anyCategory");
        // The number of rows that must be read, or -1 for the game's own bank, whose size is not
        // fixed here.
        QTest::addColumn<int>("questions");

        QTest::newRow("one question") << good << false << 1;
        // Removes the newline, so the last row ends with the source and must still be read.
        QTest::newRow("no newline at the end") << good.chopped(1) << false << 1;
        QTest::newRow("comments and empty lines")
            << QByteArray(QByteArray("# The bank\n\n") + good +
                          "\n# more\n2\tScience\tWhat is the chemical symbol for gold?\tAu\n")
            << false << 2;
        // If the carriage return were kept, the answer would be "Water" with white space at its
        // end, which is an error.
        QTest::newRow("Windows line ends")
            << QByteArray("1\tScience\tWhat is H2O?\tWater\r\n2\tSpace\tRed planet?\tMars\r\n") << false << 2;
        // The mark must be skipped before the first field is read; otherwise it would become part
        // of the id, which would no longer be a number.
        QTest::newRow("byte-order mark") << QByteArray(QByteArray("\xef\xbb\xbf") + good) << false << 1;
        QTest::newRow("answer of 40 characters")
            << QByteArray("1\tGeography\tWhere?\t" + QByteArray(40, 'a') + "\n") << false << 1;
        // 40 characters but 80 bytes, so a limit counted in bytes would refuse this row.
        QTest::newRow("40 non-ASCII characters")
            << QByteArray("1\tGeography\tWhere?\t" + QString(40, QChar(u'é')).toUtf8() + "\n") << false << 1;
        QTest::newRow("non-ASCII text") << QByteArray(
                                               "1\tFood and Drink\tWhich dish is Wiener Schnitzel?\tKalbsschnitzel\n"
                                               "2\tLanguage and Words\tWhat does \"café\" mean?\tCoffee\n")
                                        << false << 2;
        // "concurrently" contains "currently", so the time words must be matched as whole words.
        QTest::newRow("a word that only holds a time word")
            << QByteArray("1\tTechnology\tWhat runs concurrently?\tMultithreading\n") << false << 1;
        // The same question as in the answer-form rows, but "(one word)" now tells the player to
        // leave "dynasty" out.
        QTest::newRow("a named noun with the count of words")
            << QByteArray("1\tHistory\tWhich Chinese dynasty built most of the Great Wall? (one word)\tMing\n") << false
            << 1;
        // The answer says "acid" itself, so there is no longer form left for a player to add.
        QTest::newRow("a named noun the answer holds")
            << QByteArray("1\tScience\tWhich acid is in vinegar?\tacetic acid\n") << false << 1;
        // "dynasty" is the sixth word and belongs to a description, while the question asks for an
        // emperor. Only a noun near the start is taken as the kind of answer wanted.
        QTest::newRow("a named noun far into the question")
            << QByteArray("1\tHistory\tWhich emperor of the Ming dynasty moved the capital to Beijing?\tYongle\n")
            << false << 1;
        QTest::newRow("capitals without full stops")
            << QByteArray("1\tSport\tWhich Grand Slam is played at Flushing Meadows? (two words)\tUS Open\n") << false
            << 1;
        // The question holds two time words, "current" and "today"; the one comment above the row
        // allows both.
        QTest::newRow("reviewed time word")
            << QByteArray("# allow: time-word\n1\tScience\tWhat is the SI unit of electric current today?\tA\n")
            << false << 1;
        QTest::newRow("reviewed same answer") << afterGood("# allow: same-answer\n2\tGeography\tWhich city was built "
                                                           "to be the capital of Australia?\tCanberra\n")
                                              << false << 2;
        QTest::newRow("same answer in another category")
            << afterGood("2\tHistory\tWhich city became the capital of Australia in 1913?\tCanberra\n") << false << 2;
        QTest::newRow("own categories") << QByteArray("1\tMy Family\tWhere was Grandma born?\tYork\n") << true << 1;
        // The count is accepted as a word, as a digit and beside another hint. "Addis Ababa" and
        // "de Gaulle" have two words each, Joyce one.
        QTest::newRow("word-count hints that agree")
            << QByteArray("1\tGeography\tWhat is the capital of Ethiopia? (two words)\tAddis Ababa\n"
                          "2\tLiterature\tWho wrote Ulysses? (one word, without 'James')\tJoyce\n"
                          "3\tHistory\tWho led the Free French? (2 words)\tde Gaulle\n")
            << false << 3;
        // T-shirt counts as one word, as the hint says, and "hyphenated" in the same brackets
        // settles the hyphen.
        QTest::newRow("hyphenated answer is one word")
            << QByteArray(
                   "1\tLanguage and Words\tWhat is a short-sleeved collarless top called? (one word, hyphenated)\t"
                   "T-shirt\n")
            << false << 1;
        // "New York" has seven letters but eight characters; the blank must not be counted.
        QTest::newRow("letters counted without blanks")
            << QByteArray("1\tGeography\tWhich city is called the Big Apple? (seven letters)\tNew York\n") << false
            << 1;
        // Digits without a separator, a decimal whose question asks for the point, and a plain
        // year all pass the number checks.
        QTest::newRow("plain numbers") << QByteArray(
                                              "1\tMathematics\tHow many feet are in a mile? (in digits)\t5280\n"
                                              "2\tMathematics\tWhat is 2.5 plus 3.75? (with a decimal point)\t6.25\n"
                                              "3\tHistory\tIn which year did it end?\t1945\n")
                                       << false << 3;
        // Wordings that count as asking for a sign. Each is put into the same question, whose
        // answer is -273.
        const QStringList negativeWords = {QStringLiteral("minus"), QStringLiteral("negative"),
                                           QStringLiteral("below zero"), QStringLiteral("with its sign"),
                                           QStringLiteral("the sign")};
        for (const QString &words : negativeWords) {
            QTest::addRow("minus sign asked for with \"%s\"", qPrintable(words))
                << QByteArray("1\tScience\tWhat is absolute zero in Celsius, " + words.toUtf8() +
                              "? (in digits)\t-273\n")
                << false << 1;
        }
        // The answer 3 does stand in the question, but as one of the numbers to work with, so it
        // is not reported as given away.
        QTest::newRow("sum that names its digits")
            << QByteArray("1\tMathematics\tWhat is the mode of 2, 3, 3, 5 and 3?\t3\n") << false << 1;
        // "Mexico" stands in the question but "Ciudad" does not; one word that is missing from the
        // question is enough.
        QTest::newRow("answer with a word of its own")
            << QByteArray("1\tGeography\tWhat is the capital city of Mexico?\tCiudad de Mexico\n") << false << 1;
        // Each comment names the check that its row would fail. The last one names two, separated
        // by a comma, because "Mexico City" has two words against a hint of one and both words
        // stand in the question.
        QTest::newRow("reviewed exceptions of the new checks")
            << QByteArray("# allow: word-count\n1\tTechnology\tWhat does HTML stand for? (four words)\tHyperText "
                          "Markup Language\n"
                          "# allow: letter-count\n2\tNature\tWhich bird hoots? (five letters)\towl\n"
                          "# allow: number-format\n3\tMathematics\tHow many feet in a mile?\t5,280\n"
                          "# allow: give-away, word-count\n4\tGeography\tWhat is the capital city of Mexico? (one "
                          "word)\tMexico City\n")
            << false << 4;
        // Rows 1 to 5 repeat doubts of the answer-form rows with a hint that settles them. Dickens
        // and Athens end in "s" but are not plurals to warn about, and the last row passes through
        // its comment, not through a hint.
        QTest::newRow("answer forms the question settles")
            << QByteArray("1\tMathematics\tWhat is pi to two places? (with a decimal point)\t3.14\n"
                          "2\tScience\tWhat is the time for half a sample to decay? (hyphenated)\thalf-life\n"
                          "3\tLiterature\tWho wrote \"War and Peace\"? (surname, in the usual English "
                          "spelling)\tTolstoy\n"
                          "4\tGeography\tWhich is the largest island of Japan? (without accents)\tHonshu\n"
                          "5\tFilm and Television\tWhich cyborgs cry \"Exterminate!\"? (plural, without 'the')\t"
                          "Daleks\n"
                          "6\tLiterature\tWho wrote \"Oliver Twist\"? (surname)\tDickens\n"
                          "7\tGeography\tWhat is the capital city of Greece?\tAthens\n"
                          "8\tSport\tWhich cricket series is played for a small urn? (one word)\tAshes\n"
                          "# allow: decimal\n9\tMathematics\tWhat is 3/4 as a decimal?\t0.75\n")
            << false << 9;
        // The source is left empty here and read from the real file in the test; -1 marks this
        // row.
        QTest::newRow("the game's own bank") << QByteArray() << false << -1;
    }

    void accepted()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, anyCategory);
        QFETCH(int, questions);
        if (questions < 0) {
            source = bankfixture::readFile(QStringLiteral(BRAINVALE_QUESTION_SOURCE));
            // An empty text would give no findings to complain about, so a file that could not be
            // read must be caught here.
            QVERIFY(!source.isEmpty());
        }
        bank::Options options;
        options.anyCategory = anyCategory;
        const bank::CheckResult result = bank::checkSource(source, options);
        QVERIFY2(result.findings.isEmpty(), qPrintable(describe(result.findings)));
        // Asks for strict mode, the harder case: a source that passes there has no warnings
        // either.
        QVERIFY(!result.refused(true));
        if (questions >= 0)
            QCOMPARE(result.questions.size(), questions);
    }

    void fieldsAreReadAsWritten()
    {
        // The category holds blanks and the row comes after a comment, so this shows that fields
        // are split at tabs only and that the comment still counts as a line.
        const bank::CheckResult result = bank::checkSource(
            "# c\n7\tFood and Drink\tWhich fruit is the main ingredient of guacamole?\tAvocado\n", {});
        QCOMPARE(result.questions.size(), 1);
        const bank::Question &q = result.questions.first();
        QCOMPARE(q.id, 7);
        QCOMPARE(q.category, QStringLiteral("Food and Drink"));
        QCOMPARE(q.question, QStringLiteral("Which fruit is the main ingredient of guacamole?"));
        QCOMPARE(q.answer, QStringLiteral("Avocado"));
        QCOMPARE(q.line, 2);
    }

    // Builds a bank from start to end and reads it back with plain SQL, so that the columns, their
    // constraints and the stored values are compared with what is literally expected.
    void toolBuildsTheBank()
    {
        // The ids are written in the order 2, 1, and the second question holds quotation marks,
        // which must reach the database unchanged.
        const QString source = writeSource("# Two questions\n2\tSpace\tWhich planet is known as the Red Planet?\tMars\n"
                                           "1\tMusic\tWho wrote the \"Moonlight Sonata\"? (surname)\tBeethoven\n");
        // Nothing has made the folder "out" before this run, so the tool must create it itself.
        const QString output = _dir.filePath(QStringLiteral("out/bank.db"));
        const Run run = runTool({QStringLiteral("--strict"), source, output});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));

        bankfixture::RawDb db(output);
        // Turns each column into one text: name, type, not-null flag, default value or "-", and
        // primary key position. "completed INTEGER 1 0 0" is thus a required integer with the
        // default 0 that is not part of the key.
        QCOMPARE(
            db.column(QStringLiteral("SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || "
                                     "coalesce(dflt_value, '-') || ' ' || pk FROM pragma_table_info('questions')")),
            (QStringList{QStringLiteral("id INTEGER 0 - 1"), QStringLiteral("question TEXT 1 - 0"),
                         QStringLiteral("answer TEXT 1 - 0"), QStringLiteral("completed INTEGER 1 0 0"),
                         QStringLiteral("category TEXT 0 - 0")}));
        QCOMPARE(db.column(QStringLiteral("SELECT id || '|' || question || '|' || answer || '|' || completed || '|' || "
                                          "category FROM questions ORDER BY id")),
                 (QStringList{QStringLiteral("1|Who wrote the \"Moonlight Sonata\"? (surname)|Beethoven|0|Music"),
                              QStringLiteral("2|Which planet is known as the Red Planet?|Mars|0|Space")}));
        // A bank built without --shipped holds the one table and nothing else, neither an index
        // nor the table of earlier rows.
        QCOMPARE(db.column(QStringLiteral("SELECT name FROM sqlite_master")), QStringList{QStringLiteral("questions")});
    }

    // The mark is a pair read from the file's header. The rows show that --bank-version sets the
    // second number and that the first one stays 0 unless --shipped is given.
    void toolMarksTheShippedBankOnly_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("mark"); // application_id user_version
        QTest::newRow("a bank of one's own") << QStringList() << QStringLiteral("0 0");
        QTest::newRow("an edition of one's own")
            << QStringList{QStringLiteral("--bank-version"), QStringLiteral("7")} << QStringLiteral("0 7");
        QTest::newRow("the game's own bank")
            << QStringList{QStringLiteral("--shipped"), QStringLiteral("--bank-version"), QStringLiteral("1")}
            << QStringLiteral("1114789484 1");
    }

    void toolMarksTheShippedBankOnly()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, mark);
        // The row's tag goes into the file name, so each row builds a file of its own and cannot
        // read the marks of the row before.
        const QString output =
            _dir.filePath(QStringLiteral("marked-%1.db").arg(QString::fromUtf8(QTest::currentDataTag())));
        const Run run = runTool(options + QStringList{writeSource(good), output});
        QCOMPARE(run.exitCode, 0);
        bankfixture::RawDb db(output);
        QCOMPARE(db.column(QStringLiteral("SELECT a.application_id || ' ' || v.user_version FROM "
                                          "pragma_application_id AS a, pragma_user_version AS v")),
                 QStringList{mark});
        QCOMPARE(db.column(QStringLiteral("SELECT count(*) FROM questions")), QStringList{QStringLiteral("1")});
    }

    // The shipped bank keeps, once each, the rows earlier editions shipped that it changed or gave up, so that
    // an upgrade can tell them from a player's own.
    void theShippedBankKeepsWhatEarlierEditionsShipped()
    {
        // Across the three editions, id 1 is worded differently each time, id 2 never changes, id
        // 3 is dropped after the first, id 4 comes in with the second and stays the same, and id 5
        // is new in the third.
        const QString first = writeSource("1\tSpace\tWhich planet is red?\tMars\n"
                                          "2\tSpace\tWhich planet has the Great Red Spot?\tJupiter\n"
                                          "3\tSpace\tWhich planet was demoted in 2006?\tPluto\n");
        const QString second = writeSource("1\tSpace\tWhich planet is known as the Red Planet?\tMars\n"
                                           "2\tSpace\tWhich planet has the Great Red Spot?\tJupiter\n"
                                           "4\tSpace\tWhich planet is closest to the Sun?\tMercury\n");
        const QString current = writeSource("1\tSpace\tWhich planet is called the Red Planet?\tMars\n"
                                            "2\tSpace\tWhich planet has the Great Red Spot?\tJupiter\n"
                                            "4\tSpace\tWhich planet is closest to the Sun?\tMercury\n"
                                            "5\tSpace\tWhich planet has the most moons known?\tSaturn\n");
        const QString output = _dir.filePath(QStringLiteral("edition-3.db"));
        // The earlier editions are given oldest first, two of them for edition 3. The options are
        // written both with "=" and with a separate value, and both forms must work.
        const Run run = runTool({QStringLiteral("--shipped"), QStringLiteral("--bank-version=3"),
                                 QStringLiteral("--earlier-edition"), first, QStringLiteral("--earlier-edition"),
                                 second, current, output});
        QCOMPARE(run.exitCode, 0);
        bankfixture::RawDb db(output);
        // Both older wordings of id 1 are kept, and so is the dropped id 3. Ids 2 and 4 are
        // missing because the current edition still has those rows unchanged.
        QCOMPARE(db.column(QStringLiteral("SELECT id || '|' || question || '|' || answer || '|' || category FROM "
                                          "earlier_rows ORDER BY id, question")),
                 (QStringList{QStringLiteral("1|Which planet is known as the Red Planet?|Mars|Space"),
                              QStringLiteral("1|Which planet is red?|Mars|Space"),
                              QStringLiteral("3|Which planet was demoted in 2006?|Pluto|Space")}));
        // The current edition has four rows; the earlier ones stay in their own table and do not
        // become questions again.
        QCOMPARE(db.column(QStringLiteral("SELECT count(*) FROM questions")), QStringList{QStringLiteral("4")});
    }

    void anIdAnEarlierEditionGaveUpIsRefused_data()
    {
        // One inner list for each earlier edition, oldest first, so the first list is edition 1.
        // The edition being built always holds the id 7.
        QTest::addColumn<QList<QList<qint64>>>("earlierIds");
        QTest::addColumn<int>("givenUpIn"); // 0: accepted
        QTest::newRow("a new id") << QList<QList<qint64>>{{1}, {1}} << 0;
        QTest::newRow("an id every edition held") << QList<QList<qint64>>{{7}, {7}} << 0;
        // Edition 1 lacked the id and edition 2 brought it in. Not having been there before is no
        // reason to refuse it.
        QTest::newRow("an id that came in with the last edition") << QList<QList<qint64>>{{1}, {7}} << 0;
        // Edition 1 had 7 and edition 2 did not, so it was given up in edition 2 and must not come
        // back in the third.
        QTest::newRow("an id given up in the last edition") << QList<QList<qint64>>{{7}, {1}} << 2;
        // Edition 3 took the id again, but that does not clear it: the finding still names edition
        // 2.
        QTest::newRow("an id given up and taken again") << QList<QList<qint64>>{{7}, {1}, {7}} << 2;
    }
    void anIdAnEarlierEditionGaveUpIsRefused()
    {
        QFETCH(QList<QList<qint64>>, earlierIds);
        QFETCH(int, givenUpIn);
        QList<QList<bank::Question>> earlier;
        for (const QList<qint64> &ids : earlierIds) {
            QList<bank::Question> edition;
            for (const qint64 id : ids)
                edition.append(
                    {id, QStringLiteral("Space"), QStringLiteral("Question %1?").arg(id), QStringLiteral("Answer"), 1});
            earlier.append(edition);
        }
        const bank::Question current{7, QStringLiteral("Space"), QStringLiteral("A new question?"),
                                     QStringLiteral("Answer"), 12};
        const bank::EditionHistory history = bank::historyOf({current}, earlier);
        if (givenUpIn == 0) {
            QVERIFY2(history.findings.isEmpty(), qPrintable(describe(history.findings)));
            return;
        }
        QCOMPARE(history.findings.size(), 1);
        // The finding points to the row in the current source, the one that has to get another id,
        // and not to a line of an earlier edition.
        QCOMPARE(history.findings.at(0).line, 12);
        QCOMPARE(history.findings.at(0).severity, bank::Severity::Error);
        // The comma after the number is part of the expected text, so edition 2 cannot be mistaken
        // for a number that merely starts with 2.
        QVERIFY2(history.findings.at(0).message.startsWith(
                     QStringLiteral("id 7 was given up in edition %1,").arg(givenUpIn)),
                 qPrintable(history.findings.at(0).message));
    }

    // Asking for help is not wrong use: the text goes to the standard output and the status is 0,
    // unlike the 2 for a bad command line.
    void helpIsExitStatusZero()
    {
        const Run run = runTool({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        for (const char *option : {"--strict", "--any-category", "--check", "--bank-version", "--shipped", "--version"})
            QVERIFY2(run.out.contains(QString::fromLatin1(option)), qPrintable(run.out));
    }

    // The tool is built as bank_builder and installed as brainvale-bank-builder: it says the name it was started by.
    void theToolNamesItselfAsItWasStarted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("as built") << QStringLiteral("bank_builder");
        QTest::newRow("as installed") << QStringLiteral("brainvale-bank-builder");
    }
    void theToolNamesItselfAsItWasStarted()
    {
        QFETCH(QString, name);
        const QFileInfo built(QStringLiteral(BANK_BUILDER_PATH));
        QString program = built.filePath();
        // Copies the program only when the wanted name is not the one it was built with; the row
        // for the built name runs the original.
        if (built.completeBaseName() != name) {
            // Keeps the suffix of the built file, if it has one, because Windows starts the copy
            // only with its .exe.
            program = _dir.filePath(name + (built.suffix().isEmpty() ? QString() : u'.' + built.suffix()));
            QVERIFY(QFile::copy(built.filePath(), program));
        }
        const Run version = runTool({QStringLiteral("--version")}, program);
        QCOMPARE(version.exitCode, 0);
        // The version macro is a string literal and is joined to the blank before it when
        // compiled, so the expected output is the name, one blank and the version.
        QCOMPARE(version.out.trimmed(), name + QStringLiteral(" " BRAINVALE_VERSION));
        // Without arguments the tool must fail with status 2, and the message has to begin with
        // the name of the copy, not the built name.
        const Run wrong = runTool({}, program);
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY2(wrong.err.startsWith(name + QStringLiteral(": expected two files")), qPrintable(wrong.err));
    }

    // Status 1 stands for a source that was refused, 2 for wrong use. The message starts with
    // file, line and severity, and no output file may be left behind.
    void toolRefusesWithFileAndLineAndWritesNothing()
    {
        const QString source = writeSource(good + "1\tHistory\tIn which year did the Berlin Wall fall?\t1989\n");
        const QString output = _dir.filePath(QStringLiteral("refused.db"));
        const Run run = runTool({source, output});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(source + QStringLiteral(":2: error: the id 1 is used on line 1 already")),
                 qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(output));
    }

    // The same source is built twice: once with the warning only reported, once in strict mode
    // with the same finding on the same line reported as an error.
    void strictTurnsWarningsIntoErrors()
    {
        const QString source = writeSource("1\tSport\tWho is the reigning champion of chess?\tNobody\n");
        const QString output = _dir.filePath(QStringLiteral("warned.db"));

        const Run lenient = runTool({source, output});
        QCOMPARE(lenient.exitCode, 0);
        QVERIFY2(lenient.err.contains(source + QStringLiteral(":1: warning: \"reigning\"")), qPrintable(lenient.err));
        QVERIFY(QFileInfo::exists(output));
        // The first run's file has to go, or the last check would find it and could not tell
        // whether the strict run had written one.
        QVERIFY(QFile::remove(output));

        const Run strict = runTool({QStringLiteral("--strict"), source, output});
        QCOMPARE(strict.exitCode, 1);
        QVERIFY2(strict.err.contains(source + QStringLiteral(":1: error: \"reigning\"")), qPrintable(strict.err));
        QVERIFY(!QFileInfo::exists(output));
    }

    // Builds a good bank first, then has the tool refuse a source with an empty answer for the
    // same output path. The file must be the same byte for byte, so a refused build may not even
    // open it for writing anew.
    void refusedBuildKeepsTheLastGoodBank()
    {
        const QString output = _dir.filePath(QStringLiteral("kept.db"));
        QCOMPARE(runTool({writeSource(good), output}).exitCode, 0);
        const QByteArray built = bankfixture::readFile(output);
        QCOMPARE(runTool({writeSource("1\tGeography\tWhere?\t\n"), output}).exitCode, 1);
        QCOMPARE(bankfixture::readFile(output), built);
    }

    // The run without the option comes first and must be refused with status 1, which shows that
    // it is the option that makes the second run succeed.
    void anyCategoryLetsAPlayerUseTheirOwn()
    {
        const QString source = writeSource("1\tMy Family\tWhere was Grandma born?\tLeeds\n");
        const QString output = _dir.filePath(QStringLiteral("family.db"));
        QCOMPARE(runTool({source, output}).exitCode, 1);
        QCOMPARE(runTool({QStringLiteral("--any-category"), source, output}).exitCode, 0);
        QCOMPARE(bankfixture::RawDb(output).column(QStringLiteral("SELECT category FROM questions")),
                 QStringList{QStringLiteral("My Family")});
    }

    // With --check the tool takes a single file, the source, and ends with a summary on its
    // standard output. One row gives "1 question in 1 category", both in the singular.
    void checkOnlyWritesNothing()
    {
        const Run run = runTool({QStringLiteral("--check"), writeSource(good)});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("1 question in 1 category, all checks passed")), qPrintable(run.out));
    }

    // Command lines the tool cannot act on, whether through their options or their files. They end
    // in 2 and so differ from a source that was read and then refused, which ends in 1.
    void wrongUseIsExitStatusTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--fast"), QStringLiteral("a"),
                                                       QStringLiteral("b")};
        // A source that does not exist counts as wrong use and not as a refused bank.
        QTest::newRow("missing source") << QStringList{_dir.filePath(QStringLiteral("absent.tsv")),
                                                       _dir.filePath(QStringLiteral("absent.db"))};
        QTest::newRow("check with two files")
            << QStringList{QStringLiteral("--check"), QStringLiteral("a"), QStringLiteral("b")};
        // --shipped needs the edition number as well, since the shipped bank is marked with both.
        QTest::newRow("shipped without an edition")
            << QStringList{QStringLiteral("--shipped"), QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("edition not a number") << QStringList{QStringLiteral("--bank-version"), QStringLiteral("two"),
                                                             QStringLiteral("a"), QStringLiteral("b")};
        // Editions count from 1, so 0 is not accepted as a number of one.
        QTest::newRow("edition zero") << QStringList{QStringLiteral("--bank-version=0"), QStringLiteral("a"),
                                                     QStringLiteral("b")};
        QTest::newRow("edition without its value") << QStringList{QStringLiteral("--bank-version")};
        // Edition 2 has one edition before it, and the tool must insist on it, since the shipped
        // bank keeps the rows that earlier editions gave up or changed.
        QTest::newRow("a shipped edition without the earlier ones") << QStringList{
            QStringLiteral("--shipped"), QStringLiteral("--bank-version=2"), QStringLiteral("a"), QStringLiteral("b")};
        // The reverse case: earlier editions belong only with --shipped, so giving one for a
        // player's own bank is an error too.
        QTest::newRow("an earlier edition for a bank of one's own")
            << QStringList{QStringLiteral("--bank-version=2"), QStringLiteral("--earlier-edition=a"),
                           QStringLiteral("a"), QStringLiteral("b")};
    }

    void wrongUseIsExitStatusTwo()
    {
        QFETCH(QStringList, arguments);
        QCOMPARE(runTool(arguments).exitCode, 2);
    }
};

// The program only starts processes and reads files, so it needs no GUI application. The .moc file
// has to be included after the class, because a class with Q_OBJECT that is defined in a .cpp file
// gets its meta-object code from there.
BRAINVALE_TEST_GUILESS_MAIN(TestBankBuilder)
#include "test_bank_builder.moc"
