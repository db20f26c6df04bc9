#pragma once

#include <functional>

class QWidget;

// Offers a class in the browser from the main window's context menu, so that its designed
// layout stays as it is. `open` asks for the teacher's password and shows the class window.
void offerClassInBrowser(QWidget* mainWindow, std::function<void()> open);
