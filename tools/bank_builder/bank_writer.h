#pragma once

#include "bank_builder/bank_source.h"
#include "bank_builder/edition_history.h"

#include <QList>
#include <QString>

#include <optional>

namespace bank {

// The mark that the game's own banks carry as SQLite's application_id, so the game can tell a newer edition of
// its own bank from a bank a player made: only banks of this lineage are ever brought up to a newer edition.
inline constexpr qint32 shippedLineage = 0x4272566C; // "BrVl"

// What a bank says about itself in its file header.
struct BankMark
{
    qint32 version = 0; // PRAGMA user_version: the edition; 0 for none
    qint32 lineage = 0; // PRAGMA application_id: shippedLineage for the game's own bank, else 0
};

// Writes the questions as a fresh SQLite file at outputPath: the table "questions" (id INTEGER PRIMARY KEY,
// question TEXT NOT NULL, answer TEXT NOT NULL, completed INTEGER NOT NULL DEFAULT 0, category TEXT), every
// question open. The file is built beside the output and renamed into place, so a failed build leaves no
// half-written bank behind. The mark goes into the file's header. With a history of earlier editions, the
// table "earlier_rows" (id, question, answer, category) holds what they shipped and this one changed or gave
// up, and the table "first_shipped" (id INTEGER PRIMARY KEY, edition) every id they shipped with the first
// edition that did. Throws std::runtime_error on failure.
void writeBank(const QList<Question> &questions, const QString &outputPath, const BankMark &mark = {},
               const std::optional<EditionHistory> &history = std::nullopt);

} // namespace bank
