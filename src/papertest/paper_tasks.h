#pragma once

#include "content/question_record.h"

#include <QStringList>

#include <array>

#include <vector>

class RandomSource;

// The tasks of the paper tests: the bank's questions without a picture, each with its
// answers moved to random positions and its code renumbered to them.
struct PaperTaskTable {
    std::vector<vopros> tasks;
    qint64 count() const { return static_cast<qint64>(tasks.size()); }
};

// Reads "danye.dat" (or the given file) and builds the table, shuffling each task's answers
// with `random`. A bank read failure or a negative code throws AppError.
PaperTaskTable buildPaperTasks(const QString& bankFile, RandomSource& random);

// The code of a task whose answers moved so that answer j now stands at position
// positions[j - 1].
qint32 renumberedCode(qint32 code, const std::array<int, 4>& positions);

// The paragraphs of `variants` variants of `tasksPerVariant` tasks each, with the answer
// key when asked. Tasks are drawn without repeats; the caller has checked that
// variants * tasksPerVariant does not exceed the table's count.
QStringList paperTestLines(const PaperTaskTable& table, qint64 variants, qint64 tasksPerVariant,
                           bool withKey, RandomSource& random);
