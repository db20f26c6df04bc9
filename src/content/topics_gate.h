#pragma once

#include "password/gate_dialog.h"

// The gate of the topics window. The main window is disabled while it is up; it is enabled
// again unless the right password opens the topics window.
class TOkPasswordTemy : public GateDialog
{
    Q_OBJECT

public:
    explicit TOkPasswordTemy(QWidget* parent = nullptr);
};
