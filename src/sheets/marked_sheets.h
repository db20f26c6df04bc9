#pragma once

#include "sheets/paper_test_file.h"
#include "sheets/sheet_marking.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;
class SheetReview;

// Marked sheets for the pupils: each page read, straightened, with its circles marked
// right (green), wrong (red) and the key where the pupil missed it (a green ring), the
// number right, the mark and the pupil's name; and a summary for the teacher.

struct MarkedSheet {
    QString pupil; // empty when nobody is named
    MarkedPage page;
};

// The review's pages that were read and fit a paper test, with their pupils, in order.
std::vector<MarkedSheet> markedSheets(const SheetReview& review);
// The same of pages marked without a review: nobody is named.
std::vector<MarkedSheet> markedSheets(const std::vector<MarkedPage>& pages);

inline const QColor RightColour(0, 160, 0);
inline const QColor WrongColour(220, 0, 0);
inline const QColor UnsureMarkColour(240, 150, 0);

// A page per sheet, then the summary when `summary`; A4 portrait over the whole page.
void paintMarkedSheets(QPagedPaintDevice& device, const std::vector<MarkedSheet>& sheets,
                       const std::vector<PaperTest>& tests, bool summary = true);

// The sheets and the summary as one PDF, replacing `fileName` whole or not at all.
void writeMarkedSheetsPdf(const QString& fileName, const std::vector<MarkedSheet>& sheets,
                          const std::vector<PaperTest>& tests);

// A PDF per pupil, named by the pupil, into `folder`; the files written.
QStringList writeMarkedSheetsFolder(const QString& folder, const std::vector<MarkedSheet>& sheets,
                                    const std::vector<PaperTest>& tests);

// A file name for the pupil's PDF: no folder separators, no control characters, none of the
// names Windows keeps for devices, and not one of `taken` (compared without regard to case,
// as on the file systems of school computers), which it joins.
QString pupilFileName(const QString& pupil, QSet<QString>& taken);
