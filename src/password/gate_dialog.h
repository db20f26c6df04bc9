#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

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
};

// The shared pattern of the teacher's password gates: a masked field, "OK" that checks the
// typed text against "par.dat" and either runs the gate's success action or shows the
// wrong-password notice, and "Отмена" that grants nothing. The gate closes after "OK"
// whatever the outcome; what the password unlocked is done by the gate itself.
class GateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GateDialog(const GateRules& rules, QWidget* parent = nullptr);
    ~GateDialog() override;

    // Shows the gate modally and returns its modal result.
    int runGate();

    void FormActivate();
    void OKBtnClick();
    void CancelBtnClick();

    QLabel* Label1;
    QLineEdit* Password;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    // Runs before every opening.
    virtual void prepareOpening() {}
    // What the right password unlocks.
    virtual void successAction() = 0;
    // Runs on a wrong password just before the notice is shown.
    virtual void beforeWrongPasswordNotice() {}
    // Extra work of "Отмена" (also Esc).
    virtual void cancelAction() {}
    // Extra work when the gate is closed by its close box.
    virtual void closeBoxAction() {}
    // The typed text, as the gate compares it.
    QString typedText() const;

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::GateDialog> ui;
    GateRules rules_;
};
