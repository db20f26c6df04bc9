#pragma once

#include "pupils/class_lists.h"
#include "results/mark_sheet.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class MarkSheetWindow;
}

// "Ведомость": the marks of a class's pupils (rows) in the works the class wrote (columns),
// "н" for a pupil who did not write, and each pupil's average. A click on a mark shows the
// answers of that run. Names of the works' runs that are in no list are listed below, and
// one can be assigned to a pupil: it is kept in the class list, the journal stays as it is.
class TFormVedomost : public QDialog
{
    Q_OBJECT

public:
    explicit TFormVedomost(QWidget* parent = nullptr);
    ~TFormVedomost() override;

    // Reads the lists and the class's runs and shows the window modally; an empty name opens
    // the current class, or the first. Lists or runs that cannot be read, or no class at
    // all, are reported, and the window is not shown.
    void openMarkSheet(const QString& className);
    // Reads the runs again for the choices on screen.
    void load();

    const MarkSheet& sheet() const { return sheet_; }
    MarkSheetQuery query() const;

Q_SIGNALS:
    // A name was assigned to a pupil: the lists changed.
    void classListsChanged();

private:
    void showSheet();
    void showAnswers(int row, int column);
    void AssignBtnClick();
    void SaveCsvClick();
    void PrintClick();
    void PdfClick();

    std::unique_ptr<Ui::MarkSheetWindow> ui;
    ClassLists lists_;
    std::vector<SheetRun> runs_;
    MarkSheet sheet_;
    bool filling_ = false;
};
