/*
 * Adds a save-as-CSV action, owned by `owner`, to a plain text list and gives the list a custom
 * context menu. The menu holds the list's standard items, a separator, the save action and then
 * the caller's actions.
 */
#include "results/csv_list_menu.h"

#include "common/handler.h"
#include "results/save_names.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

#include <memory>

void addCsvContextMenu(QWidget* owner, QPlainTextEdit* list, const QString& suggested,
                       std::function<void(const QString&)> save, QList<QAction*> further)
{
    auto* saveCsv = new QAction(QStringLiteral("Сохранить как CSV…"), owner);
    saveCsv->setObjectName(QStringLiteral("SaveCsvAction"));
    QObject::connect(saveCsv, &QAction::triggered, owner,
                     [owner, suggested, save = std::move(save)] {
                         // Errors thrown by the dialog or by `save` are caught by guarded. An
                         // empty name means the dialog was cancelled.
                         guarded([&] {
                             const QString name = askCsvFileName(owner, suggested);
                             if (!name.isEmpty())
                                 save(name);
                         });
                     });
    further.prepend(saveCsv);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, owner,
                     [list, further](const QPoint& at) {
                         // The standard menu is made anew at each request and deleted once exec
                         // returns. The added actions belong to their owners and outlive it.
                         std::unique_ptr<QMenu> menu(list->createStandardContextMenu());
                         menu->addSeparator();
                         menu->addActions(further);
                         menu->exec(list->mapToGlobal(at));
                     });
}
