#include "common/dialog_seams.h"

#include "common/errors.h"
#include "common/messages.h"
#include "common/module_loader.h"

#include <QFileDialog>

namespace
{

// The platform's own dialogs. QFileDialog never changes the process's current directory,
// which is where every record file is opened.
class QtFileDialogs : public FileDialogs
{
public:
    QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggested) override
    {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    }
};

class QtPrintDialogs : public PrintDialogs
{
public:
    // The dialog and the printer are in the print module, loaded on the first print, so
    // that the start-up does not load the printing libraries.
    bool print(QWidget* parent, QTextDocument& document) override
    {
        using Print = bool (*)(QWidget*, QTextDocument*);
        const auto print = reinterpret_cast<Print>(moduleFunction(
            programModuleFolders(), QStringLiteral("zachet_print"), "zachetPrintDocument"));
        if (!print) {
            messageBoxes().error(IoText::FileNotFound);
            return false;
        }
        return print(parent, &document);
    }
};

FileDialogs* installedFiles = nullptr;
PrintDialogs* installedPrint = nullptr;

} // namespace

FileDialogs& fileDialogs()
{
    static QtFileDialogs real;
    return installedFiles ? *installedFiles : real;
}

void setFileDialogs(FileDialogs* dialogs)
{
    installedFiles = dialogs;
}

PrintDialogs& printDialogs()
{
    static QtPrintDialogs real;
    return installedPrint ? *installedPrint : real;
}

void setPrintDialogs(PrintDialogs* dialogs)
{
    installedPrint = dialogs;
}
