#pragma once

#include "results/journal.h"
#include "results/statistics.h"

#include <QDialog>

#include <memory>
#include <vector>

namespace Ui
{
class StatisticsWindow;
}

// The question statistics window: per question the share of pupils who answered it right,
// and a summary of the grade journal. Nothing is computed until "Статистика" is pressed;
// the results of the last computation stay for "Упорядочить" until the next one.
class TForm5 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    void FormCreate();
    // Resets the list and the figures of the last opening and shows the window modally.
    void openStatistics();
    // The statistics file was emptied: the list and its headings go, the mark counts stay
    // until the next computation.
    void clearStatisticsView();

    // The results of the last computation, in their present order.
    const std::vector<QuestionResult>& questionResults() const { return QuestionResults; }

Q_SIGNALS:
    void clearRequested();
    void diagramRequested();
    // "Анализ вопросов…": the item analysis of the answers log, behind the password.
    void analysisRequested();
    // A computation read the statistics file and, next, the journal.
    void questionResultsComputed(const std::vector<QuestionResult>& results);
    void journalSummarized(const JournalSummary& journal);

private:
    void Panel1Click();
    void Panel2Click();
    void Panel3Click();
    void Panel4Click();
    void showList();

    std::unique_ptr<Ui::StatisticsWindow> ui;
    std::vector<QuestionResult> QuestionResults;
};
