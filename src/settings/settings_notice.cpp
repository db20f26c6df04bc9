/*
 * Builds the fixed notice of refused settings. The designed form is set up and handed to
 * NoticeDialog, and then six lines are appended to its memo.
 */
#include "settings/settings_notice.h"
#include "ui_settings_notice.h"

#include "common/handler.h"

TOKRightDlg12::TOKRightDlg12(QWidget* parent)
    : NoticeDialog(parent), ui(std::make_unique<Ui::TOKRightDlg12>())
{
    ui->setupUi(this);
    finishNotice(ui->Memo1, ui->OKBtn);
    // The lines are written once, at construction, so every showing of the notice repeats the same
    // text.
    guarded([this] { FormCreate(); });
}

TOKRightDlg12::~TOKRightDlg12() = default;

void TOKRightDlg12::FormCreate()
{
    ui->Memo1->appendPlainText(QStringLiteral("Вы неверно заполнили или количество"));
    ui->Memo1->appendPlainText(QStringLiteral("вопросов в тесте превышает их"));
    ui->Memo1->appendPlainText(QStringLiteral("общее количество."));
    ui->Memo1->appendPlainText(QStringLiteral("Возможно, интервалы пересекаются."));
    ui->Memo1->appendPlainText(QStringLiteral("Вернитесь назад и заполните снова."));
    ui->Memo1->appendPlainText(
        QStringLiteral("Количество вопросов в тесте должно быть не больше 30."));
}
