#pragma once

#include "common/file_names.h"
#include "pupils/class_lists.h"
#include "results/csv.h"
#include "results/run_index.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// "Ведомость": a class's marks as the school journal wants them, a row per pupil of the list
// and a column per work the class wrote.

// Which run of a work gives a pupil's mark when the pupil wrote it more than once.
enum class MarkChoice {
    First,
    Last,
    Best,
};

// One finished run as the mark sheet sees it.
struct SheetRun {
    qint64 finishedMs = 0;
    QDate date; // the local date of the finish
    QString pupil;
    QString topic;
    QString mark;
    RunWay way = RunWay::Computer;
    // The browser class's or the paper test's id; empty for a run at the computer.
    QString work;
    LogPlace place; // the run's record in the answers log
};

// A work: what one class wrote together.
struct Work {
    QString topic;
    QDate date; // of its first run
    RunWay way = RunWay::Computer;
    QString id;
    // Its runs among those given, in the order they finished.
    std::vector<size_t> runs;

    // "Оптика", with "(браузер)" or "(бланки)" for the other ways.
    QString label() const;
    // "16.12.2026 Оптика".
    QString title() const;
};

// The works of the runs: a run with a work id belongs to that work, a run without one to its
// topic on the date of its finish. In the order of their first runs.
std::vector<Work> buildWorks(const std::vector<SheetRun>& runs);

struct MarkCell {
    // The chosen run among the sheet's runs; -1 when the pupil did not write the work.
    qint64 run = -1;
    int attempts = 0;
    bool written() const { return run >= 0; }
};

// A name of the works' runs that is nobody in the class's list nor in another class's list.
struct Stranger {
    QString name; // as the journal has it
    qint64 runs = 0;
    QStringList works;
};

struct MarkSheet {
    QString className;
    MarkChoice choice = MarkChoice::First;
    std::vector<SheetRun> runs;
    // The list's names in the order of the class register.
    QStringList pupils;
    // The works that at least one pupil of the class wrote.
    std::vector<Work> works;
    // cells[pupil][work]
    std::vector<std::vector<MarkCell>> cells;
    // Of the marks chosen; none for a pupil who wrote nothing.
    std::vector<std::optional<double>> averages;
    std::vector<Stranger> strangers;

    // The chosen mark, or "н" for a pupil who did not write.
    QString cellText(size_t pupil, size_t work) const;
    // "4,33" with the given decimal point; empty for a pupil who wrote nothing.
    QString averageText(size_t pupil, const QString& decimalPoint) const;
};

// The sheet of a class from its runs: those of its pupils (by name or alias) and those of
// other names in the same works. `keysOutside` are the pupils' keys of the other classes'
// lists, which are not strangers here.
MarkSheet makeMarkSheet(const SchoolClass& schoolClass, std::vector<SheetRun> runs,
                        MarkChoice choice, const QStringList& keysOutside = {});

struct MarkSheetQuery {
    QString className;
    QDate from; // null: no bound
    QDate to;
    MarkChoice choice = MarkChoice::First;
};

// The runs a class's sheet needs, found through the index of runs (brought up to the log
// first): the runs of the class's pupils finished within the dates, and the runs of names
// of no list in the same works.
std::vector<SheetRun> readClassRuns(const ClassLists& lists, const QString& className,
                                    const QDate& from, const QDate& to,
                                    const QString& logFile = Files::AnswersLog);

MarkSheet buildMarkSheet(const ClassLists& lists, const MarkSheetQuery& query,
                         const QString& logFile = Files::AnswersLog);

// Pupil, then a column per work, then the average; a heading row first.
CsvRows markSheetCsvRows(const MarkSheet& sheet);

// The sheet as rich text for printing: a title naming the class, the dates and the choice.
QString markSheetHtml(const MarkSheet& sheet, const MarkSheetQuery& query,
                      const QString& decimalPoint);
// As a PDF on A4 turned landscape, replaced as a whole.
void saveMarkSheetPdf(const QString& html, const QString& fileName);

// The sheet of the lists in the data folder written to `target` as CSV; gives the sheet.
MarkSheet exportMarkSheetCsv(const QString& target, const MarkSheetQuery& query);
