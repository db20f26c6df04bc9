#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QTextDocument;
class QWidget;

// The standard open, save and print dialogs. Every window asks through here, so that a
// test answers them without a display and the file dialogs never change the folder in
// which the program finds its record files.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // The chosen file, or an empty text when the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption,
                                 const QString& filter) = 0;
    // The files chosen together, in the order the dialog gave them; none when cancelled.
    virtual QStringList openFileNames(QWidget* parent, const QString& caption,
                                      const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& suggested) = 0;
    // A folder that exists, or an empty text when the user cancelled.
    virtual QString existingFolder(QWidget* parent, const QString& caption) = 0;
};

class PrintDialogs
{
public:
    virtual ~PrintDialogs() = default;
    // Shows the print dialog and prints the document to the printer or file chosen there, on
    // A4 turned as given unless the user turns it in the dialog. False when the user
    // cancelled; a print that failed throws AppError.
    virtual bool print(QWidget* parent, QTextDocument& document,
                       QPageLayout::Orientation orientation) = 0;
    bool print(QWidget* parent, QTextDocument& document)
    {
        return print(parent, document, QPageLayout::Portrait);
    }
    // The same for pages drawn by `paint` on a printer set to A4 portrait over the whole
    // sheet of paper, without margins: drawings that place everything themselves.
    virtual bool printPages(QWidget* parent,
                            const std::function<void(QPagedPaintDevice&)>& paint) = 0;
};

FileDialogs& fileDialogs();
void setFileDialogs(FileDialogs* dialogs);
PrintDialogs& printDialogs();
void setPrintDialogs(PrintDialogs* dialogs);
