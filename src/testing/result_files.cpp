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
