#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QPlainTextEdit;
class QWidget;

// The context menu of a results list: the list's own items, then "Сохранить как CSV…"
// (an action named SaveCsvAction of `owner`) and the window's further actions. Saving asks
// for a file name, offering `suggested`, and hands the chosen one to `save`; a failure
// shows the error box.
void addCsvContextMenu(QWidget* owner, QPlainTextEdit* list, const QString& suggested,
                       std::function<void(const QString&)> save, QList<QAction*> further = {});
