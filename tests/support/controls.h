#pragma once

#include <QString>
#include <QWidget>

class QAbstractButton;
class QLineEdit;
class QListWidget;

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

// Empties the field and types the text key by key; QTest::keyClicks knows only the Latin
// keys, and the program's users type Russian.
void typeInto(QLineEdit* field, const QString& text);

// Clicks a check box or a radio button on its indicator, where the mouse toggles it.
void tick(QAbstractButton* button);

// Clicks the list's first item of this text.
void clickItem(QListWidget* list, const QString& text);
