#pragma once

#include "password/gate_dialog.h"
#include "password/password_entry.h"

// The create/correct gate of "Создать" and "Корректировать ". Besides runGate()'s answer it
// keeps PasswordAccepted and TypedPassword, as the rest of the program reads them.
class TPasswordDlg1 : public GateDialog
{
    Q_OBJECT

public:
    // The gate keeps its answers in `entry`, which outlives it.
    explicit TPasswordDlg1(PasswordEntry& entry, QWidget* parent = nullptr);

protected:
    void prepareOpening() override;
    void keepTypedPassword(const QString& typed) override;
    void successAction() override;
    void cancelAction() override;

private:
    PasswordEntry& entry_;
};
