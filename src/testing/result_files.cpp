#include "testing/test_run.h"

#include "common/platform.h"
#include "common/short_text.h"

std::vector<statistika> statisticsEntries(const TestRunState& run, const QString& date)
{
    std::vector<statistika> entries;
    const qint32 asked = std::min<qint32>(run.QuestionIndex - 1, qint32(run.DrawnQuestions.size()));
    qint32 w = 1;
    for (qint32 k = 1; k <= asked; ++k) {
        const QString& text = run.bankQuestion(run.drawnQuestion(k)).question;
        statistika entry;
        entry.active = 1;
        entry.questionText = text;
        entry.outcome = QStringLiteral("y");
        // The wrong list holds the wrongly answered questions in asking order: each of its
        // entries is used up by the first asked question from here on with the same text.
        if (w <= run.WrongCount &&
            run.bankQuestion(run.WrongList[size_t(w - 1)].questionNo).question == text) {
            entry.outcome = QStringLiteral("n");
            ++w;
        }
        entry.date = shortText(date, statistika::DateCapacity);
        entries.push_back(entry);
    }
    return entries;
}

void appendStatistics(const TestRunState& run)
{
    appendStatisticsEntries(statisticsEntries(run, currentShortDate()));
}

void appendJournal(TestRunState& run)
{
    run.JournalEntry.mark = shortText(run.Mark, ocenka::MarkCapacity);
    appendJournalEntry(run.JournalEntry);
}

RunRecord answersLogRecord(const TestRunState& run, const QDateTime& finishedAt)
{
    RunRecord record;
    record.finishedAt = finishedAt;
    record.pupil = run.JournalEntry.pupilName;
    record.topic = run.TopicName;
    record.mark = run.Mark;
    for (size_t k = 0; k < run.DrawnRecords.size(); ++k) {
        AnsweredQuestion a;
        a.question = run.DrawnRecords[k];
        if (k < run.Answers.size()) {
            const QuestionAnswer& given = run.Answers[k];
            // The slots shown back to the answers' own numbers: answer j sat in slot perm[j - 1].
            const std::array<int, 4>& perm = run.SlotOrders.at(k);
            for (const QChar c : given.slots)
                for (int j = 1; j <= 4; ++j)
                    if (perm[size_t(j - 1)] == c.unicode() - u'0')
                        a.chosen |= AnswerSet(1u << (j - 1));
            a.right = given.right;
            a.seconds = qint32((given.milliseconds + 500) / 1000);
        }
        record.answers.push_back(a);
    }
    return record;
}
