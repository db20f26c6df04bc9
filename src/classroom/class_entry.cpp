/*
 * Adds an action to the main window's context menu that calls `open` when chosen.
 */
#include "classroom/class_entry.h"

#include <QAction>
#include <QWidget>

void offerClassInBrowser(QWidget* mainWindow, std::function<void()> open)
{
    auto* action = new QAction(QStringLiteral("Занятие в браузере…"), mainWindow);
    action->setObjectName(QStringLiteral("ClassInBrowserAction"));
    // With mainWindow as the context, the connection ends when the window is destroyed.
    QObject::connect(action, &QAction::triggered, mainWindow, std::move(open));
    mainWindow->addAction(action);
    mainWindow->setContextMenuPolicy(Qt::ActionsContextMenu);
}
