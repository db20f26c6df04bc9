#pragma once

#include "content/question_record.h"
#include "pupils/class_lists.h"
#include "results/csv.h"
#include "sheets/sheet_marking.h"

#include <QStringList>

#include <vector>

class QTextStream;

// The paper test of the drawn variants (each variant's tasks in order), under a new
// identity not used by `known`.
// `bank`, the questions the tasks were drawn from, gives each task's answers back their own
// numbering; a task not found there keeps the variant's.
PaperTest makePaperTest(const std::vector<std::vector<vopros>>& drawn, const QString& topic,
                        const QDate& made, const std::vector<PaperTest>& known,
                        const std::vector<vopros>& bank = {});

// The class of `className` in the lists of the data folder, to print sheets by. Fails with
// AppError when there is no such class or it has no pupils.
SchoolClass classForSheets(const QString& className);
// Makes `test` a test of sheets by the class's list: a sheet per pupil in the order of a class
// register, the variants dealt round the list.
void dealToClass(PaperTest& test, const SchoolClass& schoolClass);

// Draws `variants` variants of `tasks` tasks from the working bank as the generator does,
// writes their text as RTF (with the key when asked) and, when `sheetsPdf` is not empty, their
// answer sheets as a PDF, kept in "blanki.dat"; with `className`, a sheet per pupil of that
// class. Exit code 0, 2 for arguments that do not fit, or 1 with the reason on `err`.
int paperTestCommand(qint32 variants, qint32 tasks, bool withKey, const QString& rtf,
                     const QString& sheetsPdf, QTextStream& out, QTextStream& err,
                     const QString& className = {});

// The files named, a folder standing for the files in it (sorted by name, not its
// sub-folders), each read by `reader` page by page.
std::vector<PageReading> readSheetPaths(const QStringList& paths, ReadSheetFile reader);

// The report: a heading row, then one row per page.
CsvRows sheetReportRows(const std::vector<MarkedPage>& pages);

// Reads the scans and writes the report, and the marked sheets as a PDF when `marked` is
// not empty, with the scanning module; writes nothing else. Exit code 0 when a page was
// read, 1 when none was or a file could not be written.
int readSheetsCommand(const QStringList& paths, const QString& report, QTextStream& out,
                      QTextStream& err, const QString& marked = {});
