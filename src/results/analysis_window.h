#pragma once

#include "results/item_analysis.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QPoint;
struct WorkReport;

namespace Ui
{
class AnalysisWindow;
}

// "Анализ вопросов": how each question of the answers log worked for the selected runs
// (topic, dates, which attempt of a pupil counts), with the selection's summary on top.
// Each question gets its advice in words; the table opens worst first and sorts by any
// column; questions to look at are coloured; a double click shows the whole question. The
// log is read when the window opens and after its clearing.
class TFormAnalysis : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAnalysis(QWidget* parent = nullptr);
    ~TFormAnalysis() override;

    // Reads "otvety.dat" and shows the analysis of the current selection.
    void loadLog();
    // Reads the log and shows the window modally.
    void openAnalysis();
    // The pupils of the class the report is for: with them, the report gives "по списку"
    // and names who did not write. Nothing when no class list is known.
    void setClassRoster(const std::optional<QStringList>& roster);

    const QuestionAnalysis& analysis() const { return analysis_; }
    RunFilter filter() const;
    AttemptChoice attempt() const;

Q_SIGNALS:
    // "Очистить": the log is emptied only behind the statistics' password.
    void clearRequested();
    // The analysis shown changed (another selection or a new reading of the log).
    void analysisShown(const QuestionAnalysis& analysis);

private:
    void showAnalysis();
    void fillTopics();
    void TableDoubleClick(int row);
    void TableContextMenu(const QPoint& at);
    void SaveCsvClick();
    void PrintReportClick();
    void PdfReportClick();
    // Asks for the report's heading and remembers it; nothing when the teacher cancels.
    std::optional<WorkReport> askReport();
    quint32 questionAt(int row) const;

    std::unique_ptr<Ui::AnalysisWindow> ui;
    QAction* saveCsvAction_;
    AnswersLog log_;
    QuestionAnalysis analysis_;
    std::optional<QStringList> roster_;
    bool filling_ = false;
};
