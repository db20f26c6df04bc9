#include "results/analysis_csv.h"

#include "common/export_target.h"
#include "common/file_names.h"
#include "common/record_file.h"

namespace
{

const QString DecimalComma = QStringLiteral(",");

QString optionalText(const std::optional<double>& value, int decimals)
{
    return value ? decimalText(*value, decimals) : QStringLiteral("—");
}

} // namespace

QString decimalText(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    text.replace(u'.', DecimalComma);
    return text;
}

QString answerCountText(const QuestionRow& row, int answer)
{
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
    rows.append(QStringList());
    rows.append({QStringLiteral("Вопрос"), QStringLiteral("Попыток"), QStringLiteral("Лёгкость, %"),
                 QStringLiteral("Дискриминация"), QStringLiteral("Ответ 1"),
                 QStringLiteral("Ответ 2"), QStringLiteral("Ответ 3"), QStringLiteral("Ответ 4"),
                 QStringLiteral("Без ответа"), QStringLiteral("Верные"),
                 QStringLiteral("Среднее время, с"), QStringLiteral("Требует доработки"),
                 QStringLiteral("Совет")});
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

CsvRows answersCsvRows(const AnswersLog& log, const RunFilter& filter)
{
    CsvRows rows;
    rows.reserve(qsizetype(log.answers.size()) + 1);
    rows.append({QStringLiteral("Дата"), QStringLiteral("Ученик"), QStringLiteral("Тема"),
                 QStringLiteral("Вопрос"), QStringLiteral("Выбрано"), QStringLiteral("Верно"),
                 QStringLiteral("Секунд")});
    const RunSelection selection(filter);
    for (const LoggedRun& run : log.runs) {
        if (!selection.accepts(run))
            continue;
        const QString date = run.finishedAt().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        const QString pupil = spreadsheetText(run.pupil);
        const QString topic = spreadsheetText(run.topic);
        for (quint32 i = run.firstAnswer; i < run.firstAnswer + run.answerCount; ++i) {
            const LoggedAnswer& a = log.answers[i];
            rows.append(
                {date, pupil, topic, spreadsheetText(log.questions[a.question].question.question),
                 answerDigits(a.chosen), a.right ? QStringLiteral("1") : QStringLiteral("0"),
                 QString::number(a.seconds)});
        }
    }
    return rows;
}

qint64 exportAnalysisCsv(const QString& target, const RunFilter& filter, AttemptChoice attempt)
{
    requireExportTarget(target);
    const AnswersLog log = readAnswersLog(Files::AnswersLog);
    writeExportFile(target, csvDocument(analysisCsvRows(log, analyseLog(log, filter, attempt))));
    return log.damagedRecords;
}

qint64 exportAnswersCsv(const QString& target)
{
    requireExportTarget(target);
    const AnswersLog log = readAnswersLog(Files::AnswersLog);
    writeExportFile(target, csvDocument(answersCsvRows(log)));
    return log.damagedRecords;
}
