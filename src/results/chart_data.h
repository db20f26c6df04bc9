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
// place and the start of its question. Every question gets its bar, however many there are:
// the chart grows in height with them (see shareChartHeight) and is scrolled on the screen,
// so that no label has to be cut to fit. The whole question and its share are the bar's
// tooltip, since a label only holds the start.
struct ShareChartData {
    QStringList labels;
    QList<qint32> percents;
    QStringList tooltips;
    QString title;
    qsizetype questionCount = 0;
};
ShareChartData shareChartData(const std::vector<QuestionResult>& results);

// The height of the question chart with `bars` bars: room for the title and the axis of
// shares, and a pitch per bar of a line and a half of the labels' font, which keeps the
// labels whole (the chart cuts a label to "…" when its row is lower than the text) and the
// percentages of neighbours apart. On paper as on the screen.
inline constexpr int ShareChartChrome = 110;
inline constexpr int ShareBarPitch = 24;
constexpr int shareChartHeight(qsizetype bars)
{
    return ShareChartChrome + int(bars) * ShareBarPitch;
}

// One point per question of the item analysis: facility (x, %) against discrimination
// (y), grouped so that the questions to look at stand out. Every question has its point: one
// without a discrimination index (nobody or everybody answered it right) lies on the zero
// line, and one with too little data to tell is grey.
struct ItemChartData {
    QList<QPointF> keyToCheck;
    QList<QPointF> veryLikely;
    QList<QPointF> likely;
    QList<QPointF> unlikely;
    QList<QPointF> noDiscrimination;
    QList<QPointF> fewData;
    QString title;
};
ItemChartData itemChartData(const QuestionAnalysis& analysis);

// The start of a question for a bar's label: at most `length` characters, an ellipsis
// when cut.
QString questionStart(const QString& text, int length);
