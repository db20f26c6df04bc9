#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Parts of the program that need a large library only a rarely used feature needs (the
// sound system for the tone, the printing libraries, Qt Charts) are modules, loaded when first
// used, so that the start-up does not load the library.

// The folders a module is looked for in: the program's own folder (a build) and the
// folder of the installed program's modules.
QStringList programModuleFolders();

// The function `function` of the module `module` (its file is `module` with the platform's module
// suffix, ".so" here), loaded from the first folder of `folders` that holds it. Null when no folder
// holds the module, it cannot be loaded or it lacks the function. A loaded module stays loaded to
// the end.
QFunctionPointer moduleFunction(const QStringList& folders, const QString& module,
                                const char* function);
