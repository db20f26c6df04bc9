// The program's print module: the print dialog and the printer, with Qt Print Support,
// loaded by the print seam when the user first prints.
#include "common/print_module.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QtGlobal>

extern "C" Q_DECL_EXPORT int zachetPrintDocument(QWidget* parent, QTextDocument* document)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(programPageLayout());
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return ZachetPrintCancelled;
    document->print(&printer);
    return printer.printerState() == QPrinter::Error ? ZachetPrintFailed : ZachetPrinted;
}
