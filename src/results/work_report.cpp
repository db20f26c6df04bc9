#include "results/work_report.h"

#include "common/errors.h"
#include "common/record_file.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace
{

QString fixed(double value, int decimals, const QString& decimalPoint)
{
    QString text = QString::number(value, 'f', decimals);
    text.replace(u'.', decimalPoint);
    return text;
}

QString row(const QString& name, const QString& value)
{
    return QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>")
        .arg(name.toHtmlEscaped(), value.toHtmlEscaped());
}

} // namespace

QString workReportHtml(const AnswersLog& log, const QuestionAnalysis& analysis,
                       const RunFilter& filter, const QString& decimalPoint)
{
    const WorkSummary work = summarizeWork(analysis);
    QString selection = filter.topic.isEmpty() ? QStringLiteral("все темы") : filter.topic;
    if (filter.from.isValid())
        selection += QStringLiteral(", с ") + filter.from.toString(QStringLiteral("dd.MM.yyyy"));
    if (filter.to.isValid())
        selection += QStringLiteral(", по ") + filter.to.toString(QStringLiteral("dd.MM.yyyy"));

    QString html = QStringLiteral("<html><body><h2 align=\"center\">Анализ контрольной работы</h2>"
                                  "<p>%1</p><table border=\"1\" cellpadding=\"4\" "
                                  "cellspacing=\"0\">")
                       .arg(selection.toHtmlEscaped());
    html += row(QStringLiteral("Выполняли работу"), QString::number(work.runs));
    html += row(QStringLiteral("Получили «5»"), QString::number(work.marks[0]));
    html += row(QStringLiteral("Получили «4»"), QString::number(work.marks[1]));
    html += row(QStringLiteral("Получили «3»"), QString::number(work.marks[2]));
    html += row(QStringLiteral("Получили «2»"), QString::number(work.marks[3]));
    html += row(QStringLiteral("Успеваемость, %"), fixed(work.successPercent, 1, decimalPoint));
    html += row(QStringLiteral("Качество знаний, %"), fixed(work.qualityPercent, 1, decimalPoint));
    html += row(QStringLiteral("Средний балл"), fixed(work.averageMark, 2, decimalPoint));
    html += row(QStringLiteral("Степень обученности (СОУ), %"),
                fixed(work.learningDegree, 1, decimalPoint));
    html += QStringLiteral("</table><h3>Наименее усвоенные вопросы</h3><table border=\"1\" "
                           "cellpadding=\"4\" cellspacing=\"0\"><tr><th>№</th><th>Вопрос</th>"
                           "<th>Решаемость, %</th></tr>");
    int place = 0;
    for (const QuestionRow& q : work.leastKnown)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td align=\"right\">%3</td></tr>")
                    .arg(++place)
                    .arg(log.questions[q.question].question.question.toHtmlEscaped(),
                         fixed(q.figures.facility, 1, decimalPoint));
    html += QStringLiteral("</table></body></html>");
    return html;
}

void saveWorkReportPdf(const QString& html, const QString& fileName)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(QStringLiteral("Анализ контрольной работы"));
        QTextDocument document;
        document.setHtml(html);
        document.print(&writer);
    }
    replaceFileContents(fileName, pdf.data());
}
