#pragma once

#include "password/gate_dialog.h"

// The teacher's password before the class window: the class is the teacher's, not a
// pupil's, to start and to end.
class TPasswordDlgKlass : public GateDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlgKlass(QWidget* parent = nullptr);
};
