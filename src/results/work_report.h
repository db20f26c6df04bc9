#pragma once

#include "results/item_analysis.h"

#include <QString>

// "Анализ контрольной работы": the page a deputy head asks for after a test, for the runs
// of a selection, as rich text for printing.
QString workReportHtml(const AnswersLog& log, const QuestionAnalysis& analysis,
                       const RunFilter& filter, const QString& decimalPoint);

// The report as a PDF file, replaced as a whole.
void saveWorkReportPdf(const QString& html, const QString& fileName);
