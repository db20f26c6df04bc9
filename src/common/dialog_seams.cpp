#include "common/dialog_seams.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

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
    bool print(QWidget* parent, QTextDocument& document) override
    {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        document.print(&printer);
        return printer.printerState() != QPrinter::Error;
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
