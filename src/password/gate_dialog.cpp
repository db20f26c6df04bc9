/*
 * Implements the shared password gate. The constructor applies GateRules to the form and wires OK
 * and Отмена. runGate resets the outcome, lets a subclass prepare, and shows the dialog modally.
 * OK runs the check inside guarded and accepts whatever happened there; a match sets accepted_ and
 * runs the subclass hook before passwordAccepted. Cancel, Esc and the close box each empty the
 * field and emit their own signal. Subclasses hook in through prepareOpening, keepTypedPassword,
 * successAction and cancelAction.
 */
#include "password/gate_dialog.h"
#include "ui_gate_dialog.h"

#include "common/handler.h"
#include "common/modal.h"
#include "common/notice_dialog.h"
#include "common/platform.h"
#include "common/short_text.h"
#include "common/widgets.h"
#include "password/password_store.h"

#include <QCloseEvent>
#include <QKeyEvent>

GateDialog::GateDialog(const GateRules& rules, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::GateDialog>()), rules_(rules)
{
    ui->setupUi(this);
    designDialog(this, rules.instanceName, rules.caption, 233, 93);
    // The typed password shows as stars, whatever mask the style would draw.
    ui->Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    ui->Label1->setText(rules.prompt);
    ui->Label1->setVisible(!rules.prompt.isEmpty());
    // Bold goes to the prompt and both buttons only, never to the password field.
    if (rules.boldTexts)
        for (QWidget* text :
             std::initializer_list<QWidget*>{ui->Label1, ui->OKBtn, ui->CancelBtn}) {
            QFont font = text->font();
            font.setBold(true);
            text->setFont(font);
        }

    // OK always closes the gate after the check, right or wrong; the caller learns the outcome
    // from runGate's return value.
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] {
        CancelBtnClick();
        QDialog::reject();
    });
}

GateDialog::~GateDialog() = default;

bool GateDialog::runGate()
{
    // Reset first, so that a success from an earlier opening is not reported for this one.
    accepted_ = false;
    prepareOpening();
    showModal(*this);
    return accepted_;
}

QLineEdit* GateDialog::passwordField() const
{
    return ui->Password;
}

void GateDialog::FormActivate()
{
    ui->Password->setFocus();
}

QString GateDialog::typedText() const
{
    const QString text = ui->Password->text();
    // With cutTo20 the text passes through shortText with a limit of 20, so the comparison and
    // keepTypedPassword both see the same shortened value.
    return rules_.cutTo20 ? shortText(text, 20) : text;
}

void GateDialog::OKBtnClick()
{
    guarded([this] {
        const QByteArray stored = readStoredPassword();
        const QString typed = typedText();
        if (rules_.cutTo20)
            keepTypedPassword(typed);
        // The typed text was taken on the line above, before this clear; in the other order the
        // check would compare an empty text.
        if (rules_.emptiesBeforeCheck)
            ui->Password->clear();
        if (!passwordMatches(typed, stored)) {
            if (rules_.toneOnMismatch)
                warningTone();
            // With hidesOnMismatch the gate hides before passwordRefused and the notice, so the
            // notice does not appear over the gate.
            if (rules_.hidesOnMismatch)
                hide();
            Q_EMIT passwordRefused();
            if (wrongPasswordNotice_)
                wrongPasswordNotice_->showNotice();
        } else {
            accepted_ = true;
            successAction();
            Q_EMIT passwordAccepted();
        }
    });
    // Also after a failure: no typed text waits in a gate for its next opening.
    ui->Password->clear();
}

void GateDialog::CancelBtnClick()
{
    ui->Password->clear();
    cancelAction();
    Q_EMIT cancelled();
}

void GateDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void GateDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc goes through the Cancel button's click, so it takes the same path and emits cancelled
    // instead of QDialog's plain reject.
    if (event->key() == Qt::Key_Escape) {
        ui->CancelBtn->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void GateDialog::closeEvent(QCloseEvent* event)
{
    ui->Password->clear();
    Q_EMIT closedByCloseBox();
    QDialog::closeEvent(event);
}
