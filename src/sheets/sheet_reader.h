#pragma once

#include "sheets/sheet_reading.h"

#include <QImage>
#include <QString>

#include <vector>

// Reading scanned answer sheets: pictures (PNG, JPEG, TIFF, BMP) and PDF files from a
// scanner. The library links OpenCV and Poppler; the program reaches it through the
// scanning module only.

// Reads one page given as a picture; `file` and `page` only label the result.
PageReading readSheetPicture(const QImage& picture, const QString& file = {}, int page = 0);

// Every page of a file: one for a picture, one per page of a PDF, one refusal for
// anything else.
std::vector<PageReading> readSheetFile(const QString& path);

// The pages of a PDF as pictures at `dpi`; none for a file Poppler cannot open.
std::vector<QImage> renderPdfPages(const QByteArray& pdf, double dpi);

// The resolution PDF pages are rendered at: the lowest the reader reads a sheet at as
// surely as at the scanner's 200 dpi, and a little over half the pixels to render and read.
inline constexpr double PdfReadingDpi = 150.0;
