#pragma once

#include <QString>

// Opens a saved document in the word processor and shows it there: Microsoft Word by
// automation on Windows; elsewhere LibreOffice Writer when it is installed, else the
// desktop's program for RTF files. A failure throws AppError with a text that names the
// program tried; the document itself is left as it is.
void openInWordProcessor(const QString& fileName);
