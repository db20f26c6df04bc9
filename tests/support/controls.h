#pragma once

#include <QString>
#include <QWidget>

// A window's control by its designed object name; windows keep their controls private.
template <typename Control = QWidget> Control* control(const QWidget* window, const QString& name)
{
    Control* found = window->findChild<Control*>(name);
    Q_ASSERT_X(found, "control", qPrintable(name));
    return found;
}

// Presses a control found by its designed name with the mouse, as the user would: a
// disabled, or mis-wired, control does nothing.
void press(const QWidget* window, const QString& name);
