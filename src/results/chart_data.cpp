/*
 * Turns the journal's summary, the per-question results and the item analysis into the plain lists
 * and titles that the diagram window draws. Each function builds one chart's struct from a single
 * input and touches no shared state. shareChartData sorts the questions, numbers them and shortens
 * each label with questionStart, so that a label, its percentage and its tooltip share one place.
 */
#include "results/chart_data.h"

#include <algorithm>
#include <numeric>

namespace
{
// The most characters of a question's text that a bar label holds after its place number.
constexpr int LabelLength = 28;
} // namespace

MarkChartData markChartData(const JournalSummary& journal, const QString& decimalPoint)
{
    MarkChartData data;
    data.categories = {QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"),
                       QStringLiteral("2")};
    // Same order as the categories, so counts[i] is the number of marks categories[i].
    data.counts = {journal.fives, journal.fours, journal.threes, journal.twos};
    if (journal.count == 0)
        data.title = QStringLiteral("Оценки в журнале: нет оценок");
    else
        data.title = QStringLiteral("Оценки в журнале.  ") + journal.averageText(decimalPoint) +
                     QStringLiteral(".  ") + journal.qualityText();
    return data;
}

QString questionStart(const QString& text, int length)
{
    // simplified() turns line breaks and runs of spaces into single spaces and trims the ends, so
    // a multi-line question is measured as one line.
    const QString line = text.simplified();
    if (line.size() <= length)
        return line;
    // length - 1 characters, trimmed so that no space comes before the ellipsis: with 28, a
    // 40-character line becomes at most 27 characters plus "…".
    return line.left(length - 1).trimmed() + u'…';
}

ShareChartData shareChartData(const std::vector<QuestionResult>& results)
{
    // Indices are sorted rather than the results; stable_sort keeps equal shares in their given
    // order: percents {70, 40, 70} give the order {1, 0, 2}.
    std::vector<size_t> order(results.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return results[a].percent < results[b].percent; });
    ShareChartData data;
    data.questionCount = qsizetype(results.size());
    for (size_t place = 0; place < order.size(); ++place) {
        const QuestionResult& result = results[order[place]];
        // The place keeps labels apart when two questions start alike.
        data.labels.append(QString::number(place + 1) + QStringLiteral(". ") +
                           questionStart(result.questionText, LabelLength));
        data.percents.append(result.percent);
        data.tooltips.append(QString::number(place + 1) + QStringLiteral(". ") +
                             result.questionText.trimmed() +
                             QStringLiteral("\nВерных ответов: %1%").arg(result.percent));
    }
    // With no results the lists stay empty and questionCount is 0.
    if (results.empty())
        data.title = QStringLiteral("Доля верных ответов: нет данных опроса");
    else
        data.title =
            QStringLiteral("Доля верных ответов, %: сначала наименее усвоенные (вопросов: %1)")
                .arg(results.size());
    return data;
}

ItemChartData itemChartData(const QuestionAnalysis& analysis)
{
    ItemChartData data;
    for (const QuestionRow& row : analysis.rows) {
        const auto& d = row.figures.discrimination;
        // A question with no discrimination index is put on the zero line.
        const QPointF point(row.figures.facility, d ? *d : 0.0);
        // The order of the checks decides the group: too little data wins over a suspect key,
        // which wins over a missing index.
        if (row.advice.fewData)
            data.fewData.append(point);
        else if (row.advice.miskeyed())
            data.keyToCheck.append(point);
        else if (!d)
            data.noDiscrimination.append(point);
        else if (row.revision == Revision::VeryLikely)
            data.veryLikely.append(point);
        else if (row.revision == Revision::Likely)
            data.likely.append(point);
        else
            data.unlikely.append(point);
    }
    data.title = QStringLiteral("Лёгкость и дискриминация вопросов (учеников: %1, вопросов: %2)")
                     .arg(analysis.selection.runs)
                     .arg(analysis.rows.size());
    return data;
}
