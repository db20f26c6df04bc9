#pragma once

#include "password/gate_dialog.h"

// The gate of "Генератор"; the right password opens the generator's parameter dialog,
// nested in it.
class TPasswordDlgTtxtRedak : public GateDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlgTtxtRedak(QWidget* parent = nullptr);
};
