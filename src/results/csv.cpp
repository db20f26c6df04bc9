/*
 * Turns rows of text into semicolon-separated UTF-8 with a byte-order mark and reads such text
 * back. csvLine quotes each field through csvField and ends the row with CR LF. csvDocument joins
 * all rows in memory, while CsvFile collects them and writes a piece whenever about a mebibyte is
 * pending. parseCsv walks the text one character at a time with a quote flag. The exports put a
 * heading row first and pass text cells through spreadsheetText.
 */
#include "results/csv.h"

#include "common/errors.h"
#include "common/export_target.h"
#include "common/file_names.h"
#include "common/record_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{

constexpr char16_t Separator = u';';
const QByteArray ByteOrderMark("\xEF\xBB\xBF");

} // namespace

QString csvField(const QString& value)
{
    // Every text is quoted, whatever separator the spreadsheet's import is told to split
    // at (a comma is ticked by default in a common office suite); whole numbers stay bare
    // so that they are read as numbers.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    // An empty value stays empty rather than becoming two quotes. For example, "42" and "-7" are
    // written as they are, while "4,5" or "Иванов" gets quotes.
    if (value.isEmpty() || wholeNumber.match(value).hasMatch())
        return value;
    QString escaped = value;
    // Doubling inner quotes is what lets parseCsv tell them from the closing quote: a"b becomes
    // "a""b".
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString csvLine(const QStringList& row)
{
    QString text;
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (i > 0)
            text += Separator;
        text += csvField(row[i]);
    }
    text += QStringLiteral("\r\n");
    return text;
}

QByteArray csvDocument(const CsvRows& rows)
{
    QString text;
    for (const QStringList& row : rows)
        text += csvLine(row);
    return ByteOrderMark + text.toUtf8();
}

namespace
{
// Written a piece at a time of about this size: few writes, and little held.
constexpr qsizetype CsvPieceSize = 1 << 20;
} // namespace

CsvFile::CsvFile(const QString& target)
    : file_(std::make_unique<ExportFile>(target)), pending_(ByteOrderMark)
{
    // The reserve leaves room for a full piece plus the line that pushes it over, so a usual
    // append does not reallocate.
    pending_.reserve(CsvPieceSize + CsvPieceSize / 4);
}

CsvFile::~CsvFile() = default;

void CsvFile::append(const QStringList& row)
{
    pending_ += csvLine(row).toUtf8();
    ++rows_;
    if (pending_.size() >= CsvPieceSize) {
        file_->write(pending_);
        pending_.resize(0);
    }
}

void CsvFile::commit()
{
    // Whatever is left goes out before the file is committed. When no row was appended, that is
    // only the byte-order mark.
    file_->write(pending_);
    pending_.resize(0);
    file_->commit();
}

CsvRows parseCsv(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(
        bytes.startsWith(ByteOrderMark) ? bytes.mid(ByteOrderMark.size()) : bytes);
    CsvRows rows;
    QStringList row;
    QString field;
    bool inQuotes = false;
    // rowStarted tells a last row without a line end apart from nothing at all after the last line
    // end. This way a trailing CR LF adds no empty row.
    bool rowStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes only a quote matters: doubled, it is a literal quote; single, it ends the
        // quoting. Separators and line ends are kept as text.
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            inQuotes = true;
            rowStarted = true;
        } else if (c == Separator) {
            row.append(field);
            field.clear();
            rowStarted = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            rowStarted = false;
        } else {
            field += c;
            rowStarted = true;
        }
    }
    if (rowStarted) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

QString spreadsheetText(const QString& text)
{
    // Only the first character is looked at: for example "=1+1" becomes "'=1+1", and "Анна" is
    // unchanged.
    if (!text.isEmpty() && QStringView(u"=+-@").contains(text.front()))
        return u'\'' + text;
    return text;
}

CsvRows journalCsvRows(const std::vector<ocenka>& entries)
{
    CsvRows rows;
    rows.reserve(qsizetype(entries.size()) + 1);
    rows.append({QStringLiteral("Дата"), QStringLiteral("Ученик"), QStringLiteral("Оценка")});
    for (const ocenka& entry : entries)
        rows.append({spreadsheetText(entry.date), spreadsheetText(entry.pupilName),
                     spreadsheetText(entry.mark)});
    return rows;
}

CsvRows statisticsCsvRows(const std::vector<QuestionResult>& results)
{
    CsvRows rows;
    rows.reserve(qsizetype(results.size()) + 1);
    rows.append({QStringLiteral("Вопрос"), QStringLiteral("Верно"), QStringLiteral("Неверно"),
                 QStringLiteral("Процент")});
    for (const QuestionResult& result : results)
        rows.append({spreadsheetText(result.questionText), QString::number(result.rightCount),
                     QString::number(result.wrongCount), QString::number(result.percent)});
    return rows;
}

qint64 exportJournalCsv(const QString& target)
{
    // The target is checked before the journal is read, so a refused name costs no reading.
    requireExportTarget(target);
    const CsvRows rows = journalCsvRows(readJournal(Files::Journal));
    writeExportFile(target, csvDocument(rows));
    return rows.size() - 1;
}

qint64 exportStatisticsCsv(const QString& target)
{
    requireExportTarget(target);
    const CsvRows rows = statisticsCsvRows(computeStatistics(Files::Statistics).results);
    writeExportFile(target, csvDocument(rows));
    return rows.size() - 1;
}
