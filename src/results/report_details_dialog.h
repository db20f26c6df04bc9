#pragma once

#include "results/report_details.h"

#include <QDialog>

#include <memory>

namespace Ui
{
class ReportDetailsDialog;
}

// The heading of "Анализ контрольной работы": class, subject, teacher, the date and the
// name of the work, asked before the report is printed or saved.
class TOkReportDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TOkReportDlg(QWidget* parent = nullptr);
    ~TOkReportDlg() override;

    // The details the dialog opens with, and the details as the teacher left them.
    void offer(const WorkDetails& details);
    WorkDetails details() const;

private:
    std::unique_ptr<Ui::ReportDetailsDialog> ui;
};
