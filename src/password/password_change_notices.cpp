/*
 * Builds the two notices of a password change: differing new entries, and a wrong current
 * password. Each constructor sets up its form and passes the text box and OK button to
 * finishNotice with the button-face colour of the dialog's palette. It then turns the text red and
 * appends its fixed lines.
 */
#include "password/password_change_notices.h"
#include "ui_proverka_tek_par.h"
#include "ui_sovpadenie_par.h"

#include <QPalette>

namespace
{

// Both notices are in the button face's colour, their lines in red.
QColor buttonFace(const QWidget* notice)
{
    return notice->palette().color(QPalette::Button);
}

void redLines(QPlainTextEdit* text)
{
    QPalette red = text->palette();
    // Only the text role changes; the rest of the box's palette is kept as it was.
    red.setColor(QPalette::Text, Colors::Red);
    text->setPalette(red);
}

} // namespace

TSovpadeniePar::TSovpadeniePar(QWidget* parent)
    : NoticeDialog(parent), ui(std::make_unique<Ui::TSovpadeniePar>())
{
    ui->setupUi(this);
    finishNotice(ui->Memo1, ui->OKBtn, buttonFace(this));
    redLines(ui->Memo1);
    FormCreate();
}

TSovpadeniePar::~TSovpadeniePar() = default;

void TSovpadeniePar::FormCreate()
{
    ui->Memo1->appendPlainText(QStringLiteral("        Новый пароль и пароль для"));
    ui->Memo1->appendPlainText(QStringLiteral("        подтверждения не совпадают."));
    ui->Memo1->appendPlainText(QStringLiteral("        Повторите заново"));
}

TProverkaTekPar::TProverkaTekPar(QWidget* parent)
    : NoticeDialog(parent), ui(std::make_unique<Ui::TProverkaTekPar>())
{
    ui->setupUi(this);
    finishNotice(ui->Memo1, ui->OKBtn, buttonFace(this));
    redLines(ui->Memo1);
    FormCreate();
}

TProverkaTekPar::~TProverkaTekPar() = default;

void TProverkaTekPar::FormCreate()
{
    ui->Memo1->appendPlainText(QStringLiteral("       Неверно введен текущий пароль."));
    ui->Memo1->appendPlainText(QStringLiteral("       Повторите заново."));
}
