#pragma once

#include <QString>

// The platform's three message boxes (and the question box with a single Yes button).
// Texts are passed exactly as the program defines them; the implementation decides how
// to show their line breaks. Tests install a scripted implementation.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    // Error icon, one OK button.
    virtual void error(const QString& text) = 0;
    // No icon, one OK button.
    virtual void information(const QString& text) = 0;
    // Question icon, Yes and No; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    // Question icon, a single Yes button; the answer carries no choice.
    virtual void questionYesOnly(const QString& text) = 0;
};

MessageBoxes& messageBoxes();
void setMessageBoxes(MessageBoxes* boxes);
