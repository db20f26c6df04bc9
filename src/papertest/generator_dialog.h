#pragma once

#include "common/random.h"
#include "papertest/paper_tasks.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui
{
class TFormRedaktor;
}

// "Установка параметров": how many variants of how many tasks the paper test gets, and
// whether the answer key follows them. It works on the task table of the last press of
// "Генератор".
class TFormRedaktor : public QDialog
{
    Q_OBJECT

public:
    explicit TFormRedaktor(QWidget* parent = nullptr);
    ~TFormRedaktor() override;

    // The table built by the last press of "Генератор"; the count shows in Label1.
    void setTasks(PaperTaskTable tasks);
    const PaperTaskTable& tasks() const { return tasks_; }

    // Shows the dialog modally and returns its modal result.
    int runDialog();

    bool showAnswerKey() const { return ShowAnswerKey; }

Q_SIGNALS:
    // The requested total, as a line for the end of the editor's text.
    void requestedTotalAnnounced(const QString& line);
    // More tasks were asked for than there are: the notice is due, with the reason (see
    // paperTestShortage).
    void notEnoughTasks(const QString& reason);
    // A generation's paragraphs, for the editor to show in place of its text.
    void generated(const QStringList& paragraphs);
    // The same generation's tasks, variant by variant, for the answer sheets.
    void variantsDrawn(const std::vector<std::vector<vopros>>& variants);
    // The dialog's context menu, which leaves its designed face as it is: the answer sheets
    // of the last generation's variants, as a PDF or on the printer.
    void answerSheetsRequested();
    void answerSheetsPrintRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void CheckBox1Click();
    void OKBtnClick();
    void CancelBtnClick();

    std::unique_ptr<Ui::TFormRedaktor> ui;
    PaperTaskTable tasks_;
    bool ShowAnswerKey = false;
    RandomSource random_;
};
