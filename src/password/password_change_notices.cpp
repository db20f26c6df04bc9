#include "password/password_change_notices.h"
#include "ui_current_password_notice.h"
#include "ui_entries_differ_notice.h"

#include "common/modal.h"
#include "common/widgets.h"

#include <QPalette>

namespace
{

// Both notices: the button face's colour, and red bold lines in a borderless field of the
// same colour; the button closes the notice.
template <typename Form> void designNotice(QDialog* notice, Form& ui)
{
    ui.setupUi(notice);
    designDialog(notice, notice->objectName(), notice->windowTitle(), notice->width(),
                 notice->height(), notice->palette().color(QPalette::Button));
    ui.Memo1->setFont(tahoma(13, true));
    QPalette memo = ui.Memo1->palette();
    memo.setColor(QPalette::Text, Colors::Red);
    memo.setColor(QPalette::Base, notice->palette().color(QPalette::Window));
    ui.Memo1->setPalette(memo);
    QObject::connect(ui.OKBtn, &QPushButton::clicked, notice, &QDialog::accept);
}

} // namespace

TSovpadeniePar::TSovpadeniePar(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::EntriesDifferNotice>())
{
    designNotice(this, *ui);
    FormCreate();
}

TSovpadeniePar::~TSovpadeniePar() = default;

void TSovpadeniePar::showNotice()
{
    showModal(*this);
}

void TSovpadeniePar::FormCreate()
{
    ui->Memo1->appendPlainText(QStringLiteral("        Новый пароль и пароль для"));
    ui->Memo1->appendPlainText(QStringLiteral("        подтверждения не совпадают."));
    ui->Memo1->appendPlainText(QStringLiteral("        Повторите заново"));
}

TProverkaTekPar::TProverkaTekPar(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::CurrentPasswordNotice>())
{
    designNotice(this, *ui);
    FormCreate();
}

TProverkaTekPar::~TProverkaTekPar() = default;

void TProverkaTekPar::showNotice()
{
    showModal(*this);
}

void TProverkaTekPar::FormCreate()
{
    ui->Memo1->appendPlainText(QStringLiteral("       Неверно введен текущий пароль."));
    ui->Memo1->appendPlainText(QStringLiteral("       Повторите заново."));
}
