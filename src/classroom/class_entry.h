#pragma once

#include <functional>

class NoticeDialog;
class QWidget;

// Offers a class in the browser from the main window's context menu, so that its designed
// layout stays as it is: the teacher's password first, then the class window. The window
// lives as long as the main window; closing the program ends its class.
// The wrong-password notice is asked for when the gate is first made.
void offerClassInBrowser(QWidget* mainWindow, std::function<NoticeDialog*()> wrongPasswordNotice);
