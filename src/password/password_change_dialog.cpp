/*
 * Implements the Смена пароля dialog. OK hands the three fields to changePassword, which does the
 * check and any write. Each refusal it reports becomes the warning tone plus a signal, with the
 * differing entries first, and OK then accepts whatever the outcome. Every exit path (OK, reject
 * and the close box) goes through emptyFields, so the fields start blank on the next showing.
 */
#include "password/password_change_dialog.h"
#include "ui_password_change_dialog.h"

#include "common/handler.h"
#include "common/modal.h"
#include "common/platform.h"
#include "common/widgets.h"
#include "password/password_store.h"

#include <QCloseEvent>

TPasswordDlg2::TPasswordDlg2(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::PasswordChangeDialog>())
{
    ui->setupUi(this);
    designDialog(this, objectName(), windowTitle(), width(), height());
    // Typed passwords show as stars, whatever mask the style would draw.
    for (QLineEdit* field : {ui->Edit1, ui->Password, ui->Edit2})
        field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    connect(ui->OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    // Cancel goes to reject, which this class overrides to empty the fields first.
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TPasswordDlg2::~TPasswordDlg2() = default;

void TPasswordDlg2::runPasswordChange()
{
    showModal(*this);
}

void TPasswordDlg2::FormActivate()
{
    ui->Password->setFocus();
}

void TPasswordDlg2::OKBtnClick()
{
    guarded([this] {
        const PasswordChange change =
            changePassword(ui->Edit1->text(), ui->Password->text(), ui->Edit2->text());
        // The two checks are reported independently: a wrong current password together with
        // differing entries gives two tones and both signals in one attempt.
        if (!change.entriesAgree) {
            warningTone();
            Q_EMIT newEntriesDiffer();
        }
        if (!change.currentRight) {
            warningTone();
            Q_EMIT currentPasswordWrong();
        }
    });
    // Also after a failure, so that no typed password stays behind.
    emptyFields();
}

void TPasswordDlg2::emptyFields()
{
    ui->Edit1->clear();
    ui->Password->clear();
    ui->Edit2->clear();
}

void TPasswordDlg2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TPasswordDlg2::reject()
{
    emptyFields();
    QDialog::reject();
}

void TPasswordDlg2::closeEvent(QCloseEvent* event)
{
    emptyFields();
    QDialog::closeEvent(event);
}
