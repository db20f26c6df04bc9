#pragma once

#include "password/gate_dialog.h"

// The gate of "Настройка": the right password opens the settings dialog, nested in it.
class TPasswordDlg1234 : public GateDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlg1234(QWidget* parent = nullptr);
};
