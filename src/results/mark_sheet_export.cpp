/*
 * Builds the three exported forms of a mark sheet: CSV rows, an HTML page for printing, and a PDF
 * rendered from that HTML. The HTML from markSheetHtml is what saveMarkSheetPdf takes as input.
 * exportMarkSheetCsv builds the sheet from freshly read class lists, then passes the rows through
 * csvDocument and writeExportFile. Both file writers call requireExportTarget before doing any
 * work.
 */
#include "results/analysis_csv.h"
#include "results/mark_sheet.h"

#include "common/export_target.h"
#include "common/record_file.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace
{

// Phrase used in the HTML subtitle. First has no return of its own and falls out of the switch, so
// any value that matches no case also reads as the first attempt.
QString choiceText(MarkChoice choice)
{
    switch (choice) {
    case MarkChoice::Last:
        return QStringLiteral("последняя попытка");
    case MarkChoice::Best:
        return QStringLiteral("лучшая оценка");
    case MarkChoice::First:
        break;
    }
    return QStringLiteral("первая попытка");
}

// Invalid dates mean no bound and are left out of the phrase. With both dates set it reads "с A по
// B"; with neither it reads "за всё время".
QString periodText(const QDate& from, const QDate& to)
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    if (from.isValid() && to.isValid())
        return QStringLiteral("с %1 по %2").arg(from.toString(format), to.toString(format));
    if (from.isValid())
        return QStringLiteral("с %1").arg(from.toString(format));
    if (to.isValid())
        return QStringLiteral("по %1").arg(to.toString(format));
    return QStringLiteral("за всё время");
}

} // namespace

// One heading row plus one row per pupil, hence the reserve of pupils + 1. Each row has works + 2
// columns: with 3 works that is pupil, three marks and the average. Text cells go through
// spreadsheetText, but the average does not, and it always uses a comma whatever the locale.
CsvRows markSheetCsvRows(const MarkSheet& sheet)
{
    CsvRows rows;
    rows.reserve(sheet.pupils.size() + 1);
    QStringList heading{QStringLiteral("Ученик")};
    for (const Work& work : sheet.works)
        heading.append(spreadsheetText(work.title()));
    heading.append(QStringLiteral("Средний балл"));
    rows.append(heading);
    for (qsizetype p = 0; p < sheet.pupils.size(); ++p) {
        QStringList row{spreadsheetText(sheet.pupils[p])};
        for (size_t w = 0; w < sheet.works.size(); ++w)
            row.append(spreadsheetText(sheet.cellText(size_t(p), w)));
        row.append(sheet.averageText(size_t(p), QStringLiteral(",")));
        rows.append(row);
    }
    return rows;
}

// Names, labels and cell texts are HTML-escaped before insertion. The period and choice phrases
// are built here and inserted as they are. Rows are numbered from 1 (p + 1). The paragraph listing
// names not in the class list appears only when there are any.
QString markSheetHtml(const MarkSheet& sheet, const MarkSheetQuery& query,
                      const QString& decimalPoint)
{
    QString html =
        QStringLiteral("<html><body><h2 align=\"center\">Ведомость класса %1</h2>"
                       "<p align=\"center\">%2; оценка работы, написанной несколько раз: %3</p>"
                       "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"100%\">"
                       "<tr><th>№</th><th>Ученик</th>")
            .arg(sheet.className.toHtmlEscaped(), periodText(query.from, query.to),
                 choiceText(sheet.choice));
    for (const Work& work : sheet.works)
        html += QStringLiteral("<th>%1<br/>%2</th>")
                    .arg(work.date.toString(QStringLiteral("dd.MM")), work.label().toHtmlEscaped());
    html += QStringLiteral("<th>Средний балл</th></tr>");
    for (qsizetype p = 0; p < sheet.pupils.size(); ++p) {
        html += QStringLiteral("<tr><td align=\"right\">%1</td><td>%2</td>")
                    .arg(p + 1)
                    .arg(sheet.pupils[p].toHtmlEscaped());
        for (size_t w = 0; w < sheet.works.size(); ++w)
            html += QStringLiteral("<td align=\"center\">%1</td>")
                        .arg(sheet.cellText(size_t(p), w).toHtmlEscaped());
        html += QStringLiteral("<td align=\"center\">%1</td></tr>")
                    .arg(sheet.averageText(size_t(p), decimalPoint));
    }
    html += QStringLiteral("</table>");
    if (!sheet.strangers.empty()) {
        QStringList names;
        for (const Stranger& stranger : sheet.strangers)
            names.append(stranger.name.toHtmlEscaped());
        html += QStringLiteral("<p>Не из списка: %1</p>").arg(names.join(QStringLiteral(", ")));
    }
    html += QStringLiteral("</body></html>");
    return html;
}

// Renders into an in-memory buffer and writes the file only at the end.
void saveMarkSheetPdf(const QString& html, const QString& fileName)
{
    // Runs before any rendering, so a rejected target costs nothing.
    requireExportTarget(fileName);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Ведомость"));
        QTextDocument document;
        document.setHtml(html);
        document.print(&writer);
    }
    writeExportFile(fileName, pdf.data());
}

// Reads the class lists itself rather than taking them from a caller. It returns the sheet it
// built so the caller can show or check what was written.
MarkSheet exportMarkSheetCsv(const QString& target, const MarkSheetQuery& query)
{
    requireExportTarget(target);
    MarkSheet sheet = buildMarkSheet(readClassLists(), query);
    writeExportFile(target, csvDocument(markSheetCsvRows(sheet)));
    return sheet;
}
