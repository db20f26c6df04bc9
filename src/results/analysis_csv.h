#pragma once

#include "results/csv.h"
#include "results/item_analysis.h"

// The analysis of the selected runs: the selection's summary (runs, mean, standard
// deviation, reliability, standard error), an empty row, then one row per question with the
// window's columns. Numbers use the decimal comma of a Russian spreadsheet.
CsvRows analysisCsvRows(const AnswersLog& log, const QuestionAnalysis& analysis);
// One row per run and question: date, pupil, topic, question, the chosen answers as digits
// of the question's own numbering ("2", "13", empty for none), right 1 or 0, seconds.
CsvRows answersCsvRows(const AnswersLog& log, const RunFilter& filter = {});

// What an export of the answers log wrote: the rows below the heading (one per question of
// the analysis, one per answer of the answers), and the log's damaged records skipped.
struct LogExport {
    qint64 rows = 0;
    qint64 damagedRecords = 0;
};

// Read "otvety.dat" of the current folder and write the CSV to `target`, replacing it as a
// whole. The answers are written as they are read, so that a log of any size takes little
// memory.
LogExport exportAnalysisCsv(const QString& target, const RunFilter& filter = {});
LogExport exportAnswersCsv(const QString& target, const RunFilter& filter = {});

// "+" after the count of a correct answer: "12+".
QString answerCountText(const QuestionRow& row, int answer);
QString decimalText(double value, int decimals);
