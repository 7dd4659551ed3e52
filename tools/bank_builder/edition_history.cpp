/*
 * Compares the new edition with the earlier ones by id and gathers what an upgrade needs to know.
 * historyOf makes three separate passes: rows that have since changed or gone, the first edition
 * of each id, and ids that come back after a gap. Problems are returned as findings, not thrown.
 */
#include "bank_builder/edition_history.h"

#include <QHash>
#include <QSet>

namespace bank {

namespace {

bool sameRow(const Question &a, const Question &b)
{
    return a.category == b.category && a.question == b.question && a.answer == b.answer;
}

// The pointers lead into the given list, which must outlive the hash and stay unchanged. If an id
// occurs twice, the last row wins.
QHash<qint64, const Question *> byId(const QList<Question> &questions)
{
    QHash<qint64, const Question *> rows;
    for (const Question &question : questions)
        rows.insert(question.id, &question);
    return rows;
}

QSet<qint64> idsOf(const QList<Question> &questions)
{
    QSet<qint64> ids;
    for (const Question &question : questions)
        ids.insert(question.id);
    return ids;
}

} // namespace

QList<Question> readEarlierEdition(const QByteArray &source)
{
    Options options;
    options.anyCategory = true;
    return checkSource(source, options).questions;
}

EditionHistory historyOf(const QList<Question> &current, const QList<QList<Question>> &earlier)
{
    EditionHistory history;
    const QHash<qint64, const Question *> currentRows = byId(current);
    QList<QSet<qint64>> editions;
    for (const QList<Question> &edition : earlier)
        editions.append(idsOf(edition));

    QSet<QString> kept;
    for (const QList<Question> &edition : earlier) {
        for (const Question &row : edition) {
            const Question *now = currentRows.value(row.id);
            if (now && sameRow(*now, row))
                continue;
            // The whole row is the key, so an id shipped as A, A and then B, and now C, keeps A
            // once and B once.
            const QString key =
                QString::number(row.id) + u'\t' + row.category + u'\t' + row.question + u'\t' + row.answer;
            if (kept.contains(key))
                continue;
            kept.insert(key);
            history.earlierRows.append(row);
        }
    }

    QSet<qint64> listed;
    for (qsizetype e = 0; e < earlier.size(); ++e) {
        for (const Question &row : earlier.at(e)) {
            // Editions are walked oldest first, so the first sighting settles the number: an id in
            // editions 2 and 3 is listed with 2.
            if (!listed.contains(row.id)) {
                listed.insert(row.id);
                history.firstShipped.append({row.id, int(e + 1)});
            }
        }
    }

    for (const Question &question : current) {
        // From the first edition that held the id, every later one must hold it too.
        qsizetype first = 0;
        // With an id in editions 1 and 3 but not 2, first stops at 0 and the gap at e = 1 is
        // reported as edition 2. For an id that was never shipped, first reaches the end and the
        // next loop does not run.
        while (first < editions.size() && !editions.at(first).contains(question.id))
            ++first;
        for (qsizetype e = first + 1; e < editions.size(); ++e) {
            if (!editions.at(e).contains(question.id)) {
                history.findings.append(
                    {question.line, Severity::Error,
                     QStringLiteral("id %1 was given up in edition %2, and a player's copy may still hold its old "
                                    "question: give this question a new id")
                         .arg(question.id)
                         .arg(e + 1)});
                break;
            }
        }
    }
    return history;
}

} // namespace bank
