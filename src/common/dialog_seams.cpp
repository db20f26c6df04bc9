/*
 * Supplies the platform's file and print dialogs behind the FileDialogs and PrintDialogs
 * interfaces. Each is held in a function-local ServiceSeam: fileDialogs and printDialogs return
 * its current one, and setFileDialogs and setPrintDialogs pass it a replacement. The print dialogs
 * look up an exported function in the print module on each call, so the printing libraries are
 * loaded only when something is printed. That function's integer answer becomes printed, cancelled
 * or an AppError.
 */
#include "common/dialog_seams.h"

#include "common/errors.h"
#include "common/module_loader.h"
#include "common/print_module.h"
#include "common/service_seam.h"

#include <QFileDialog>

namespace
{

const QString PrintFailedText = QStringLiteral("Документ не напечатан: принтер сообщил об ошибке.");

// The platform's own dialogs. QFileDialog never changes the process's current directory,
// which is where every record file is opened.
class QtFileDialogs : public FileDialogs
{
public:
    QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }
    QStringList openFileNames(QWidget* parent, const QString& caption,
                              const QString& filter) override
    {
        return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggested) override
    {
        // The suggested name goes in as the starting path, so the dialog opens with it filled in.
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    }
    QString existingFolder(QWidget* parent, const QString& caption) override
    {
        return QFileDialog::getExistingDirectory(parent, caption);
    }
};

class QtPrintDialogs : public PrintDialogs
{
public:
    // The dialog and the printer are in the print module, loaded on the first print, so
    // that the start-up does not load the printing libraries.
    bool print(QWidget* parent, QTextDocument& document,
               QPageLayout::Orientation orientation) override
    {
        using Print = int (*)(QWidget*, QTextDocument*, int);
        // The module exports a C function that takes the orientation as an int; this pointer type
        // must match that signature exactly, or the call is undefined.
        const auto print = reinterpret_cast<Print>(moduleFunction(
            programModuleFolders(), QStringLiteral("zachet_print"), "zachetPrintDocument"));
        // A missing module or function is reported with the standard file-not-found text.
        if (!print)
            throw AppError(IoText::FileNotFound);
        return answered(print(parent, &document, int(orientation)));
    }
    bool printPages(QWidget* parent, const std::function<void(QPagedPaintDevice&)>& paint) override
    {
        using Print = int (*)(QWidget*, const std::function<void(QPagedPaintDevice&)>*);
        // The paint callback crosses as a pointer to the caller's std::function, which lives until
        // the call returns.
        const auto print = reinterpret_cast<Print>(moduleFunction(
            programModuleFolders(), QStringLiteral("zachet_print"), "zachetPrintPages"));
        if (!print)
            throw AppError(IoText::FileNotFound);
        return answered(print(parent, &paint));
    }

private:
    // Only these two values count as an answer; any other integer from the module is a failed
    // print.
    static bool answered(int answer)
    {
        switch (answer) {
        case ZachetPrinted:
            return true;
        case ZachetPrintCancelled:
            return false;
        default:
            throw AppError(PrintFailedText);
        }
    }
};

ServiceSeam<FileDialogs, QtFileDialogs>& fileSeam()
{
    // A function-local static is built on first use, so no seam depends on the order of static
    // initialization.
    static ServiceSeam<FileDialogs, QtFileDialogs> dialogs;
    return dialogs;
}

ServiceSeam<PrintDialogs, QtPrintDialogs>& printSeam()
{
    static ServiceSeam<PrintDialogs, QtPrintDialogs> dialogs;
    return dialogs;
}

} // namespace

FileDialogs& fileDialogs()
{
    return fileSeam().current();
}

void setFileDialogs(FileDialogs* dialogs)
{
    fileSeam().install(dialogs);
}

PrintDialogs& printDialogs()
{
    return printSeam().current();
}

void setPrintDialogs(PrintDialogs* dialogs)
{
    printSeam().install(dialogs);
}
