/*
 * Builds the printed test-analysis report in three stages. makeWorkReport gathers, from an
 * AnswersLog and its QuestionAnalysis, the pupils with their marks, the absent pupils and the
 * summary figures. workReportHtml turns that WorkReport into an HTML page. paintWorkReport lays
 * the HTML out page by page on a paged device, which workReportPdf uses to produce a PDF.
 * offeredWorkDetails chooses the details the dialog proposes, and exportWorkReportPdf chains all
 * of these for one selection of the answers log.
 */
#include "results/work_report.h"

#include "common/export_target.h"
#include "common/file_names.h"
#include "common/pupil_name.h"
#include "results/chart_data.h"
#include "results/percent.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCollator>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTextDocument>

#include <algorithm>

namespace
{

// A question's start in the report: a line of its table.
constexpr int QuestionLength = 44;
// The count passed to summarizeWork for the least known questions.
constexpr size_t LeastKnownCount = 5;
// The page: small print and narrow margins, so that a class of thirty and its questions
// take one sheet.
constexpr qreal ReportPointSize = 8.5;
// Applied on all four sides by paintWorkReport, because the PDF writer's page layout has no
// margins of its own.
constexpr qreal MarginMm = 12;

QString fixed(double value, int decimals, const QString& decimalPoint)
{
    QString text = QString::number(value, 'f', decimals);
    text.replace(u'.', decimalPoint);
    return text;
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The text goes in as given, so callers escape any typed or stored text before passing it.
QString cell(const QString& text, const char* align = "left")
{
    return QStringLiteral("<td align=\"%1\">%2</td>").arg(QLatin1StringView(align), text);
}

QString dayText(const QDate& date)
{
    // An invalid date gives an empty text, which detailField then shows as a blank line to be
    // filled in by hand.
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QDate dayOf(const LoggedRun& run)
{
    return run.finishedAt().date();
}

QString detailField(const QString& name, const QString& value)
{
    // A value that is empty or only blanks becomes an underline; any other value is escaped and
    // shown in bold.
    const QString shown = value.trimmed().isEmpty()
                              ? QStringLiteral("________________")
                              : QStringLiteral("<b>%1</b>").arg(escaped(value));
    return name + QStringLiteral(": ") + shown;
}

QString attemptSentence(AttemptChoice attempt)
{
    // First falls through to the text after the switch, which also serves any value outside the
    // three listed.
    switch (attempt) {
    case AttemptChoice::First:
        break;
    case AttemptChoice::Last:
        return QStringLiteral("у писавших несколько раз учтена последняя попытка");
    case AttemptChoice::Best:
        return QStringLiteral("у писавших несколько раз учтена лучшая попытка");
    }
    return QStringLiteral("у писавших несколько раз учтена первая попытка");
}

// The advice as the administration reads it: what is wrong with the question, not which
// distractors to rewrite.
QString reportAdvice(Advice advice)
{
    // Advice is taken by value, so zeroing unchosen changes only what adviceText sees for the
    // report.
    advice.unchosen = 0;
    return adviceText(advice);
}

QString questionsTable(const AnswersLog& log, const std::vector<QuestionRow>& rows,
                       const QString& decimalPoint)
{
    QString html = QStringLiteral(
        "<table border=\"1\" cellpadding=\"1\" cellspacing=\"0\" width=\"100%\"><tr>"
        "<th width=\"4%\">№</th><th width=\"40%\">Вопрос</th><th width=\"7%\">Верно, %</th>"
        "<th width=\"49%\">Совет</th></tr>");
    // Rows are numbered 1, 2, … in the order given, not by the question's index in the log.
    int place = 0;
    for (const QuestionRow& q : rows)
        html += QStringLiteral("<tr>") + cell(QString::number(++place), "right") +
                cell(escaped(
                    questionStart(log.questions[q.question].question.question, QuestionLength))) +
                cell(fixed(q.figures.facility, 1, decimalPoint), "right") +
                cell(escaped(reportAdvice(q.advice))) + QStringLiteral("</tr>");
    return html + QStringLiteral("</table>");
}

// A heading after a table: the table's end takes no room of its own on the page.
QString heading(const QString& text)
{
    return QStringLiteral("<p style=\"font-size:4pt\">&nbsp;</p><h4>") + text +
           QStringLiteral("</h4>");
}

QString pupilsTable(const std::vector<PupilMark>& pupils)
{
    // Two halves side by side, each a table of its own so that both take half the width: a
    // class of thirty takes fifteen lines.
    const size_t half = (pupils.size() + 1) / 2;
    const auto halfTable = [&](size_t from, size_t to) {
        QString html = QStringLiteral(
            "<table border=\"1\" cellpadding=\"1\" cellspacing=\"0\" width=\"100%\"><tr>"
            "<th width=\"8%\">№</th><th width=\"62%\">Ученик</th><th width=\"14%\">Оценка</th>"
            "<th width=\"16%\">Верно, %</th></tr>");
        for (size_t i = from; i < to; ++i) {
            const PupilMark& p = pupils[i];
            // The number is the pupil's place in the whole list, so the right half goes on
            // counting from where the left half stopped.
            html += QStringLiteral("<tr>") + cell(QString::number(i + 1), "right") +
                    cell(escaped(p.pupil)) + cell(escaped(p.mark), "center") +
                    cell(QString::number(qRound(p.percentRight)), "right") +
                    QStringLiteral("</tr>");
        }
        return html + QStringLiteral("</table>");
    };
    return QStringLiteral("<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
                          "<td width=\"49%\" valign=\"top\">") +
           halfTable(0, half) +
           QStringLiteral("</td><td width=\"2%\"></td><td width=\"49%\" valign=\"top\">") +
           (pupils.size() > half ? halfTable(half, pupils.size()) : QString()) +
           QStringLiteral("</td></tr></table>");
}

} // namespace

WorkReport makeWorkReport(const AnswersLog& log, const QuestionAnalysis& analysis,
                          const WorkDetails& details, const std::optional<QStringList>& roster)
{
    WorkReport report;
    report.details = details;
    report.topic = analysis.filter.topic;
    // A selection of every topic whose pupils all wrote one is that topic's work.
    if (report.topic.isEmpty() && !analysis.counted.empty()) {
        const QString& first = log.runs[analysis.counted.front()].topic;
        if (std::all_of(analysis.counted.begin(), analysis.counted.end(),
                        [&](quint32 r) { return log.runs[r].topic == first; }))
            report.topic = first;
    }
    // A blank typed title takes the topic. When the topic is also empty the title becomes empty,
    // and workReportHtml prints "все темы".
    if (report.details.title.trimmed().isEmpty())
        report.details.title = report.topic;
    report.attempt = analysis.attempt;
    report.attempts = analysis.attempts;
    report.summary = summarizeWork(analysis, LeastKnownCount);

    QSet<QString> wrote;
    QDate lastDay;
    // Starting at the smallest value makes the first counted run always set lastDay; with no runs
    // counted lastDay stays invalid, and the date field is left blank.
    qint64 lastMs = std::numeric_limits<qint64>::min();
    for (const quint32 r : analysis.counted) {
        const LoggedRun& run = log.runs[r];
        PupilMark p;
        p.pupil = run.pupil.trimmed();
        p.mark = run.mark;
        // A run with no answers counts as 0 percent instead of dividing by zero.
        p.percentRight =
            run.answerCount ? 100.0 * double(rightAnswers(log, run)) / run.answerCount : 0.0;
        report.pupils.push_back(p);
        // The untrimmed name goes through pupilKey, as the roster's names do below, so both sides
        // are matched by the same key.
        wrote.insert(pupilKey(run.pupil));
        if (run.finishedMs > lastMs) {
            lastMs = run.finishedMs;
            lastDay = dayOf(run);
        }
    }
    // Russian collation without regard to case; stable_sort keeps the order of analysis.counted
    // for names that compare equal.
    QCollator alphabet(QLocale(QLocale::Russian, QLocale::Russia));
    alphabet.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(report.pupils.begin(), report.pupils.end(),
                     [&](const PupilMark& a, const PupilMark& b) {
                         return alphabet.compare(a.pupil, b.pupil) < 0;
                     });
    // A date the teacher typed is kept; only a missing one takes the day of the last counted run.
    if (!report.details.date.isValid())
        report.details.date = lastDay;

    // Without a roster, listed stays empty, and workReportHtml then leaves out both "По списку"
    // and "Не писали". Absent names keep the roster's order.
    if (roster) {
        report.listed = roster->size();
        for (const QString& name : *roster)
            if (!wrote.contains(pupilKey(name)))
                report.absent.append(name.trimmed());
    }
    return report;
}

WorkDetails offeredWorkDetails(const WorkDetails& remembered, const AnswersLog& log,
                               const QuestionAnalysis& analysis)
{
    WorkDetails offered = remembered;
    // The remembered title is never offered, so an empty title later falls back to the topic in
    // makeWorkReport.
    offered.title.clear();
    // With nothing counted there are no days to check, and the remembered date is offered as it
    // is.
    if (analysis.counted.empty())
        return offered;
    QDate first, last;
    for (const quint32 r : analysis.counted) {
        const QDate day = dayOf(log.runs[r]);
        if (!first.isValid() || day < first)
            first = day;
        if (!last.isValid() || day > last)
            last = day;
    }
    // Example: runs on 10.03 and 12.03; a remembered 11.03 is kept, while a remembered 01.02 or no
    // date at all gives 12.03.
    if (!remembered.date.isValid() || remembered.date < first || remembered.date > last)
        offered.date = last;
    return offered;
}

QString workReportHtml(const AnswersLog& log, const WorkReport& report, const QString& decimalPoint)
{
    const WorkDetails& d = report.details;
    const WorkSummary& w = report.summary;
    QString html =
        QStringLiteral("<html><body><h3 align=\"center\">Анализ контрольной "
                       "работы</h3><table width=\"100%\" cellpadding=\"1\" cellspacing=\"0\"><tr>");
    html += cell(detailField(QStringLiteral("Класс"), d.className)) +
            cell(detailField(QStringLiteral("Предмет"), d.subject)) +
            cell(detailField(QStringLiteral("Учитель"), d.teacher));
    html += QStringLiteral("</tr><tr><td colspan=\"2\">") +
            detailField(QStringLiteral("Работа"),
                        d.title.isEmpty() ? QStringLiteral("все темы") : d.title) +
            QStringLiteral("</td>") +
            cell(detailField(QStringLiteral("Дата проведения"), dayText(d.date))) +
            QStringLiteral("</tr></table><p>");
    if (report.listed)
        html += QStringLiteral("По списку: <b>%1</b>. ").arg(*report.listed);
    html += QStringLiteral("Писали: <b>%1</b>. ").arg(report.pupils.size());
    if (report.listed && !report.absent.isEmpty())
        html += QStringLiteral("Не писали: ") + escaped(report.absent.join(QStringLiteral(", "))) +
                QStringLiteral(". ");
    // The first arg fills %1 with the number of attempts, and the second fills %2 with the
    // sentence.
    html += QStringLiteral("Попыток: %1 (%2).</p>")
                .arg(report.attempts)
                .arg(attemptSentence(report.attempt));

    html +=
        QStringLiteral("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"100%\"><tr>"
                       "<th>«5»</th><th>«4»</th><th>«3»</th><th>«2»</th><th>Успеваемость, %</th>"
                       "<th>Качество знаний, %</th><th>Средний балл</th><th>СОУ, %</th></tr><tr>");
    // One cell for each element of w.marks, under the headers «5» to «2», so the columns line up
    // only with four counts in that order.
    for (const qint64 count : w.marks)
        html += cell(QString::number(count), "center");
    html += cell(fixed(w.successPercent, 1, decimalPoint), "center") +
            cell(fixed(w.qualityPercent, 1, decimalPoint), "center") +
            cell(fixed(w.averageMark, 2, decimalPoint), "center") +
            cell(fixed(w.learningDegree, 1, decimalPoint), "center") +
            QStringLiteral("</tr></table>");

    // Sections with nothing to show are left out together with their headings.
    if (!report.pupils.empty())
        html += heading(QStringLiteral("Результаты учеников")) + pupilsTable(report.pupils);
    if (!w.leastKnown.empty())
        html += heading(QStringLiteral("Наименее усвоенные вопросы")) +
                questionsTable(log, w.leastKnown, decimalPoint);
    if (!w.checkKey.empty())
        html += heading(QStringLiteral("Проверьте ключ")) +
                QStringLiteral("<p>Эти вопросы не "
                               "вошли в наименее "
                               "усвоенные: их ответ, вероятно, записан неверно.</p>") +
                questionsTable(log, w.checkKey, decimalPoint);
    return html + QStringLiteral("</body></html>");
}

void paintWorkReport(QPagedPaintDevice& device, const QString& html)
{
    QTextDocument document;
    QFont font = document.defaultFont();
    // A narrow face where there is one (Arial on Windows, its metric twin elsewhere): long
    // names keep to one line.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), font.family()});
    font.setPointSizeF(ReportPointSize);
    document.setDefaultFont(font);
    // Laid out for the device itself, so that the page holds what it was measured to.
    document.documentLayout()->setPaintDevice(&device);
    document.setDocumentMargin(0);
    document.setHtml(html);
    // At 600 dpi this is about 23.6 dots a millimetre, so each 12 mm margin is about 283 dots.
    const qreal dotsPerMm = device.logicalDpiX() / 25.4;
    const QRectF body = QRectF(0, 0, device.width(), device.height())
                            .adjusted(MarginMm * dotsPerMm, MarginMm * dotsPerMm,
                                      -MarginMm * dotsPerMm, -MarginMm * dotsPerMm);
    // Setting the page size splits the document into slices of the body's height, and pageCount
    // counts those slices.
    document.setPageSize(body.size());
    QPainter painter(&device);
    for (int page = 0; page < document.pageCount(); ++page) {
        // A new page only before the second and later pages, so no blank sheet comes first or
        // last.
        if (page > 0)
            device.newPage();
        const QRectF shown(0, page * body.height(), body.width(), body.height());
        painter.save();
        // Moves the slice that starts at page × body height up to the top margin; save and restore
        // keep the shifts from adding up over the pages.
        painter.translate(body.left(), body.top() - shown.top());
        document.drawContents(&painter, shown);
        painter.restore();
    }
}

QByteArray workReportPdf(const QString& html)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(600);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(QStringLiteral("Анализ контрольной работы"));
        paintWorkReport(writer, html);
    }
    return pdf.data();
}

void saveWorkReportPdf(const QString& html, const QString& fileName)
{
    writeExportFile(fileName, workReportPdf(html));
}

LogExport exportWorkReportPdf(const QString& target, const RunFilter& filter, AttemptChoice attempt,
                              const QString& className, const QString& title)
{
    requireExportTarget(target);
    const AnswersLog log = readAnswersLog(Files::AnswersLog);
    const QuestionAnalysis analysis = analyseLog(log, filter, attempt);
    // Details start from the remembered ones with the title cleared. A class name typed here
    // replaces the remembered one, and the trimmed title is set even when empty, so that
    // makeWorkReport then uses the topic.
    WorkDetails details = offeredWorkDetails(loadWorkDetails(), log, analysis);
    if (!className.trimmed().isEmpty())
        details.className = className.trimmed();
    details.title = title.trimmed();
    // No roster is passed, so the report states neither "По списку" nor any absent pupils.
    saveWorkReportPdf(
        workReportHtml(log, makeWorkReport(log, analysis, details), localeDecimalPoint()), target);
    // Returns the number of runs counted and the damaged records the log reader skipped.
    return {qint64(analysis.counted.size()), log.damagedRecords};
}
