/*
 * Opens a saved document for the user in a word processor, with one of two builds of the same
 * function chosen at compile time. On Windows it drives Word through COM automation: it creates
 * the application object, opens the file through its Documents collection and then makes the
 * window visible. Elsewhere it asks the program launcher for lowriter, then for libreoffice with
 * --writer, and starts the first one found with the file as its last argument, or else hands the
 * file to the desktop. Each failure becomes an AppError whose text names what could not be
 * started.
 */
#include "papertest/word_processor.h"

#include "common/errors.h"
#include "common/platform.h"

#include <QDir>
#include <QStringList>

#ifdef Q_OS_WIN
#include <QAxObject>
#endif

namespace
{

QString couldNotStart(const QString& program)
{
    return QStringLiteral("Не удалось запустить программу \"%1\".").arg(program);
}

} // namespace

#ifdef Q_OS_WIN

void openInWordProcessor(const QString& fileName)
{
    const QString id = QStringLiteral("Word.Application");
    QAxObject word(id);
    if (word.isNull())
        throw AppError(QStringLiteral("Не удалось создать объект \"%1\".").arg(id));
    QAxObject* documents = word.querySubObject("Documents");
    if (!documents)
        throw AppError(couldNotStart(id));
    documents->dynamicCall("Open(const QVariant&)", QDir::toNativeSeparators(fileName));
    word.setProperty("Visible", true);
    // Releasing our references leaves Word open with the document, on its own.
}

#else

void openInWordProcessor(const QString& fileName)
{
    ProgramLauncher& launcher = programLauncher();
    // LibreOffice installs "lowriter" as the Writer's own command; without it, the suite's
    // command opens Writer when asked to.
    const struct {
        QString name;
        QStringList options;
    } writers[] = {
        {QStringLiteral("lowriter"), {}},
        {QStringLiteral("libreoffice"), {QStringLiteral("--writer")}},
    };
    // The order sets the preference: the first command found ends the search, and if starting it
    // fails the function throws instead of trying the next command.
    for (const auto& writer : writers) {
        const QString path = launcher.find(writer.name);
        if (path.isEmpty())
            continue;
        if (!launcher.start(path, writer.options + QStringList{fileName}))
            throw AppError(couldNotStart(path));
        return;
    }
    if (!launcher.openWithDesktop(fileName))
        throw AppError(QStringLiteral("Не удалось открыть файл \"%1\": не найдена программа "
                                      "для документов RTF (LibreOffice Writer не установлен).")
                           .arg(QDir::toNativeSeparators(fileName)));
}

#endif
