#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class NoticeDialog;
class QLineEdit;

namespace Ui
{
class GateDialog;
}

// What sets one password gate apart from the others.
struct GateRules {
    QString instanceName; // the window's object name
    QString caption;
    QString prompt;       // empty: the gate has no prompt
    bool cutTo20 = false; // only the first 20 typed characters count
    bool toneOnMismatch = true;
    bool hidesOnMismatch = false;    // the gate hides itself before the wrong-password notice
    bool emptiesBeforeCheck = false; // the field is emptied right after its text is taken
    bool boldTexts = false;          // the prompt and both buttons in bold
};

// The shared pattern of the teacher's password gates: a masked field, "OK" that checks the
// typed text against "par.dat" and either grants or shows the wrong-password notice, and
// "Отмена" that grants nothing. The gate closes after "OK" whatever the outcome. What the
// password unlocks is opened on passwordAccepted, while the gate is still up, so a window
// opened modally from there nests in the gate as designed.
class GateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GateDialog(const GateRules& rules, QWidget* parent = nullptr);
    ~GateDialog() override;

    // Shows the gate modally; true when the right password was typed in this very opening.
    bool runGate();

    // The notice shown on a wrong password.
    void setWrongPasswordNotice(NoticeDialog* notice) { wrongPasswordNotice_ = notice; }

Q_SIGNALS:
    void passwordAccepted();
    // A wrong password, just before the notice is shown.
    void passwordRefused();
    // "Отмена" or Esc.
    void cancelled();
    void closedByCloseBox();

protected:
    // Runs before every opening.
    virtual void prepareOpening() {}
    // A gate whose rules cut the typed text to 20 characters keeps it here on "OK".
    virtual void keepTypedPassword(const QString& /*typed*/) {}
    // The gate's own part of a success, before passwordAccepted.
    virtual void successAction() {}
    // The gate's own part of "Отмена", before cancelled.
    virtual void cancelAction() {}
    QLineEdit* passwordField() const;
    // The typed text, as the gate compares it.
    QString typedText() const;

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void OKBtnClick();
    void CancelBtnClick();

    std::unique_ptr<Ui::GateDialog> ui;
    GateRules rules_;
    NoticeDialog* wrongPasswordNotice_ = nullptr;
    bool accepted_ = false;
};
