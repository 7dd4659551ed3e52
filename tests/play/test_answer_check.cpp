// The answer check: the typed text, trimmed, against the stored answer as it stands, in one composed form and
// with letter case folded on both sides.

#include "play/answer_check.h"
#include "support/test_main.h"

#include <QTest>

// Each row of matches_data() becomes one run of matches(). Qt Test pairs the two by the _data
// suffix, so renaming one means renaming the other.
class TestAnswerCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data()
    {
        // QFETCH looks columns up by these names and needs the same types, and the values of a row
        // are streamed in this order.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("correct");
        QTest::newRow("exact") << "Paris"
                               << "Paris" << true;
        QTest::newRow("letter case of the typed text") << "pARIS"
                                                       << "Paris" << true;
        QTest::newRow("letter case of the stored answer") << "paris"
                                                          << "PARIS" << true;
        QTest::newRow("blanks around the typed text") << "  Paris   "
                                                      << "Paris" << true;
        QTest::newRow("tab, no-break and ideographic space around") << "\t\u00a0Paris\u3000"
                                                                    << "Paris" << true;
        // A narrow literal streamed into a QString column is read as UTF-8, so the rows with
        // accents, Greek or Cyrillic depend on the source being compiled as UTF-8.
        QTest::newRow("non-ASCII letters in either case") << "ÉCOLE ÀÖ"
                                                          << "école àö" << true;
        QTest::newRow("Cyrillic in either case") << "МОСКВА"
                                                 << "москва" << true;
        // Only the typed side loses its outer blanks: " Paris" becomes "Paris", which differs from
        // the stored " Paris" although both began alike.
        QTest::newRow("stored answer with a leading blank") << " Paris"
                                                            << " Paris" << false;
        QTest::newRow("stored answer with a trailing blank") << "Paris"
                                                             << "Paris " << false;
        QTest::newRow("inner double blank") << "New  York"
                                            << "New York" << false;
        QTest::newRow("inner blank missing") << "NewYork"
                                             << "New York" << false;
        QTest::newRow("accents count") << "ecole"
                                       << "école" << false;
        QTest::newRow("punctuation counts") << "St Louis"
                                            << "St. Louis" << false;
        // U+200B is a format character and not white space in Unicode, so trimming leaves it and
        // it counts as one character too many.
        QTest::newRow("zero-width space is no white space") << "\u200bParis"
                                                            << "Paris" << false;
        // Case folding takes both Σ and the final ς to σ, where plain lower-casing would leave ς
        // and σ apart.
        QTest::newRow("case-folded: final sigma") << "ΟΔΟΣ"
                                                  << "οδος" << true;
        // The letter e followed by U+0301 composes to é. The escape takes exactly four hex digits,
        // so the c after it stays a letter.
        QTest::newRow("accent typed as its own mark") << "e\u0301cole"
                                                      << "école" << true;
        QTest::newRow("accent stored as its own mark") << "ÉCOLE"
                                                       << "e\u0301cole" << true;
        // No composed character exists for q with an acute, so two code points stay and differ
        // from one.
        QTest::newRow("a mark that no letter has composed") << "q\u0301"
                                                            << "q" << false;
        QTest::newRow("capital sigma against small sigma") << "ΟΔΟΣ"
                                                           << "οδοσ" << true;
        // Folding turns ß into ss, so both sides become strasse although their lengths differ.
        QTest::newRow("full folding: sharp s typed as ss") << "STRASSE"
                                                           << "Straße" << true;
        QTest::newRow("full folding: ss typed as sharp s") << "strasse"
                                                           << "STRAßE" << true;
        QTest::newRow("full folding: dotted capital I") << "İstanbul"
                                                        << "i\u0307stanbul" << true;
        QTest::newRow("full folding: a ligature") << "ﬁsh"
                                                  << "FISH" << true;
        // Default folding keeps ı as it is; only the Turkic rules relate it to I.
        QTest::newRow("a dotless i is no i") << "ıstanbul"
                                             << "istanbul" << false;
        QTest::newRow("empty") << ""
                               << "Paris" << false;
        QTest::newRow("blanks only") << "   "
                                     << "Paris" << false;
    }
    void matches()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, correct);
        QCOMPARE(play::answerMatches(typed, stored), correct);
    }
};

BRAINVALE_TEST_GUILESS_MAIN(TestAnswerCheck)
#include "test_answer_check.moc"
