#pragma once

#include "results/result_records.h"
#include "results/statistics.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// Spreadsheets in a Russian locale open a CSV directly when it is UTF-8 with a byte-order
// mark and has ";" between fields. Quoting follows RFC 4180: every field but a whole number
// (or an empty one) is quoted, quotes doubled; records end with CR LF.
using CsvRows = QList<QStringList>;

QString csvField(const QString& value);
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

// Write the journal "ocenka2.dat" or the statistics of "statistika2.dat" of the current
// folder to `target`, replacing it as a whole. Refuses to write over one of the program's
// own files.
void exportJournalCsv(const QString& target);
void exportStatisticsCsv(const QString& target);
