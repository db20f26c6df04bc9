#include "testing/test_start.h"

#include "common/convert.h"
#include "common/file_names.h"
#include "content/active_topic.h"
#include "content/bank_files.h"
#include "settings/settings_records.h"
#include "testing/recording.h"

TestStart startTestRun(TestRunState& run, ActiveTopic& active)
{
    TestStart start;
    active.BankQuestionCount = qint32(countBankQuestions(Files::Bank));
    // Whatever was set in `run` stays: this start has nothing to draw from.
    if (countSettingsRecords() == 0 || active.BankQuestionCount == 0)
        return start;

    const nastroika settings = readSettingsRecord();
    run.QuestionsPerTest = strToInt(settings.questionCount);
    run.MarkInterval5 = settings.range5;
    run.MarkInterval4 = settings.range4;
    run.MarkInterval3 = settings.range3;
    run.MarkInterval2 = settings.range2;
    run.TopicName = active.name();
    // A run whose mark or result could not be written down is not started.
    requireRecordableTestRun(run);

    start.bank = readTestBank();
    if (const auto refusal = testStartRefusal(run.QuestionsPerTest, start.bank)) {
        start.outcome = TestStart::Outcome::Refused;
        start.refusal = *refusal;
        return start;
    }
    start.outcome = TestStart::Outcome::Ready;
    return start;
}
