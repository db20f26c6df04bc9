// The program's print module: the print dialog and the printer, with Qt Print Support,
// loaded by the print seam when the user first prints.
#include "common/print_module.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QtGlobal>

#include <functional>

extern "C" Q_DECL_EXPORT int zachetPrintDocument(QWidget* parent, QTextDocument* document,
                                                 int orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    QPageLayout layout = programPageLayout();
    layout.setOrientation(QPageLayout::Orientation(orientation));
    printer.setPageLayout(layout);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return ZachetPrintCancelled;
    document->print(&printer);
    return printer.printerState() == QPrinter::Error ? ZachetPrintFailed : ZachetPrinted;
}

// Pages that place everything themselves, such as the answer sheets: the whole sheet of paper
// is theirs, and the dialog offers no margins.
extern "C" Q_DECL_EXPORT int zachetPrintPages(QWidget* parent,
                                              const std::function<void(QPagedPaintDevice&)>* paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return ZachetPrintCancelled;
    (*paint)(printer);
    return printer.printerState() == QPrinter::Error ? ZachetPrintFailed : ZachetPrinted;
}
