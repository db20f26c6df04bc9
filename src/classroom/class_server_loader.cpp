/*
 * Both loaders look up their entry by name in the zachet_class_server module in the program's
 * module folders. A missing module or entry gives a null function, so the caller gets a null
 * server and reports it.
 */
#include "classroom/class_server.h"

#include "common/module_loader.h"

std::unique_ptr<ClassServer> loadClassServer(ClassService& service)
{
    const auto create = reinterpret_cast<CreateClassServer>(moduleFunction(
        programModuleFolders(), QStringLiteral("zachet_class_server"), CreateClassServerName));
    return std::unique_ptr<ClassServer>(create ? create(&service) : nullptr);
}

std::unique_ptr<ClassServer> loadScanServer(ScanService& scans)
{
    const auto create = reinterpret_cast<CreateScanServer>(moduleFunction(
        programModuleFolders(), QStringLiteral("zachet_class_server"), CreateScanServerName));
    return std::unique_ptr<ClassServer>(create ? create(&scans) : nullptr);
}
