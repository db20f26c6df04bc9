/*
 * Builds the paper-test task table from a question bank and turns it into the generator's
 * paragraphs. buildPaperTasks leaves out questions with a picture, moves each task's four answers
 * to the slots shuffledSlots returns, and rewrites the right-answer code to match through
 * renumberedCode. paperTestFits and paperTestShortage check a request against the table.
 * paperTestLines repeats that check, then draws distinct table places for the variants' tasks and
 * writes the variants, then the key, in the line shapes that setGeneratedText in page_layout.cpp
 * reads.
 */
#include "papertest/paper_tasks.h"

#include "common/convert.h"
#include "common/errors.h"
#include "common/random.h"
#include "content/bank_files.h"

#include <algorithm>
#include <limits>

namespace
{

// A renumbered code keeps at most this many position digits; any further ones are dropped.
constexpr qsizetype MaxCodeDigits = 4;

// The places 1..count in the order drawn, each drawn again until it is new. A table of
// seen places keeps a draw of every task of a large bank from going quadratic.
std::vector<qint64> drawTaskPlaces(RandomSource& random, qint64 count, qint64 total)
{
    std::vector<qint64> drawn;
    // An empty table or an empty request draws nothing. A request larger than the table is cut to
    // the table's size.
    if (total <= 0 || count <= 0)
        return drawn;
    total = std::min(total, count);
    const int range = int(std::min<qint64>(count, std::numeric_limits<int>::max()));
    // seen has one flag per place. Index 0 is unused because places count from 1.
    std::vector<bool> seen(size_t(range) + 1, false);
    drawn.reserve(size_t(total));
    // A place drawn again is thrown away and drawn anew, so the result holds distinct places in
    // draw order. For example, with count 5 and total 3, draws of 3, 5, 3, 1 give 3, 5, 1.
    while (qint64(drawn.size()) < total) {
        const int place = random.next(range) + 1;
        if (seen[size_t(place)])
            continue;
        seen[size_t(place)] = true;
        drawn.push_back(place);
    }
    return drawn;
}

} // namespace

qint32 renumberedCode(qint32 code, const std::array<int, 4>& positions)
{
    // Example with positions {3, 1, 4, 2}: code 2 gives positions[1] = 1. Code 13 maps 1 to 3 and
    // 3 to 4, giving 34. Code 31 builds "43", which sorting turns into 34.
    const QString digits = QString::number(code);
    // Each character is read as a digit on its own, and a minus sign is no digit.
    if (code < 0)
        throwNotAnInteger(QStringLiteral("-"));
    const auto mapped = [&](QChar c) -> int {
        const int d = c.unicode() - u'0';
        // Only the digits 1 to 4 name answers. The digits 0 and 5 to 9 map to 0, and a multi-digit
        // code drops them.
        return d >= 1 && d <= 4 ? positions[size_t(d - 1)] : 0;
    };
    if (digits.size() == 1)
        return mapped(digits[0]); // 0 for a code that names no position
    QString built;
    for (const QChar c : digits) {
        const int position = mapped(c);
        if (position != 0 && built.size() < MaxCodeDigits)
            built.append(QChar(u'0' + position));
    }
    // Sorting gives the same set of answers the same code, whatever order its digits came in.
    std::sort(built.begin(), built.end());
    // A code of several digits none of which names a position keeps no answer, like a
    // one-digit one.
    return built.isEmpty() ? 0 : strToInt(built);
}

PaperTaskTable buildPaperTasks(const QString& bankFile, RandomSource& random)
{
    PaperTaskTable table;
    for (const vopros& record : readQuestions(bankFile)) {
        if (record.hasPicture())
            continue;
        // Answer j of the bank record goes to position positions[j - 1], and the code follows it.
        // Only the copy is rearranged; the record read from the bank is left as it was.
        const std::array<int, 4> positions = shuffledSlots(random);
        vopros task = record;
        for (int j = 1; j <= 4; ++j)
            task.setAnswer(positions[size_t(j - 1)], record.answer(j));
        task.rightAnswerCode = renumberedCode(record.rightAnswerCode, positions);
        table.tasks.push_back(std::move(task));
    }
    return table;
}

qint64 paperTestTotal(qint32 variants, qint32 tasksPerVariant)
{
    return qint64(variants) * qint64(tasksPerVariant);
}

