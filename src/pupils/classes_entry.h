#pragma once

#include <functional>

class QWidget;

// Offers the class lists from the main window's context menu, beside the other functions
// its designed button bar has no room for. `open` asks for the teacher's password and shows
// the "Классы" window.
void offerClassLists(QWidget* mainWindow, std::function<void()> open);
