#pragma once

#include "bank_builder/bank_source.h"

#include <QList>
#include <QString>

namespace bank {

// Writes the questions as a fresh SQLite file at outputPath: the table "questions" (id INTEGER PRIMARY KEY,
// question TEXT NOT NULL, answer TEXT NOT NULL, completed INTEGER NOT NULL DEFAULT 0, category TEXT), every
// question open. The file is built beside the output and renamed into place, so a failed build leaves no
// half-written bank behind. Throws std::runtime_error on failure.
void writeBank(const QList<Question> &questions, const QString &outputPath);

} // namespace bank
