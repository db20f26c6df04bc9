/*
 * Supplies a class with the wall clock and with the settings it starts from, refusing with an
 * AppError when there are no settings records or bank questions, when a result could not be
 * recorded, or when the bank cannot supply the question count.
 */
#include "classroom/class_run.h"

#include "common/convert.h"
#include "common/errors.h"
#include "common/file_names.h"
#include "content/bank_files.h"
#include "settings/settings_records.h"
#include "testing/recording.h"

#include <QDateTime>

qint64 SystemClassClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

ClassSettings readClassSettings()
{
    if (countSettingsRecords() == 0 || countBankQuestions(Files::Bank) == 0)
        throw AppError(QStringLiteral("Возможно у вас нет вопросов для тестирования. "
                                      "Или нет данных для контроля."));
    const nastroika record = readSettingsRecord();
    ClassSettings settings;
    settings.questionsPerTest = strToInt(record.questionCount);
    settings.markIntervals = {record.range5, record.range4, record.range3, record.range2};
    const vremya limit = readTimeLimitRecord();
    // A limit switched off or a negative one both give 0, no countdown; with limitOn and -5
    // minutes, limitMinutes is 0, so showClock stays false.
    settings.limitMinutes = limit.limitOn ? std::max(limit.minutes, 0) : 0;
    settings.showClock = settings.limitMinutes > 0 && limit.showClock;
    try {
        settings.topicName = readActiveTopicName();
    } catch (const AppError&) {
        // The runs are still recorded; the answers log only lacks the topic's name.
    }

    // Runs after the settings are filled in, since both checks use the intervals and question
    // count just read.
    requireRecordableTestRun(settings.markIntervals);
    if (const auto refusal = testStartRefusal(settings.questionsPerTest, readTestBank()))
        throw AppError(*refusal);
    return settings;
}
