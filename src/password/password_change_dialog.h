#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
class PasswordChangeDialog;
}

// "Смена пароля": the teacher types the current password (nothing while none is set), the
// new one and the new one again. The new password is written only when the current one is
// right and both new entries agree; each of the two input errors sounds the warning tone
// and is announced by its signal, the differing entries first. Every way out empties the
// three fields, so that no typed password waits in the dialog for its next opening.
class TPasswordDlg2 : public QDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlg2(QWidget* parent = nullptr);
    ~TPasswordDlg2() override;

    // Shows the dialog modally; the change, if any, is done when it returns.
    void runPasswordChange();

Q_SIGNALS:
    void newEntriesDiffer();
    void currentPasswordWrong();

protected:
    void showEvent(QShowEvent* event) override;
    // "Отмена", Esc and the close box of a shown dialog all come here.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void OKBtnClick();
    void emptyFields();

    std::unique_ptr<Ui::PasswordChangeDialog> ui;
};
