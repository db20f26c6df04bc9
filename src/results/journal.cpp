/*
 * Turns the journal file of fixed-size ocenka records into the window's lines and into the
 * statistics summary. journalText and summarizeJournal both read the file through RecordFile in
 * blocks of RecordsPerRead records and decode each record at its offset in the block, while
 * journalLines goes through readJournal. journalLine is the formatter every listing shares, and
 * the JournalSummary text methods format the counts that summarizeJournal gathered.
 */
#include "results/journal.h"

#include "common/convert.h"
#include "common/record_file.h"
#include "results/percent.h"

namespace
{
// The width the name is padded to; a longer name is kept whole, not cut.
constexpr int NameWidth = 30;
// Records fetched per read, so a long journal is read in a few large blocks instead of one record
// at a time.
constexpr qint64 RecordsPerRead = 4096;
} // namespace

QString journalLine(const ocenka& entry)
{
    QString name = entry.pupilName.isEmpty() ? QStringLiteral("?? ??") : entry.pupilName;
    // "Иванов Иван" has 11 characters, so 19 dashes follow it before the mark.
    if (name.size() < NameWidth)
        name.append(QString(NameWidth - name.size(), u'-'));
    return entry.date + QStringLiteral(" ----- ") + name + entry.mark;
}

QStringList journalLines(const QString& fileName)
{
    QStringList lines;
    for (const ocenka& entry : readJournal(fileName))
        lines.append(journalLine(entry));
    return lines;
}

QString journalText(const QString& fileName)
{
    RecordFile file(fileName, ocenka::Size);
    file.open();
    QString text;
    // Room for about 50 characters per entry, so the text seldom has to grow while it is built.
    text.reserve(qsizetype(file.count()) * 50);
    QByteArray block;
    // The line break goes between lines, with none before the first line or after the last.
    bool first = true;
    while (file.readRecords(block, RecordsPerRead) > 0) {
        // The block holds whole records of ocenka::Size bytes, so each step decodes the next
        // record.
        for (qsizetype at = 0; at < block.size(); at += ocenka::Size) {
            if (!first)
                text += u'\n';
            first = false;
            text += journalLine(ocenka::decode(block.constData() + at));
        }
    }
    file.close();
    return text;
}

QString JournalSummary::averageText(const QString& decimalPoint) const
{
    return QStringLiteral("Средний балл - ") + averageMarkText(sum, count, decimalPoint);
}

QString JournalSummary::qualityText() const
{
    return QStringLiteral("Качество знаний - ") + QString::number(percentRule(good, count)) + u'%';
}

QString JournalSummary::periodText() const
{
    if (count == 0)
        return QStringLiteral("-  нет оценок в журнале.");
    // The spaces around " по " make two spaces on each side of it.
    return QStringLiteral("с   ") + firstDate + u' ' + QStringLiteral(" по ") + u' ' + lastDate;
}

JournalSummary summarizeJournal(const QString& fileName)
{
    JournalSummary summary;
    RecordFile file(fileName, ocenka::Size);
    file.open();
    QByteArray block;
    while (file.readRecords(block, RecordsPerRead) > 0) {
        for (qsizetype at = 0; at < block.size(); at += ocenka::Size) {
            const ocenka entry = ocenka::decode(block.constData() + at);
            // The first date is that of the first record; the last is overwritten by every record,
            // so both follow file order, not calendar order.
            if (summary.count == 0)
                summary.firstDate = entry.date;
            summary.lastDate = entry.date;
            ++summary.count;
            const qint32 value = strToInt(entry.mark);
            summary.sum += value;
            // Good marks are counted by the mark's text, so only exactly "4" or "5" count, while
            // the switch below counts by the converted number; any other number still adds to sum
            // and count.
            if (entry.mark == u"4" || entry.mark == u"5")
                ++summary.good;
            switch (value) {
            case 5:
                ++summary.fives;
                break;
            case 4:
                ++summary.fours;
                break;
            case 3:
                ++summary.threes;
                break;
            case 2:
                ++summary.twos;
                break;
            default:
                break;
            }
        }
    }
    file.close();
    return summary;
}
