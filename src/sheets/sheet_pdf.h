#pragma once

#include "sheets/paper_test_file.h"

class QPagedPaintDevice;

// Draws the answer sheets of every variant of `test`, page after page, on `device`: a PDF
// writer or a printer set to A4 portrait over the whole page.
void paintAnswerSheets(QPagedPaintDevice& device, const PaperTest& test);

// Writes the sheets as a PDF, replacing `fileName` whole or not at all.
void writeAnswerSheetsPdf(const QString& fileName, const PaperTest& test);
