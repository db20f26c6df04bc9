/*
 * Turns a question's item-analysis figures into advice. adviseQuestion sets flags on an Advice,
 * and adviceText renders them as one line. urgencyOf and adviceRank read row.advice, so
 * adviseQuestion's result must be stored in the row first, together with row.revision. adviceRules
 * describes the same thresholds, taking the limits from the constants the checks use.
 */
#include "results/question_advice.h"

#include "results/item_analysis.h"

namespace
{

// Bit j−1 is answer j. The set {1, 3, 4} gives "ответы 1, 3 и 4", and {2} gives "ответ 2".
// adviceText calls this only for a non-empty set.
QString answerList(AnswerSet answers)
{
    QStringList numbers;
    for (int j = 1; j <= 4; ++j)
        if (answers & (1u << (j - 1)))
            numbers.append(QString::number(j));
    if (numbers.size() == 1)
        return QStringLiteral("ответ ") + numbers[0];
    const QString last = numbers.takeLast();
    return QStringLiteral("ответы ") + numbers.join(QStringLiteral(", ")) + QStringLiteral(" и ") +
           last;
}

} // namespace

Advice adviseQuestion(const QuestionRow& row)
{
    Advice advice;
    const ItemFigures& f = row.figures;
    // With too few runs only fewData is set; no other check runs.
    if (f.runs < FewDataRuns) {
        advice.fewData = true;
        return advice;
    }
    // The count starts at the strong third's right answers, so a wrong answer is named only when
    // chosen strictly more often. On a tie between wrong answers, the lower number is kept.
    if (f.discrimination && *f.discrimination < 0) {
        // The strong third chose a wrong answer more often than they answered right.
        qint64 most = row.strongRight;
        for (int j = 1; j <= 4; ++j) {
            const qint64 chosen = row.strongChosen[size_t(j - 1)];
            if (!(row.correct & (1u << (j - 1))) && chosen > most) {
                most = chosen;
                advice.strongAnswer = j;
            }
        }
    }
    advice.tooHard = f.facility < TooHardFacility;
    advice.tooEasy = f.facility > TooEasyFacility;
    // The test is more than half the runs: with 20 runs, 11 choices qualify and 10 do not. If
    // several answers qualify, the highest number wins.
    if (advice.tooHard)
        for (int j = 1; j <= 4; ++j)
            if (!(row.correct & (1u << (j - 1))) && 2 * row.chosen[size_t(j - 1)] > f.runs)
                advice.popularWrong = j;
    // Only offered wrong answers chosen by nobody are listed; a correct answer never is.
    for (int j = 1; j <= 4; ++j) {
        const AnswerSet answer = AnswerSet(1u << (j - 1));
        if ((row.offered & answer) && !(row.correct & answer) && row.chosen[size_t(j - 1)] == 0)
            advice.unchosen |= answer;
    }
    return advice;
}

QString adviceText(const Advice& advice)
{
    if (advice.fewData)
        return QStringLiteral("Мало данных");
    QStringList parts;
    // Parts come in a fixed order: key, too hard, too easy, unchosen answers. They are joined with
    // "; ", so a question with no findings gets an empty text.
    if (advice.miskeyed())
        parts.append(QStringLiteral("Ключ, вероятно, неверен: сильные ученики выбрали ответ %1")
                         .arg(advice.strongAnswer));
    if (advice.tooHard)
        parts.append(advice.popularWrong
                         ? QStringLiteral("Слишком трудный: больше половины выбрали ответ %1")
                               .arg(advice.popularWrong)
                         : QStringLiteral("Слишком трудный"));
    if (advice.tooEasy)
        parts.append(QStringLiteral("Слишком лёгкий"));
    if (advice.unchosen)
        parts.append(answerList(advice.unchosen) + QStringLiteral(" никто не выбрал"));
    return parts.join(QStringLiteral("; "));
}

Urgency urgencyOf(const QuestionRow& row)
{
    if (row.advice.fewData)
        return Urgency::None;
    // Too few data outweighs every other finding and gives no urgency.
    if (row.advice.miskeyed() || row.advice.tooHard || row.revision == Revision::VeryLikely)
        return Urgency::Serious;
    if (row.advice.tooEasy || row.revision == Revision::Likely)
        return Urgency::Notable;
    return Urgency::None;
}

// Lower ranks sort first. A suspect key comes first, then a very likely revision, too hard, a
// likely revision, too easy, unchosen answers and no finding (6). Too few data comes last at 7.
int adviceRank(const QuestionRow& row)
{
    const Advice& a = row.advice;
    if (a.fewData)
        return 7;
    if (a.miskeyed())
        return 0;
    if (row.revision == Revision::VeryLikely)
        return 1;
    if (a.tooHard)
        return 2;
    if (row.revision == Revision::Likely)
        return 3;
    if (a.tooEasy)
        return 4;
    if (a.unchosen)
        return 5;
    return 6;
}

QString adviceRules()
{
    // The percentages and the run count are filled in from the same constants the checks use.
    return QStringLiteral(
               "«Ключ, вероятно, неверен: сильные ученики выбрали ответ N» — дискриминация "
               "отрицательна, а треть учеников с лучшими результатами чаще выбирала неверный "
               "ответ N, чем верный. Такой вопрос не входит в наименее усвоенные: отчёт "
               "перечисляет его отдельно, в «Проверьте ключ».\n"
               "«Слишком трудный» — верно ответили меньше %1 %; если больше половины выбрали "
               "один неверный ответ, он назван.\n"
               "«Слишком лёгкий» — верно ответили больше %2 %.\n"
               "«Мало данных» — меньше %3 попыток: дискриминация не оценивается, строка не "
               "выделяется, числа серые.\n"
               "«Ответ N никто не выбрал» — неверный ответ, который никого не запутал.")
        .arg(TooHardFacility)
        .arg(TooEasyFacility)
        .arg(FewDataRuns);
}
