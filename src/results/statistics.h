#pragma once

#include <QString>

#include <vector>

// One distinct question of the statistics file: how many pupils who were asked it answered
// it right and wrong, and the share of right answers in percent.
struct QuestionResult {
    QString questionText;
    qint32 rightCount = 0;
    qint32 wrongCount = 0;
    qint32 percent = 0;
    bool operator==(const QuestionResult&) const = default;
};

struct StatisticsReport {
    qint64 entryCount = 0; // every entry of the file, counted or not
    QString firstDate;     // of the first and the last entry of the file
    QString lastDate;
    // Entries with the same question text merged, in order of the question's first
    // appearance. A question none of whose entries says "y" or "n" has no share and is left
    // out.
    std::vector<QuestionResult> results;
};

// Reads "statistika2.dat" (or another file of its records) as a stream. Memory grows with
// the number of distinct questions, never with the length of the file, however many years
// of test runs it holds. Entries whose first byte is not 1 are not counted.
StatisticsReport computeStatistics(const QString& fileName);

// "Статистика ответов на вопросы с  <first>  по  <last>"; for a report with entries.
QString statisticsHeading(const StatisticsReport& report);

// Least known first, by the program's old exchange of whole entries: for every i, each
// later entry with a smaller percent is exchanged with entry i. Equal percentages are
// never exchanged with each other, yet their order is not kept: 50, 30, 50, 30 of A, B, C,
// D come out as B, D, C, A.
void orderByPercent(std::vector<QuestionResult>& results);

// The list of the statistics window: three lines for every question somebody answered
// wrongly (its text, "Ответили  <percent>%" and a line of 215 "_").
QStringList listingLines(const std::vector<QuestionResult>& results);
