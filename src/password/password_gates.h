#pragma once

#include "password/gate_dialog.h"

// The create/correct gate of "Создать" and "Корректировать ". Its caller looks at
// PasswordAccepted and TypedPassword once it returns.
class TPasswordDlg1 : public GateDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlg1(QWidget* parent = nullptr);

protected:
    void prepareOpening() override;
    void successAction() override;
    void cancelAction() override;
};

extern TPasswordDlg1* PasswordDlg1;
