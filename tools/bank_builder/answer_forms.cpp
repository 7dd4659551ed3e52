/*
 * Judges one question and its answer by wording alone: could a player who knows the answer type it
 * differently? The checks match the answer against patterns or word lists, then most of them look
 * in the question for a phrase that settles the form, such as "hyphenated" or "(one word)". They
 * return the first problem found as a message, or nothing, so an answer with two faults of one
 * kind shows the second once the first is gone. No check depends on another or on an earlier call;
 * what they share is constant patterns and lists, built on first use. The lists are in lower case
 * because answers are case-folded before the lookup.
 */
#include "bank_builder/answer_forms.h"

#include <QRegularExpression>
#include <QStringList>

namespace bank::forms {

namespace {

// What a question says, in any letter case; each made once and kept.
QRegularExpression phrase(const QString &pattern)
{
    // With Unicode properties, \b and \w treat accented letters as letters; without them a word
    // boundary would appear in the middle of a word such as "café".
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
}

// A match anywhere in the question counts, so a pattern that must stand at the start has to carry
// its own ^.
bool says(const QString &question, const QRegularExpression &expression)
{
    return expression.match(question).hasMatch();
}

// Whole words of the answer, case-folded, and each run of two words, so "panna cotta" is found as one.
QStringList termsOf(const QString &answer)
{
    // Apostrophes and hyphens belong to the word, so "qur'an" stays whole and "Mao Tse-tung" is
    // two words, "mao" and "tse-tung", as the lists below expect.
    static const QRegularExpression word(QStringLiteral("[\\w'-]+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    // Folding changes case but keeps accents: "Dvořák" becomes "dvořák", which is not the "dvorak"
    // of the accent list.
    for (const QRegularExpressionMatch &match : word.globalMatch(answer.toCaseFolded()))
        words << match.captured(0);
    // "Panna Cotta" gives "panna", "cotta" and then "panna cotta". Pairs are the longest terms
    // made, so a list entry of three words would never be found. With no words, or one, the loop
    // below adds nothing.
    QStringList terms = words;
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        terms << words.at(i) + u' ' + words.at(i + 1);
    return terms;
}

// Each line one word in the forms players write it, the form the bank may use first.
const QList<QStringList> &otherSpellings()
{
    // Any form in a group triggers the check, not just the first, and the message shows the whole
    // group. New entries must be in lower case and at most two words long to equal a term from
    // termsOf.
    static const QList<QStringList> groups = {
        {QStringLiteral("ceviche"), QStringLiteral("seviche"), QStringLiteral("cebiche")},
        {QStringLiteral("timpani"), QStringLiteral("tympani")},
        {QStringLiteral("muhammad"), QStringLiteral("mohammed"), QStringLiteral("mohamed"), QStringLiteral("mohammad")},
        {QStringLiteral("chekhov"), QStringLiteral("tchekhov"), QStringLiteral("chekov")},
        {QStringLiteral("tolstoy"), QStringLiteral("tolstoi")},
        {QStringLiteral("dostoevsky"), QStringLiteral("dostoyevsky")},
        {QStringLiteral("tchaikovsky"), QStringLiteral("tschaikowsky")},
        {QStringLiteral("rachmaninoff"), QStringLiteral("rachmaninov")},
        {QStringLiteral("prokofiev"), QStringLiteral("prokofieff")},
        {QStringLiteral("mussorgsky"), QStringLiteral("moussorgsky")},
        {QStringLiteral("khrushchev"), QStringLiteral("khrushchov")},
        {QStringLiteral("zambezi"), QStringLiteral("zambesi")},
        {QStringLiteral("genghis"), QStringLiteral("chinggis"), QStringLiteral("jenghiz")},
        {QStringLiteral("panna cotta"), QStringLiteral("pannacotta")},
        {QStringLiteral("sous vide"), QStringLiteral("sous-vide")},
        {QStringLiteral("horse chestnut"), QStringLiteral("horse-chestnut"), QStringLiteral("horsechestnut")},
        {QStringLiteral("yogurt"), QStringLiteral("yoghurt"), QStringLiteral("yoghourt")},
        {QStringLiteral("whisky"), QStringLiteral("whiskey")},
        {QStringLiteral("doughnut"), QStringLiteral("donut")},
        {QStringLiteral("koran"), QStringLiteral("quran"), QStringLiteral("qur'an")},
        {QStringLiteral("hanukkah"), QStringLiteral("chanukah"), QStringLiteral("hanukah")},
        {QStringLiteral("gaddafi"), QStringLiteral("qaddafi"), QStringLiteral("kadhafi")},
        {QStringLiteral("tsar"), QStringLiteral("czar"), QStringLiteral("tzar")},
        {QStringLiteral("leibniz"), QStringLiteral("leibnitz")},
        {QStringLiteral("mao zedong"), QStringLiteral("mao tse-tung")},
        {QStringLiteral("aluminium"), QStringLiteral("aluminum")},
        {QStringLiteral("sulphur"), QStringLiteral("sulfur")},
        {QStringLiteral("caesium"), QStringLiteral("cesium")},
        {QStringLiteral("grey"), QStringLiteral("gray")},
        {QStringLiteral("ukulele"), QStringLiteral("ukelele")},
        {QStringLiteral("falafel"), QStringLiteral("felafel")},
        {QStringLiteral("virgil"), QStringLiteral("vergil")},
        {QStringLiteral("stroganoff"), QStringLiteral("stroganov")},
        {QStringLiteral("challah"), QStringLiteral("hallah"), QStringLiteral("chala")},
        {QStringLiteral("fjord"), QStringLiteral("fiord")},
        {QStringLiteral("kilogram"), QStringLiteral("kilogramme")},
        {QStringLiteral("calcaneus"), QStringLiteral("calcaneum")},
        {QStringLiteral("blini"), QStringLiteral("blinis"), QStringLiteral("bliny")},
        {QStringLiteral("kathmandu"), QStringLiteral("katmandu")},
        {QStringLiteral("kvass"), QStringLiteral("kvas")},
        {QStringLiteral("baikonur"), QStringLiteral("baykonur")},
        {QStringLiteral("tempeh"), QStringLiteral("tempe")},
    };
    return groups;
}

// Words the bank writes without the accents of their own language.
const QStringList &accentedElsewhere()
{
    // Entries stand here without their accents, in lower case and at most two words long. An
    // answer that does carry the accents does not equal its entry and draws no message.
    static const QStringList words = {
        QStringLiteral("handel"),      QStringLiteral("brancusi"),     QStringLiteral("dohyo"),
        QStringLiteral("kyudo"),       QStringLiteral("honshu"),       QStringLiteral("sayonara"),
        QStringLiteral("shogun"),      QStringLiteral("pyrenees"),     QStringLiteral("nahuatl"),
        QStringLiteral("zatopek"),     QStringLiteral("comaneci"),     QStringLiteral("dvorak"),
        QStringLiteral("bartok"),      QStringLiteral("gaudi"),        QStringLiteral("pele"),
        QStringLiteral("reykjavik"),   QStringLiteral("cezanne"),      QStringLiteral("erdos"),
        QStringLiteral("dali"),        QStringLiteral("schrodinger"),  QStringLiteral("godel"),
        QStringLiteral("poincare"),    QStringLiteral("ampere"),       QStringLiteral("angstrom"),
        QStringLiteral("bogota"),      QStringLiteral("brasilia"),     QStringLiteral("sao paulo"),
        QStringLiteral("montreal"),    QStringLiteral("zurich"),       QStringLiteral("malmo"),
        QStringLiteral("curacao"),     QStringLiteral("faberge"),      QStringLiteral("mobius"),
        QStringLiteral("durer"),       QStringLiteral("bronte"),       QStringLiteral("krakow"),
        QStringLiteral("gdansk"),      QStringLiteral("walesa"),       QStringLiteral("citroen"),
        QStringLiteral("nestle"),      QStringLiteral("bezier"),       QStringLiteral("bushido"),
        QStringLiteral("daimyo"),      QStringLiteral("shochu"),       QStringLiteral("ryokan"),
        QStringLiteral("mahabharata"), QStringLiteral("ramayana"),     QStringLiteral("nino"),
        QStringLiteral("pina colada"), QStringLiteral("creme brulee"), QStringLiteral("jalapeno"),
        QStringLiteral("pate"),        QStringLiteral("souffle"),      QStringLiteral("puree"),
        QStringLiteral("flambe"),      QStringLiteral("saute"),        QStringLiteral("entree"),
        QStringLiteral("protege"),     QStringLiteral("naive"),        QStringLiteral("cafe"),
        QStringLiteral("resume"),      QStringLiteral("cliche"),       QStringLiteral("fiance"),
        QStringLiteral("tete"),        QStringLiteral("elan"),         QStringLiteral("facade"),
        QStringLiteral("senor"),       QStringLiteral("manana"),       QStringLiteral("ole"),
    };
    return words;
}

// Names in -s that are no plurals, so nobody puts "the" before them.
const QStringList &singularNames()
{
    // articleProblem compares these with the whole folded answer, so "Mars" is let off by "mars".
    // It asks after its plural pattern has matched, and that pattern takes a single word, so an
    // entry of several words would have no effect.
    static const QStringList names = {QStringLiteral("mars"),    QStringLiteral("athens"), QStringLiteral("brussels"),
                                      QStringLiteral("paris"),   QStringLiteral("wales"),  QStringLiteral("hogwarts"),
                                      QStringLiteral("philips"), QStringLiteral("mohs"),   QStringLiteral("texas"),
                                      QStringLiteral("kansas")};
    return names;
}

// One of these words anywhere in the question is enough; which form the question names is not
// compared with the answer.
bool givesSpelling(const QString &question)
{
    static const QRegularExpression spelling = phrase(QStringLiteral("\\b(spelt|spelled|spelling)\\b"));
    return says(question, spelling);
}

// Accepts "without accents" as well as "without an accent", "without its accents" and the like. It
// excuses the accent list alone and has no bearing on words with several spellings.
bool saysWithoutAccents(const QString &question)
{
    static const QRegularExpression withoutAccents = phrase(QStringLiteral("without (an |its |the |any )?accents?\\b"));
    return says(question, withoutAccents);
}

// Nouns that a question names and a player adds to the answer: "Ming dynasty", "Cyrillic alphabet".
const QStringList &nounsThatDrawASecondWord()
{
    // Compared with single folded words of the question, so entries must be singular, in lower
    // case and one word long; "Which bones" does not match "bone".
    static const QStringList nouns = {
        QStringLiteral("mood"),  QStringLiteral("sign"),   QStringLiteral("dynasty"),  QStringLiteral("alphabet"),
        QStringLiteral("cloud"), QStringLiteral("bone"),   QStringLiteral("muscle"),   QStringLiteral("gland"),
        QStringLiteral("tree"),  QStringLiteral("bird"),   QStringLiteral("language"), QStringLiteral("script"),
        QStringLiteral("tense"), QStringLiteral("artery"), QStringLiteral("vein"),     QStringLiteral("nerve"),
        QStringLiteral("acid"),  QStringLiteral("organ"),  QStringLiteral("empire"),
    };
    return nouns;
}

// True for a count of one to five words, as in "(one word)" or "(surname, two words)", for a word
// before "letters", as in "(five letters)", and for "(surname)" and its like standing alone in the
// parentheses. Whether the count fits the answer is not looked at here.
bool givesWordCount(const QString &question)
{
    static const QRegularExpression count = phrase(QStringLiteral(
        "\\(([^)]*\\s)?(one|two|three|four|five|[1-5]) words?\\b[^)]*\\)|\\(([^)]*\\s)?[\\w-]+ letters?\\b[^)]*\\)|"
        "\\((surname|first name|family name|in digits)\\)"));
    return says(question, count);
}

} // namespace

// Goes through the blank-separated parts of the answer, so the number in "3.5 metres" is found
// too. The first two problems lie in the number itself and no wording of the question excuses
// them; that is why the question is consulted last.
std::optional<QString> decimalProblem(const QString &question, const QString &answer)
{
    // The whole part must be a plain decimal, with an optional sign that may be the true minus
    // U+2212. "3.14" matches, while "1.2.3", "3.14%" and ".75" do not.
    static const QRegularExpression decimal(QStringLiteral("^[-+\\x{2212}]?([0-9]+)\\.([0-9]+)$"));
    for (const QString &token : answer.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = decimal.match(token);
        if (!match.hasMatch())
            continue;
        // The sign is outside the captured group, so "-0.5" is caught like "0.5": its whole part
        // "0" reads as 0. For "0.75" the message offers ".75" as the other form.
        if (match.captured(1).toLongLong() == 0)
            return QStringLiteral("the decimal \"%1\" is typed \".%2\" as often: ask for a whole number (tenths, "
                                  "hundredths, a count) instead")
                .arg(token, match.captured(2));
        // "2.50" has the fraction "50" and is reported, "2.05" has "05" and goes on to the next
        // test.
        if (match.captured(2).endsWith(u'0'))
            return QStringLiteral("the decimal \"%1\" ends in a zero that a player leaves out").arg(token);
        static const QRegularExpression decimalPoint = phrase(QStringLiteral("\\bdecimal point\\b"));
        // Once the question mentions the decimal point this part is accepted and the loop goes on
        // to the next one.
        if (!says(question, decimalPoint))
            return QStringLiteral("the answer \"%1\" is a decimal: say \"(with a decimal point)\", so that a player "
                                  "who writes a decimal comma knows the form")
                .arg(answer);
    }
    return std::nullopt;
}

// The answer has to change or the question has to say "hyphen" or "hyphenated", in any letter
// case.
std::optional<QString> hyphenProblem(const QString &question, const QString &answer)
{
    // A word character must stand on both sides, so "half-life" matches but the minus in "-5" and
    // a dash between blanks do not.
    static const QRegularExpression hyphen(QStringLiteral("\\w-\\w"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression hyphenated = phrase(QStringLiteral("\\bhyphen(ated)?\\b"));
    if (!hyphen.match(answer).hasMatch() || says(question, hyphenated))
        return std::nullopt;
    return QStringLiteral("the answer \"%1\" has a hyphen that a player may write as a blank or leave out: say "
                          "\"(hyphenated)\"")
        .arg(answer);
}

// Tries the spelling groups first and the accents second, each with its own excuse: a question
// that says "spelt" still has to say "without accents" for a word from the second list.
std::optional<QString> spellingProblem(const QString &question, const QString &answer)
{
    const QStringList terms = termsOf(answer);
    if (!givesSpelling(question)) {
        for (const QStringList &group : otherSpellings()) {
            for (const QString &form : group) {
                // Terms are compared whole, so "grey" is not found in "greyhound". For "Leo
                // Tolstoi" the terms are "leo", "tolstoi" and "leo tolstoi"; the second equals a
                // form and the message lists "tolstoy, tolstoi".
                if (terms.contains(form))
                    return QStringLiteral("\"%1\" is spelt in more than one way (%2): say which the answer uses, or "
                                          "ask for something else")
                        .arg(form, group.join(QStringLiteral(", ")));
            }
        }
    }
    if (!saysWithoutAccents(question)) {
        for (const QString &word : accentedElsewhere()) {
            if (terms.contains(word))
                return QStringLiteral("\"%1\" is written with accents in its own language: say \"(without "
                                      "accents)\"")
                    .arg(word);
        }
    }
    return std::nullopt;
}

std::optional<QString> articleProblem(const QString &question, const QString &answer)
{
    // The white space after the article is required, so "Theseus" and "Anchor" do not count as
    // starting with one.
    static const QRegularExpression article(QStringLiteral("^(the|a|an)\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression withArticle = phrase(QStringLiteral("with ['\"]?(the|a|an)\\b"));
    // A question that asks for the form "with 'the'" settles the matter, with or without quotation
    // marks.
    if (article.match(answer).hasMatch() && !says(question, withArticle))
        return QStringLiteral("the answer \"%1\" starts with an article that a player may leave out").arg(answer);
    // A plural name: one capitalised word in -s after a consonant that makes no singular ending (-ss, -us, -is).
    static const QRegularExpression pluralName(QStringLiteral("^[A-Z][a-z]+[^aeiousy']s$"));
    // "Daleks" fits the pattern through its "ks" and "Alps" through its "ps"; "Andes" does not, as
    // a vowel stands before the s. The pattern is case-sensitive, so a plural in lower case is
    // taken for a common word and passes.
    if (!pluralName.match(answer).hasMatch() || singularNames().contains(answer.toCaseFolded()))
        return std::nullopt;
    // A person's name, and an answer the question gives a shape to, take no article.
    static const QRegularExpression noArticle =
        phrase(QStringLiteral("^whose?\\b|\\bsurname\\b|without ['\"]?the\\b|\\(([^)]*\\s)?(one|1) word"));
    // "Who" or "Whose" counts at the very start of the question, the other phrases anywhere in it.
    if (says(question, noArticle))
        return std::nullopt;
    return QStringLiteral("a player may answer \"the %1\": say \"without 'the'\"").arg(answer);
}

// Reports when one of the listed nouns stands near the start of the question, the answer lacks it
// and no hint fixes the length. For "Which grammatical mood expresses a command?" and
// "Imperative", the opening yields "grammatical mood expresses", "mood" is in the list, and the
// message warns of "Imperative mood".
std::optional<QString> nounProblem(const QString &question, const QString &answer)
{
    if (givesWordCount(question))
        return std::nullopt;
    const QStringList terms = termsOf(answer);
    // The noun may stand up to three words after "Which": "Which Chinese dynasty", "Which grammatical mood".
    static const QRegularExpression opening = phrase(QStringLiteral("^(which|what)\\s+((?:[\\w'-]+\\s+){0,3})"));
    // Each captured word must be followed by white space, so a noun with a question mark or comma
    // directly after it is not captured.
    const QRegularExpressionMatch match = opening.match(question);
    if (!match.hasMatch())
        return std::nullopt;
    static const QRegularExpression word(QStringLiteral("[\\w'-]+"), QRegularExpression::UseUnicodePropertiesOption);
    for (const QRegularExpressionMatch &w : word.globalMatch(match.captured(2).toCaseFolded())) {
        const QString noun = w.captured(0);
        if (!nounsThatDrawASecondWord().contains(noun))
            continue;
        // An answer that holds the noun, as "Ming dynasty" does, or its plural in -s leaves
        // nothing to add. The first listed noun decides; later ones are not tried.
        if (terms.contains(noun) || terms.contains(noun + u's'))
            return std::nullopt;
        // Passing both values in one arg call fills all the markers in one go, so a percent sign
        // and digit inside the answer cannot be taken for a marker.
        return QStringLiteral("the question names a %1 and a player may answer \"%2 %1\": give the count of "
                              "words, as \"(one word)\"")
            .arg(noun, answer);
    }
    return std::nullopt;
}

// The question plays no part, as no wording excuses this form, but the parameter stays so that the
// signature is that of the other checks and the function can be passed to the same caller.
std::optional<QString> dottedCapitalsProblem(const QString &, const QString &answer)
{
    // Both sides of the stop must be capitals and the second must end a word: "U.S. Open" matches,
    // "J. Smith" and "J.Smith" do not.
    static const QRegularExpression dotted(QStringLiteral("\\b\\p{Lu}\\.\\p{Lu}\\b"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    if (!dotted.match(answer).hasMatch())
        return std::nullopt;
    return QStringLiteral("the answer \"%1\" has full stops between capitals, which as many players leave out: "
                          "write it without them")
        .arg(answer);
}

} // namespace bank::forms
