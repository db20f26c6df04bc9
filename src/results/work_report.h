#pragma once

#include "results/item_analysis.h"
#include "results/report_details.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPagedPaintDevice;

// "Анализ контрольной работы": the page a deputy head files after a test, for the runs of
// a selection, counted over pupils (one run each).

struct PupilMark {
    QString pupil; // as stored, without the blanks around it
    QString mark;
    double percentRight = 0;
};

struct WorkReport {
    WorkDetails details; // its title the topic's when none was typed
    QString topic;       // empty for every topic
    AttemptChoice attempt = AttemptChoice::First;
    qint64 attempts = 0;
    // The class list's size ("по списку") and its pupils who did not write; nothing when
    // no class list is known.
    std::optional<qint64> listed;
    QStringList absent;
    // The pupils who wrote ("писали"), in the order of the alphabet.
    std::vector<PupilMark> pupils;
    WorkSummary summary;
};

// The report of `analysis`. The date of the work, when none was typed, is the day of its
// last counted run. With a class list, "по списку" is its size, and its pupils who have no
// counted run are listed as absent; names match by pupilKey().
WorkReport makeWorkReport(const AnswersLog& log, const QuestionAnalysis& analysis,
                          const WorkDetails& details,
                          const std::optional<QStringList>& roster = std::nullopt);

// The details the report's dialog offers: the remembered ones, but the date of the work the
// day of the selection's last counted run unless the remembered date falls within the
// selection's days, as when the same work is reported again.
WorkDetails offeredWorkDetails(const WorkDetails& remembered, const AnswersLog& log,
                               const QuestionAnalysis& analysis);

// The report as rich text for printing: one A4 page for a class of 30 and 20 questions.
QString workReportHtml(const AnswersLog& log, const WorkReport& report,
                       const QString& decimalPoint);

// Draws the report on A4 sheets of `device`, whose pages take the whole sheet: the print
// and the PDF are the same pages.
void paintWorkReport(QPagedPaintDevice& device, const QString& html);

// The report as a PDF document, and written as a whole to a file the teacher names.
QByteArray workReportPdf(const QString& html);
void saveWorkReportPdf(const QString& html, const QString& fileName);

// Reads "otvety.dat" and the remembered details of the current folder and writes the report
// of the selection to `target`; `className` and `title`, when not empty, stand for the
// remembered class and the topic. Gives the pupils counted (as `rows`) and the damaged records
// skipped in the log.
LogExport exportWorkReportPdf(const QString& target, const RunFilter& filter, AttemptChoice attempt,
                              const QString& className, const QString& title);