bool paperTestFits(qint32 variants, qint32 tasksPerVariant, qint64 taskCount)
{
    // Both limits must hold. The product is taken in 64 bits, so two large counts cannot wrap into
    // a small total.
    return paperTestTotal(variants, tasksPerVariant) <= taskCount && variants <= MaxPaperVariants;
}

QString paperTestShortage(qint32 variants, qint32 tasksPerVariant, qint64 taskCount)
{
    const qint64 total = paperTestTotal(variants, tasksPerVariant);
    // A shortage of tasks is reported ahead of the variant limit when both apply.
    if (total > taskCount)
        return QStringLiteral("нужно %1 × %2 = %3 разных задач, без рисунка их %4")
            .arg(variants)
            .arg(tasksPerVariant)
            .arg(total)
            .arg(taskCount);
    if (variants > MaxPaperVariants)
        return QStringLiteral("вариантов может быть не больше %1").arg(MaxPaperVariants);
    return QString();
}

QStringList paperTestLines(const PaperTaskTable& table, qint64 variants, qint64 tasksPerVariant,
                           bool withKey, RandomSource& random,
                           std::vector<std::vector<vopros>>* drawn)
{
    constexpr qint64 Min = std::numeric_limits<qint32>::min();
    constexpr qint64 Max = std::numeric_limits<qint32>::max();
    // The 64-bit counts are checked against the 32-bit range before narrowing. Without this, a
    // value such as 2^32 + 1 could narrow to a small count that passes paperTestFits.
    if (variants < Min || variants > Max || tasksPerVariant < Min || tasksPerVariant > Max ||
        !paperTestFits(qint32(variants), qint32(tasksPerVariant), table.count()))
        throw AppError(QStringLiteral("У вас нет столько задач.\r Повторите заново."));

    const std::vector<qint64> places = drawTaskPlaces(
        random, table.count(), paperTestTotal(qint32(variants), qint32(tasksPerVariant)));
    // Task t of variant v takes the draw at (v - 1) * tasksPerVariant + t - 1. With 5 tasks per
    // variant, variant 2's task 3 takes places[7]. Places count from 1, hence the - 1 into the
    // table.
    const auto task = [&](qint64 v, qint64 t) -> const vopros& {
        return table.tasks[size_t(places[size_t((v - 1) * tasksPerVariant + t - 1)] - 1)];
    };
    const QString blank4 = QStringLiteral("    ");
    if (drawn) {
        // One list per variant, filled with the same tasks the text below writes, in the same
        // order.
        drawn->assign(size_t(std::max<qint64>(variants, 0)), {});
        for (qint64 v = 1; v <= variants; ++v)
            for (qint64 t = 1; t <= tasksPerVariant; ++t)
                (*drawn)[size_t(v - 1)].push_back(task(v, t));
    }

    QStringList lines;
    // Each task takes six lines (question, four answers, a blank) and one more line in the key.
    if (variants > 0 && tasksPerVariant > 0)
        lines.reserve(qsizetype(variants * (tasksPerVariant * (withKey ? 7 : 6) + 3) + 1));
    for (qint64 v = 1; v <= variants; ++v) {
        // setGeneratedText tells the lines apart by their spacing. "Вариант  " with two spaces is
        // a heading, "Задача " with one space is a task, and the key's "Задача  " with two spaces
        // is a key line. The key's repeated "Вариант  1" is where its page begins.
        lines.append(QStringLiteral("Вариант  ") + QString::number(v));
        for (qint64 t = 1; t <= tasksPerVariant; ++t) {
            const vopros& q = task(v, t);
            lines.append(QStringLiteral("Задача ") + QString::number(t) + QStringLiteral("  ") +
                         q.question);
            for (int slot = 1; slot <= 4; ++slot)
                lines.append(QStringLiteral("  %1   ").arg(slot) + q.answer(slot));
            lines.append(blank4);
        }
        lines.append(blank4);
    }
    if (withKey) {
        for (qint64 v = 1; v <= variants; ++v) {
            lines.append(QStringLiteral("Вариант  ") + QString::number(v));
            for (qint64 t = 1; t <= tasksPerVariant; ++t)
                lines.append(QStringLiteral("Задача  ") + QString::number(t) +
                             QStringLiteral(" - ") + QString::number(task(v, t).rightAnswerCode));
            lines.append(blank4);
        }
    }
    lines.append(QStringLiteral("     "));
    return lines;
}
