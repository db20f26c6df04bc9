#pragma once

#include "results/result_records.h"
#include "results/statistics.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ExportFile;

// Spreadsheets in a Russian locale open a CSV directly when it is UTF-8 with a byte-order
// mark and has ";" between fields. Quoting follows RFC 4180: every field but a whole number
// (or an empty one) is quoted, quotes doubled; records end with CR LF.
using CsvRows = QList<QStringList>;

QString csvField(const QString& value);
// One record with its line end.
QString csvLine(const QStringList& row);
QByteArray csvDocument(const CsvRows& rows);
// Reads a document as csvDocument writes it (the mark and CR LF are optional).
CsvRows parseCsv(const QByteArray& bytes);

// A cell a spreadsheet would take for a formula ("=", "+", "-", "@" first) gets an
// apostrophe in front: pupils type their names themselves, and a name must never run as
// a formula on the teacher's computer.
QString spreadsheetText(const QString& text);

// Date, pupil, mark; a heading row first.
CsvRows journalCsvRows(const std::vector<ocenka>& entries);
// Question, right, wrong, percent of every question, also those everyone got right; a
// heading row first.
CsvRows statisticsCsvRows(const std::vector<QuestionResult>& results);

// A document as csvDocument writes it, written into an export file (see ExportFile) record
// by record, for tables too large to hold.
class CsvFile
{
public:
    explicit CsvFile(const QString& target);
    ~CsvFile();
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    void append(const QStringList& row);
    // The records appended so far.
    qint64 rows() const { return rows_; }
    void commit();

private:
    std::unique_ptr<ExportFile> file_;
    QByteArray pending_;
    qint64 rows_ = 0;
};

// Write the journal "ocenka2.dat" or the statistics of "statistika2.dat" of the current
// folder to `target`, replacing it as a whole. Refuses to write over one of the program's
// own files. Give the number of rows below the heading.
qint64 exportJournalCsv(const QString& target);
qint64 exportStatisticsCsv(const QString& target);
