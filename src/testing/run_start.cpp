/*
 * Prepares a test run at the computer up to the draw. The bank count is always stored into the
 * active topic; only when settings exist and the bank is not empty do the stored count, the mark
 * intervals and the topic become the run's settings. The bank is then read and checked, and the
 * outcome stays NoData or becomes Refused with its text or Ready.
 */
#include "testing/run_start.h"

#include "common/convert.h"
#include "common/file_names.h"
#include "content/active_topic.h"
#include "content/bank_files.h"
#include "settings/settings_records.h"
#include "testing/recording.h"

TestStart prepareTestStart(ActiveTopic& active)
{
    TestStart start;
    // The count is stored even when the start returns with NoData.
    active.BankQuestionCount = qint32(countBankQuestions(Files::Bank));
    if (countSettingsRecords() == 0 || active.BankQuestionCount == 0)
        return start;

    const nastroika settings = readSettingsRecord();
    start.settings.questionsPerTest = strToInt(settings.questionCount);
    start.settings.markIntervals = {settings.range5, settings.range4, settings.range3,
                                    settings.range2};
    start.settings.topic = active.name();
    start.settings.way = RunWay::Computer;
    // A run whose mark or result could not be written down is not started.
    requireRecordableTestRun(start.settings.markIntervals);

    start.bank = readTestBank();
    if (const auto refusal = testStartRefusal(start.settings.questionsPerTest, start.bank)) {
        start.outcome = TestStart::Outcome::Refused;
        start.refusal = *refusal;
        return start;
    }
    start.outcome = TestStart::Outcome::Ready;
    return start;
}
