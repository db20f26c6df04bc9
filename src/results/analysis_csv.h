#pragma once

#include "results/csv.h"
#include "results/item_analysis.h"

// The analysis of the selected runs: the selection's summary (pupils, attempts, which
// attempt of a pupil counts, mean, standard deviation, reliability, standard error), an
// empty row, then one row per question with the window's columns and the advice. Numbers
// use the decimal comma of a Russian spreadsheet.
CsvRows analysisCsvRows(const AnswersLog& log, const QuestionAnalysis& analysis);
// One row per run and question: date, pupil, topic, question, the chosen answers as digits
// of the question's own numbering ("2", "13", empty for none), right 1 or 0, seconds.
CsvRows answersCsvRows(const AnswersLog& log, const RunFilter& filter = {});

// Read "otvety.dat" of the current folder and write the CSV to `target`, replacing it as a
// whole. The answers are written as they are read, so that a log of any size takes little
// memory.
LogExport exportAnalysisCsv(const QString& target, const RunFilter& filter = {},
                            AttemptChoice attempt = AttemptChoice::First);
LogExport exportAnswersCsv(const QString& target, const RunFilter& filter = {});

// "+" after the count of a correct answer: "12+".
QString answerCountText(const QuestionRow& row, int answer);
QString decimalText(double value, int decimals);
