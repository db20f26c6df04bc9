#include "common/data_folder.h"

#include "common/errors.h"
#include "common/export_target.h"
#include "common/file_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace
{

bool holdsBank(const QString& folder)
{
    return QFileInfo(QDir(folder).filePath(Files::Bank)).isFile();
}

// A folder the program has worked in: it holds one of the record files. One that lost its
// bank is still the teacher's folder, not a place to leave for another.
bool holdsRecordFiles(const QString& folder)
{
    const QDir dir(folder);
    for (const QString* name :
         {&Files::Bank, &Files::BankLines, &Files::ActiveTopic, &Files::Topics, &Files::Journal,
          &Files::Statistics, &Files::Settings, &Files::TimeLimit, &Files::Password})
        if (QFileInfo(dir.filePath(*name)).isFile())
            return true;
    return false;
}

// Copies the template's files that the folder lacks. The bank goes last: it marks a data
// folder, so a first start that was cut short is completed by the next one.
void fillFromTemplate(const QDir& folder, const QString& templateFolder)
{
    const QDir source(templateFolder);
    if (templateFolder.isEmpty() || !source.exists())
        return;
    QStringList names = source.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (names.removeAll(Files::Bank) > 0)
        names.append(Files::Bank);
    for (const QString& name : names) {
        const QString target = folder.filePath(name);
        if (QFileInfo::exists(target))
            continue;
        QFile file(source.filePath(name));
        // QFile::copy writes a temporary file and renames it, and refuses to replace a
        // file: a copy made at the same moment by another computer wins, which is as good.
        errno = 0;
        if (!file.copy(target) && !QFileInfo::exists(target))
            throw AppError(
                QStringLiteral("Не удалось скопировать файл «%1» в папку данных «%2»: %3")
                    .arg(name, folder.path(), fileFailureCause(errno ? errno : EIO)));
        // The installed template belongs to the system and may be read-only; the copy
        // is the user's to change.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOwner |
                                          QFileDevice::WriteOwner);
    }
}

QString makeFolder(const QString& path, const QString& templateFolder,
                   const QStringList& templatePlaces)
{
    const QFileInfo info(path);
    // Made anyway, the folder would be another one, named with the replacement characters.
    if (!info.exists() && isUnreadableName(path))
        throw AppError(unreadableNameMessage(path));
    if (info.exists() && !info.isDir())
        throw AppError(
            QStringLiteral("«%1» — не папка, а файл. Папка данных не выбрана.").arg(path));
    QDir folder(info.absoluteFilePath());
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        throw AppError(QStringLiteral("Не удалось создать папку данных «%1»").arg(folder.path()));
    if (!holdsBank(folder.path())) {
        // Without the template a new folder would only give a box for every file it lacks.
        if (templateFolder.isEmpty() || !QDir(templateFolder).exists())
            throw AppError(QStringLiteral("Не найден шаблон новой папки данных; искали здесь:\n\r"
                                          "%1\n\rПапка данных «%2» не заполнена. Переустановите "
                                          "программу или укажите готовую папку данных: zachet "
                                          "--data ПАПКА")
                               .arg(templatePlaces.isEmpty()
                                        ? templateFolder
                                        : templatePlaces.join(QStringLiteral("\n\r")),
                                    QDir::toNativeSeparators(folder.path())));
        fillFromTemplate(folder, templateFolder);
    }
    return folder.canonicalPath();
}

} // namespace

QString prepareDataFolder(const DataFolderSituation& situation)
{
    const QDir current(situation.currentDirectory);
    for (const QString& named : {situation.option, situation.environment})
        if (!named.isEmpty())
            return makeFolder(current.absoluteFilePath(named), situation.templateFolder,
                              situation.templatePlaces);
    const bool inHome = !situation.homeFolder.isEmpty() &&
                        current.canonicalPath() == QDir(situation.homeFolder).canonicalPath();
    if (holdsRecordFiles(situation.currentDirectory) && !inHome)
        return current.canonicalPath();
    if (situation.userFolder.isEmpty())
        throw AppError(QStringLiteral("Не найдена папка для данных пользователя. Укажите папку "
                                      "данных: zachet --data ПАПКА"));
    return makeFolder(situation.userFolder, situation.templateFolder, situation.templatePlaces);
}

DataFolderSituation systemDataFolderSituation(const QString& option)
{
    DataFolderSituation situation;
    situation.option = option;
    situation.environment = qEnvironmentVariable("ZACHET_DATA");
    situation.currentDirectory = QDir::currentPath();
    situation.homeFolder = QDir::homePath();
    situation.userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Beside the program first, so that an installation under any prefix finds its own
    // template; then the system's data folders.
    const QString besideProgram =
        QDir(QCoreApplication::applicationDirPath())
            .absoluteFilePath(QStringLiteral(ZACHET_TEMPLATE_FROM_PROGRAM));
    situation.templatePlaces.append(QDir::cleanPath(besideProgram));
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        situation.templatePlaces.append(QDir(data).filePath(QStringLiteral("zachet/template")));
    situation.templateFolder = QFileInfo(besideProgram).isDir()
                                   ? QDir::cleanPath(besideProgram)
                                   : QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                            QStringLiteral("zachet/template"),
                                                            QStandardPaths::LocateDirectory);
    return situation;
}

void enterDataFolder(const QString& option)
{
    const QString folder = prepareDataFolder(systemDataFolderSituation(option));
    if (!QDir::setCurrent(folder))
        throw AppError(QStringLiteral("Не удалось открыть папку данных «%1»").arg(folder));
}
