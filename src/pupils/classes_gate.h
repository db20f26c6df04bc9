#pragma once

#include "password/gate_dialog.h"

// The teacher's password before the class lists and the mark sheet: the lists and the names
// assigned in them are the teacher's to change.
class TPasswordDlgKlassy : public GateDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlgKlassy(QWidget* parent = nullptr);
};
