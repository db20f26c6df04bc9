/*
 * Builds the CSV tables of the answers log: a per-question analysis table and a table with one row
 * per logged answer, and writes them to files. analysisCsvRows and answersCsvRows build rows in
 * memory from a log that has already been read. exportAnalysisCsv reads and analyses the log, then
 * writes the whole document at once. exportAnswersCsv instead passes each logged run through
 * forEachLoggedRun into a CsvFile and commits it at the end. Both answer tables share
 * answersHeading and addAnswerRows, so their columns match.
 */
#include "results/analysis_csv.h"

#include "common/export_target.h"
#include "common/file_names.h"
#include "common/record_file.h"

namespace
{

// The analysis table always uses a comma, whatever the locale; the window uses the locale's
// decimal point instead.
const QString DecimalComma = QStringLiteral(",");

QString optionalText(const std::optional<double>& value, int decimals)
{
    // An absent figure becomes a dash, so the row keeps its cell and the columns stay aligned.
    return value ? decimalText(*value, decimals) : QStringLiteral("—");
}

} // namespace

QString decimalText(double value, int decimals)
{
    // Fixed notation, then the point is swapped: 9.46 with 1 decimal gives "9.5", then "9,5".
    QString text = QString::number(value, 'f', decimals);
    text.replace(u'.', DecimalComma);
    return text;
}

QString answerCountText(const QuestionRow& row, int answer)
{
    // answer runs from 1 to 4, while chosen is indexed from 0 and correct holds bit answer−1.
    // Answer 3 with mask 0b0100 and 12 choices gives "12+".
    QString text = QString::number(row.chosen[size_t(answer - 1)]);
    if (row.correct & (1u << (answer - 1)))
        text += u'+';
    return text;
}

CsvRows analysisCsvRows(const AnswersLog& log, const QuestionAnalysis& analysis)
{
    const SelectionFigures& s = analysis.selection;
    CsvRows rows;
    rows.append({QStringLiteral("Учеников"), QString::number(s.runs)});
    rows.append({QStringLiteral("Попыток"), QString::number(analysis.attempts)});
    rows.append({QStringLiteral("Попытка ученика"), attemptChoiceText(analysis.attempt)});
    rows.append({QStringLiteral("Средний результат, %"), decimalText(s.meanPercent, 1)});
    rows.append({QStringLiteral("Стандартное отклонение, %"), decimalText(s.sdPercent, 1)});
    rows.append({QStringLiteral("Надёжность (KR-20)"), reliabilityText(s, DecimalComma)});
    rows.append({QStringLiteral("Стандартная ошибка, %"), optionalText(s.semPercent, 1)});
    // An empty row separates the two-cell summary from the question table below it.
    rows.append(QStringList());
    rows.append({QStringLiteral("Вопрос"), QStringLiteral("Попыток"), QStringLiteral("Лёгкость, %"),
                 QStringLiteral("Дискриминация"), QStringLiteral("Ответ 1"),
                 QStringLiteral("Ответ 2"), QStringLiteral("Ответ 3"), QStringLiteral("Ответ 4"),
                 QStringLiteral("Без ответа"), QStringLiteral("Верные"),
                 QStringLiteral("Среднее время, с"), QStringLiteral("Требует доработки"),
                 QStringLiteral("Совет")});
    // One row per question, in the analysis order. Answer counts carry no "+" here, because the
    // correct answers get their own "Верные" column as digits.
    for (const QuestionRow& row : analysis.rows) {
        QStringList line = {spreadsheetText(log.questions[row.question].question.question),
                            QString::number(row.figures.runs), decimalText(row.figures.facility, 1),
                            optionalText(row.figures.discrimination, 1)};
        for (int j = 1; j <= 4; ++j)
            line.append(QString::number(row.chosen[size_t(j - 1)]));
        line.append(QString::number(row.none));
        line.append(answerDigits(row.correct));
        line.append(decimalText(row.meanSeconds, 1));
        line.append(revisionText(row.revision));
        line.append(adviceText(row.advice));
        rows.append(line);
    }
    return rows;
}

namespace
{

QStringList answersHeading()
{
    return {QStringLiteral("Дата"),   QStringLiteral("Ученик"),  QStringLiteral("Тема"),
            QStringLiteral("Вопрос"), QStringLiteral("Выбрано"), QStringLiteral("Верно"),
            QStringLiteral("Секунд")};
}

// The rows of one run's answers, given one by one to `add`.
template <typename Add>
void addAnswerRows(const LoggedRun& run, const LoggedAnswer* answers,
                   const std::vector<LoggedQuestion>& questions, Add add)
{
    const QString date = run.finishedAt().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    const QString pupil = spreadsheetText(run.pupil);
    const QString topic = spreadsheetText(run.topic);
    // answers points at the run's first answer, and the run's answerCount answers follow it one
    // after another.
    for (quint32 i = 0; i < run.answerCount; ++i) {
        const LoggedAnswer& a = answers[i];
        add(QStringList{date, pupil, topic,
                        spreadsheetText(questions[a.question].question.question),
                        answerDigits(a.chosen), a.right ? QStringLiteral("1") : QStringLiteral("0"),
                        QString::number(a.seconds)});
    }
}

} // namespace

CsvRows answersCsvRows(const AnswersLog& log, const RunFilter& filter)
{
    CsvRows rows;
    // One row per logged answer plus the heading; this is an upper bound when the filter rejects
    // runs.
    rows.reserve(qsizetype(log.answers.size()) + 1);
    rows.append(answersHeading());
    const RunSelection selection(filter);
    for (const LoggedRun& run : log.runs)
        if (selection.accepts(run))
            addAnswerRows(run, log.answers.data() + run.firstAnswer, log.questions,
                          [&](QStringList row) { rows.append(std::move(row)); });
    return rows;
}

LogExport exportAnalysisCsv(const QString& target, const RunFilter& filter, AttemptChoice attempt)
{
    requireExportTarget(target);
    const AnswersLog log = readAnswersLog(Files::AnswersLog);
    const QuestionAnalysis analysis = analyseLog(log, filter, attempt);
    writeExportFile(target, csvDocument(analysisCsvRows(log, analysis)));
    // The count returned is the number of question rows, paired with the log's damaged-record
    // count.
    return {qint64(analysis.rows.size()), log.damagedRecords};
}

LogExport exportAnswersCsv(const QString& target, const RunFilter& filter)
{
    CsvFile csv(target);
    csv.append(answersHeading());
    const RunSelection selection(filter);
    // Each callback gets only its run's answers, so they are indexed from 0 here and not from
    // run.firstAnswer.
    const qint64 damaged = forEachLoggedRun(
        Files::AnswersLog, [&](const LoggedRun& run, const std::vector<LoggedAnswer>& answers,
                               const std::vector<LoggedQuestion>& questions) {
            if (selection.accepts(run))
                addAnswerRows(run, answers.data(), questions,
                              [&](const QStringList& row) { csv.append(row); });
        });
    csv.commit();
    // The heading is subtracted, so the count is answer rows only.
    return {csv.rows() - 1, damaged};
}
