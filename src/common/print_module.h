#pragma once

// The print module, loaded by name on the first print:
//   extern "C" int zachetPrintDocument(QWidget* parent, QTextDocument* document)
// shows the print dialog and prints; it answers one of these.
enum PrintModuleAnswer : int {
    ZachetPrintCancelled = 0,
    ZachetPrinted = 1,
    ZachetPrintFailed = 2,
};
