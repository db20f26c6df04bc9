/*
 * A dialog that shows the remembered report details for editing and hands them back: offer fills
 * the fields before the dialog runs, and details reads them once it closes.
 */
#include "results/report_details_dialog.h"
#include "ui_report_details_dialog.h"

#include "common/widgets.h"

TOkReportDlg::TOkReportDlg(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ReportDetailsDialog>())
{
    ui->setupUi(this);
    designDialog(this, QStringLiteral("OkReportDlg"), QStringLiteral("Анализ контрольной работы"),
                 460, 236);
    connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TOkReportDlg::~TOkReportDlg() = default;

void TOkReportDlg::offer(const WorkDetails& details)
{
    ui->ClassEdit->setText(details.className);
    ui->SubjectEdit->setText(details.subject);
    ui->TeacherEdit->setText(details.teacher);
    // A date never saved opens as today, so the field never starts blank.
    ui->DateEdit->setDate(details.date.isValid() ? details.date : QDate::currentDate());
    ui->TitleEdit->setText(details.title);
    ui->ClassEdit->setFocus();
}

WorkDetails TOkReportDlg::details() const
{
    WorkDetails d;
    // Trimmed here as well as on saving, so compared details match what would be stored.
    d.className = ui->ClassEdit->text().trimmed();
    d.subject = ui->SubjectEdit->text().trimmed();
    d.teacher = ui->TeacherEdit->text().trimmed();
    d.date = ui->DateEdit->date();
    d.title = ui->TitleEdit->text().trimmed();
    return d;
}
