#pragma once

#include "results/item_analysis.h"
#include "results/journal.h"
#include "results/statistics.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

// What the diagram window draws, apart from how it draws it.

// The marks of the journal as bars: how many 5s, 4s, 3s and 2s.
struct MarkChartData {
    QStringList categories; // "5", "4", "3", "2"
    QList<qint64> counts;
    QString title; // with the average and the quality of knowledge, when there are marks
};
MarkChartData markChartData(const JournalSummary& journal, const QString& decimalPoint);

// The share of right answers per question, least known first, each bar labelled with its
// place and the start of its question. At most `maxBars` bars: a chart of thousands of
// bars shows nothing, and the least known are the ones a teacher looks for.
struct ShareChartData {
    QStringList labels;
    QList<qint32> percents;
    QString title;
    qsizetype questionCount = 0; // all questions, also those beyond the bars
};
ShareChartData shareChartData(const std::vector<QuestionResult>& results, int maxBars = 30);

// One point per question of the item analysis: facility (x, %) against discrimination
// (y), grouped by the revision flag so that the questions to rewrite stand out. Questions
// without a discrimination index have no point.
struct ItemChartData {
    QList<QPointF> veryLikely;
    QList<QPointF> likely;
    QList<QPointF> unlikely;
    QString title;
};
ItemChartData itemChartData(const QuestionAnalysis& analysis);

// The start of a question for a bar's label: at most `length` characters, an ellipsis
// when cut.
QString questionStart(const QString& text, int length);
