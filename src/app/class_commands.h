#pragma once

#include <QDate>
#include <QString>
#include <QTextStream>

// The class lists and the mark sheet from the command line. Each prints its report to `out`
// and its failure to `err`, and gives the exit code: 0 done, 1 failed or nothing done.

// `zachet --import-class FILE --class NAME`: the count read, then every line skipped with
// its number and why. 0 when the file gave at least one pupil of the class.
int importClassCommand(const QString& file, const QString& className, QTextStream& out,
                       QTextStream& err);

// `zachet --list-classes [--class NAME]`: each class with its count of pupils, or the
// pupils of one class in the order of the register.
int listClassesCommand(const QString& className, QTextStream& out, QTextStream& err);

// `zachet --export-marks FILE --class NAME [--from D --to D]`: the class's mark sheet as CSV.
int exportMarksCommand(const QString& file, const QString& className, const QDate& from,
                       const QDate& to, QTextStream& out, QTextStream& err);
