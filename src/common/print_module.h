#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

// The print module, loaded by name on the first print:
//   extern "C" int zachetPrintDocument(QWidget* parent, QTextDocument* document,
//                                      int orientation) // a QPageLayout::Orientation
//   extern "C" int zachetPrintPages(QWidget* parent,
//                                   const std::function<void(QPagedPaintDevice&)>* paint)
// show the print dialog and print; they answer one of these.
enum PrintModuleAnswer : int {
    ZachetPrintCancelled = 0,
    ZachetPrinted = 1,
    ZachetPrintFailed = 2,
};

// The page the program prints on unless the teacher picks another in the dialog: A4 with
// margins of 2 cm, as a school printer takes it and as the saved RTF sets it.
inline QPageLayout programPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                       QPageLayout::Millimeter);
}
