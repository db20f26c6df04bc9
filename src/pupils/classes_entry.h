#pragma once

#include <functional>

class QString;
class QWidget;

// Offers the class lists from the main window's context menu, beside the other functions
// its designed button bar has no room for. `open` asks for the teacher's password and shows
// the "Классы" window.
void offerClassLists(QWidget* mainWindow, std::function<void()> open);

// The "Класс" choice in the same menu: the class now testing at the computer, checked among
// the classes of the lists as they are when the menu opens. `choose` is given the class
// chosen, or an empty text for none; it asks for the password and stores the choice.
void offerCurrentClassChoice(QWidget* mainWindow, std::function<void(const QString&)> choose);
