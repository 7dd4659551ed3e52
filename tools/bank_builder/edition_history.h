#pragma once

// What the game's earlier editions shipped, so that a player's copy of one of them can be brought up to the new
// edition without touching a row the player made or changed. Each earlier edition is its question source as it
// was released, kept unchanged beside the current one (assets/editions/edition-N.tsv).

#include "bank_builder/bank_source.h"

#include <QByteArray>
#include <QList>

namespace bank {

struct FirstShipped
{
    qint64 id = 0;
    int edition = 0;
};

struct EditionHistory
{
    // Every row an earlier edition shipped that the new edition does not hold as it is, each once: the rows a
    // copy may still hold exactly as the game wrote them.
    QList<Question> earlierRows;
    // Every id an earlier edition shipped, with the first edition that shipped it: an upgrade brings in only
    // the questions that the copy's own edition never held, so a row the player's copy lost stays lost.
    QList<FirstShipped> firstShipped;
    // An id of the new edition that an earlier edition gave up: a player's copy may still hold the old
    // question under it, answered or not, so a question there must take a new id.
    QList<Finding> findings;
};

// Reads an earlier edition's source as it was released: only its lines of questions, not checked again.
QList<Question> readEarlierEdition(const QByteArray &source);

// earlier holds the editions in order, the first edition first.
EditionHistory historyOf(const QList<Question> &current, const QList<QList<Question>> &earlier);

} // namespace bank
