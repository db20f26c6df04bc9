#pragma once

#include "common/messages.h"

// The message boxes shown with the toolkit's own QMessageBox.
class QtMessageBoxes : public MessageBoxes
{
public:
    void error(const QString& text) override;
    void information(const QString& text) override;
    bool confirm(const QString& text) override;
    void questionYesOnly(const QString& text) override;
};
