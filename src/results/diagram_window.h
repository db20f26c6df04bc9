#pragma once

#include "results/item_analysis.h"
#include "results/journal.h"
#include "results/statistics.h"

#include <QDialog>

#include <memory>
#include <vector>

class DiagramCharts;
enum class DiagramChart;

namespace Ui
{
class DiagramWindow;
}

// The charts of the last computation of the statistics window, one per tab: the journal's
// marks, the share of right answers per question (least known first, scrolled when there
// are many) and the item analysis. Each can be saved as a PNG picture drawn for paper. The
// charts come from the charts module, loaded when the window is made; without it the places
// of the charts stay empty.
class TFormDiagram : public QDialog
{
    Q_OBJECT

public:
    explicit TFormDiagram(QWidget* parent = nullptr);
    ~TFormDiagram() override;

    void showQuestionResults(const std::vector<QuestionResult>& results);
    void showJournalSummary(const JournalSummary& journal);
    // The third chart: the item analysis last shown in "Анализ вопросов".
    void showQuestionAnalysis(const QuestionAnalysis& analysis);
    // The resolution of a saved picture: a printer's, so that it is sharp on paper.
    static constexpr int PictureDotsPerInch = 300;
    // Shows the window modally, over the statistics window it is opened from.
    void openDiagram();

private:
    void SaveMarksBtnClick();
    void SaveSharesBtnClick();
    void SaveItemsBtnClick();
    void savePicture(DiagramChart which, QWidget* place, const QString& suggested);

    std::unique_ptr<Ui::DiagramWindow> ui;
    std::unique_ptr<DiagramCharts> charts_;
};
