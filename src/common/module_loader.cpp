/*
 * Finds a module's function in the first folder of the list whose module file exists. A file that
 * exists but fails to load ends the search with null; later folders are not tried.
 */
#include "common/module_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

QStringList programModuleFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    return {program, program + QStringLiteral("/" ZACHET_MODULES_FROM_PROGRAM)};
}

QFunctionPointer moduleFunction(const QStringList& folders, const QString& module,
                                const char* function)
{
    for (const QString& folder : folders) {
        // ".so" here, ".dll" on Windows: the suffix the build gives its modules.
        const QString file = folder + u'/' + module + QStringLiteral(ZACHET_MODULE_SUFFIX);
        if (!QFileInfo(file).isFile())
            continue;
        // The QLibrary destructor does not unload the module, so the resolved pointer stays valid.
        QLibrary library(file);
        if (!library.load())
            return nullptr;
        return library.resolve(function);
    }
    return nullptr;
}
