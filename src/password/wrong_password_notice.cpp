/*
 * Builds the wrong-password notice: the form gets the menu-bar colour, its two lines are added
 * inside guarded, and OK only hides the notice so that it can be shown again.
 */
#include "password/wrong_password_notice.h"
#include "ui_wrong_password_notice.h"

#include "common/handler.h"

TOKRightDlg1::TOKRightDlg1(QWidget* parent)
    : NoticeDialog(parent), ui(std::make_unique<Ui::TOKRightDlg1>())
{
    ui->setupUi(this);
    finishNotice(ui->Memo1, ui->OKBtn, Colors::MenuBar);
    guarded([this] { FormCreate(); });
}

TOKRightDlg1::~TOKRightDlg1() = default;

void TOKRightDlg1::FormCreate()
{
    ui->Memo1->appendPlainText(QStringLiteral("           Забыли пароль?"));
    ui->Memo1->appendPlainText(QStringLiteral("           Повторите заново."));
}

void TOKRightDlg1::OKBtnClick()
{
    hide();
}
