#include "testing/recording.h"

#include "common/convert.h"
#include "common/errors.h"
#include "common/file_names.h"
#include "common/platform.h"
#include "results/result_records.h"
#include "testing/test_run.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

std::optional<QString> markIntervalsProblem(const std::array<QString, 4>& intervals)
{
    static const char16_t* const Marks[4] = {u"5", u"4", u"3", u"2"};
    for (size_t i = 0; i < intervals.size(); ++i) {
        const IntervalText bounds = ParseInterval(intervals[i]);
        try {
            strToInt(bounds.lower);
            strToInt(bounds.upper);
        } catch (const AppError&) {
            return QStringLiteral("Интервал для оценки \"%1\" в \"%2\" задан неверно: \"%3\".\n\r"
                                  "Оценку выставить нельзя, тестирование не начато.\n\r"
                                  "Задайте интервалы в меню \"Настройка\".")
                .arg(QString::fromUtf16(Marks[i]), Files::Settings, intervals[i]);
        }
    }
    return std::nullopt;
}

std::optional<QString> resultFileProblem(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString window =
        fileName == Files::Journal ? QStringLiteral("Журнал") : QStringLiteral("Статистика");
    if (!info.exists())
        return QStringLiteral("Нет файла \"%1\": результат тестирования некуда записать.\n\r"
                              "Тестирование не начато. Файл создаётся кнопкой \"Очистить\" "
                              "в окне \"%2\".")
            .arg(fileName, window);
    // A planted link or anything but a regular file is never written through.
    if (info.isSymLink() || !info.isFile())
        return QStringLiteral("\"%1\" в папке данных — не обычный файл (ссылка, папка, канал или "
                              "устройство): результат тестирования нельзя записать.\n\r"
                              "Тестирование не начато.")
            .arg(fileName);
    // Appends take a lock file beside the file, which a folder without writing refuses.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable())
        return QStringLiteral("Папка данных \"%1\" не разрешает запись: результат "
                              "тестирования нельзя записать.\n\rТестирование не начато.")
            .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (!info.isFile() || !info.isWritable())
        return QStringLiteral("Файл \"%1\" защищён от записи: результат тестирования нельзя "
                              "записать.\n\rТестирование не начато.")
            .arg(fileName);
    // An existing record file is opened for reading and writing, also to append to it.
    if (!info.isReadable())
        return QStringLiteral("Файл \"%1\" закрыт для чтения: результат тестирования нельзя "
                              "записать.\n\rТестирование не начато.")
            .arg(fileName);
    return std::nullopt;
}

void requireRecordableTestRun(const TestRunState& run)
{
    if (auto problem = markIntervalsProblem(run.markIntervals()))
        throw AppError(*problem);
    for (const QString& file : {Files::Journal, Files::Statistics})
        if (auto problem = resultFileProblem(file))
            throw AppError(*problem);
    // A run whose result would wait for a lock nobody gives back is not started; results
    // an earlier finish could not append go in now.
    for (const auto& [file, size] :
         {std::pair{Files::Journal, ocenka::Size}, std::pair{Files::Statistics, statistika::Size}})
        if (!appendPendingRecords(file, size))
            throw AppError(QStringLiteral("%1\n\rРезультат тестирования нельзя записать, "
                                          "тестирование не начато.")
                               .arg(lockRefusal(file)));
}

bool claimFinish(TestRunState& run)
{
    if (run.Finished)
        return false;
    run.Finished = true;
    run.stopTiming();
    return true;
}

QStringList recordFinishedTestRun(TestRunState& run)
{
    QStringList failures;
    try {
        appendStatistics(run);
    } catch (const AppError& e) {
        failures.append(QStringLiteral("Статистика теста не записана в файл \"%1\":\n\r%2")
                            .arg(Files::Statistics, e.text()));
    }
    try {
        appendJournal(run);
    } catch (const AppError& e) {
        failures.append(QStringLiteral("Оценка \"%1\" не записана в журнал, файл \"%2\":\n\r%3")
                            .arg(run.Mark, Files::Journal, e.text()));
    }
    // The log is ours and comes last: the journal and the statistics never wait for it.
    try {
        appendAnswersLog(answersLogRecord(run, currentDateTime()));
    } catch (const AppError& e) {
        failures.append(QStringLiteral("Ответы теста не записаны в файл \"%1\":\n\r%2")
                            .arg(Files::AnswersLog, e.text()));
    }
    return failures;
}
