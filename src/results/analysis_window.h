#pragma once

#include "results/item_analysis.h"

#include <QDialog>

#include <memory>

class QAction;
class QPoint;

namespace Ui
{
class AnalysisWindow;
}

// "Анализ вопросов": how each question of the answers log worked for the selected runs
// (topic, dates), with the selection's summary on top. The table sorts by any column;
// questions that likely need rewriting are coloured; a double click shows the whole
// question. The log is read when the window opens and after its clearing.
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

    const QuestionAnalysis& analysis() const { return analysis_; }
    RunFilter filter() const;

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
    quint32 questionAt(int row) const;

    std::unique_ptr<Ui::AnalysisWindow> ui;
    QAction* saveCsvAction_;
    AnswersLog log_;
    QuestionAnalysis analysis_;
    bool filling_ = false;
};
