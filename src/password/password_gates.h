#pragma once

#include "password/gate_dialog.h"

// The create/correct gate of "Создать" and "Корректировать ". Besides runGate()'s answer it
// keeps PasswordAccepted and TypedPassword, as the rest of the program reads them.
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
