#pragma once

#include "results/result_records.h"

#include <QString>
#include <QStringList>

// The journal window's line of one entry: the date, " ----- ", the pupil's name (or
// "?? ??" for none) lengthened with dashes to 30 characters, and the mark right after.
QString journalLine(const ocenka& entry);

// The lines of every entry of a journal file, in file order.
QStringList journalLines(const QString& fileName);
// The same lines as one text, a line break between them; made in one piece, since a
// journal of years of test runs fills the window at once.
QString journalText(const QString& fileName);

// What the statistics window shows of the journal: the counts of each mark, the sum of
// the marks for the average, the good marks (4 and 5) for the quality of knowledge, and
// the dates of the first and the last entry.
struct JournalSummary {
    qint64 count = 0;
    qint64 sum = 0;
    qint64 good = 0;
    qint64 fives = 0;
    qint64 fours = 0;
    qint64 threes = 0;
    qint64 twos = 0;
    QString firstDate;
    QString lastDate;

    // "Средний балл - 3,6"; needs count > 0.
    QString averageText(const QString& decimalPoint) const;
    // "Качество знаний - 60%"; needs count > 0.
    QString qualityText() const;
    // "с   <first> " + " по " + " <last>", or the notice of an empty journal.
    QString periodText() const;
};

// Reads the journal file whole. A mark that is not a whole number fails with the
// conversion error, as it always has: such a journal has no average.
JournalSummary summarizeJournal(const QString& fileName);
