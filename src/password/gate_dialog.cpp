#include "password/gate_dialog.h"
#include "ui_gate_dialog.h"

#include "common/handler.h"
#include "common/modal.h"
#include "common/platform.h"
#include "common/program_state.h"
#include "common/short_text.h"
#include "common/widgets.h"
#include "password/password_store.h"
#include "password/wrong_password_notice.h"

#include <QCloseEvent>
#include <QKeyEvent>

GateDialog::GateDialog(const GateRules& rules, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::GateDialog>()), rules_(rules)
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    Password = ui->Password;
    OKBtn = ui->OKBtn;
    CancelBtn = ui->CancelBtn;

    designDialog(this, rules.instanceName, rules.caption, 233, 93);
    // The typed password shows as stars, whatever mask the style would draw.
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Label1->setText(rules.prompt);
    Label1->setVisible(!rules.prompt.isEmpty());

    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        CancelBtnClick();
        QDialog::reject();
    });
}

GateDialog::~GateDialog() = default;

int GateDialog::runGate()
{
    prepareOpening();
    return showModal(*this);
}

void GateDialog::FormActivate()
{
    Password->setFocus();
}

QString GateDialog::typedText() const
{
    const QString text = Password->text();
    return rules_.cutTo20 ? shortText(text, 20) : text;
}

void GateDialog::OKBtnClick()
{
    guarded([this] {
        const QByteArray stored = readStoredPassword();
        const QString typed = typedText();
        if (rules_.cutTo20)
            Program.TypedPassword = typed;
        if (rules_.emptiesBeforeCheck)
            Password->clear();
        if (!passwordMatches(typed, stored)) {
            if (rules_.toneOnMismatch)
                warningTone();
            if (rules_.hidesOnMismatch)
                hide();
            beforeWrongPasswordNotice();
            OKRightDlg1->showNotice();
        } else {
            successAction();
        }
    });
    // Also after a failure: no typed text waits in a gate for its next opening.
    Password->clear();
}

void GateDialog::CancelBtnClick()
{
    Password->clear();
    cancelAction();
}

void GateDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void GateDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        CancelBtn->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void GateDialog::closeEvent(QCloseEvent* event)
{
    Password->clear();
    closeBoxAction();
    QDialog::closeEvent(event);
}
