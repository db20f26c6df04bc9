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

// The number of tasks `variants` variants of `tasksPerVariant` tasks ask for, exact for any
// two 32-bit counts.
qint64 paperTestTotal(qint32 variants, qint32 tasksPerVariant);

// Whether a generation can go ahead: the total is within the table's count, and the count
// of variants (whose headings are written even without tasks) is within MaxPaperVariants.
// Otherwise the generator shows its notice "У вас нет столько задач.".
inline constexpr qint32 MaxPaperVariants = 10000;
bool paperTestFits(qint32 variants, qint32 tasksPerVariant, qint64 taskCount);

// Why a request does not fit, for the line under the notice and for the command line: no
// task is used twice in the whole set, so "нужно 4 × 5 = 20 разных задач, без рисунка их
// 18"; or that there may be at most MaxPaperVariants variants. Empty when it fits.
QString paperTestShortage(qint32 variants, qint32 tasksPerVariant, qint64 taskCount);

// The paragraphs of `variants` variants of `tasksPerVariant` tasks each, with the answer
// key when asked. Tasks are drawn without repeats; the caller has checked paperTestFits, and
// a request that does not fit throws AppError instead of drawing. `drawn`, when given,
// receives each variant's tasks in order, for the answer sheets.
QStringList paperTestLines(const PaperTaskTable& table, qint64 variants, qint64 tasksPerVariant,
                           bool withKey, RandomSource& random,
                           std::vector<std::vector<vopros>>* drawn = nullptr);
