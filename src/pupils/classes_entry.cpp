#include "pupils/classes_entry.h"

#include <QAction>
#include <QWidget>

void offerClassLists(QWidget* mainWindow, std::function<void()> open)
{
    auto* action = new QAction(QStringLiteral("Классы…"), mainWindow);
    action->setObjectName(QStringLiteral("ClassListsAction"));
    QObject::connect(action, &QAction::triggered, mainWindow, std::move(open));
    mainWindow->addAction(action);
    mainWindow->setContextMenuPolicy(Qt::ActionsContextMenu);
}
