/*
 * Puts two entries into the main window's context menu: one opens the class lists, the other
 * chooses the class now testing. Both are actions of the window itself and show on a right click
 * because of Qt::ActionsContextMenu. The choice's submenu is rebuilt from the lists file each time
 * it opens, and the entry picked is handed to the caller's function.
 */
#include "pupils/classes_entry.h"

#include "common/handler.h"
#include "pupils/class_lists.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

void offerClassLists(QWidget* mainWindow, std::function<void()> open)
{
    auto* action = new QAction(QStringLiteral("Классы…"), mainWindow);
    action->setObjectName(QStringLiteral("ClassListsAction"));
    QObject::connect(action, &QAction::triggered, mainWindow, std::move(open));
    mainWindow->addAction(action);
    // Without this policy the window's own actions would not form its right-click menu.
    mainWindow->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void offerCurrentClassChoice(QWidget* mainWindow, std::function<void(const QString&)> choose)
{
    auto* menu = new QMenu(mainWindow);
    menu->setObjectName(QStringLiteral("CurrentClassMenu"));
    auto* action = new QAction(QStringLiteral("Класс"), mainWindow);
    action->setObjectName(QStringLiteral("CurrentClassAction"));
    action->setMenu(menu);
    // Another computer sharing the folder may have changed the lists: they are read afresh
    // each time the menu opens.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, choose = std::move(choose)] {
        menu->clear();
        ClassLists lists;
        // When the file cannot be read, lists stays empty and the menu offers only "(не выбран)".
        guarded([&] { lists = readClassLists(); });
        auto* group = new QActionGroup(menu);
        const auto addChoice = [&](const QString& caption, const QString& className) {
            QAction* choice = menu->addAction(caption);
            choice->setCheckable(true);
            choice->setChecked(classKey(className) == classKey(lists.currentClass()));
            group->addAction(choice);
            // className is captured by value, so each entry hands its own class to choose.
            QObject::connect(choice, &QAction::triggered, menu,
                             [choose, className] { choose(className); });
        };
        addChoice(QStringLiteral("(не выбран)"), QString());
        for (const QString& name : lists.sortedClassNames())
            addChoice(name, name);
    });
    mainWindow->addAction(action);
    mainWindow->setContextMenuPolicy(Qt::ActionsContextMenu);
}
