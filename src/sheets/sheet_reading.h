#pragma once

#include "sheets/sheet_code.h"

#include <QImage>
#include <QString>

#include <array>
#include <vector>

// What the reader saw on one scanned page. Nothing here is a guess: a circle that is
// neither clearly filled nor clearly empty is Unsure, and a page that cannot be read with
// certainty is refused with the reason.
enum class CircleState : quint8 { Empty, Filled, Unsure };

struct PageReading {
    QString file;
    int page = 0;    // 1-based page of a PDF; 0 for a picture file
    QString refusal; // why the page was not read; empty when it was
    // The QR code could not be read, but the corner markers and the printed circles were
    // found: the circles are read and code.tasks counts the rows printed, while the paper
    // test, the variant and the page wait for the teacher to type the variant.
    bool codeUnread = false;
    SheetCode code;
    // One row of four circles per task of the page (code.tasks of them).
    std::vector<std::array<CircleState, 4>> rows;
    // The name box, small and grey: a page with the same answers and a name box like it may
    // be the same sheet scanned twice, which the teacher is asked about.
    std::vector<float> nameBox;
    // The scan the page was read from: a hash of the file's bytes and the page's number.
    // Pages of the same scan are the same sheet; empty when unknown (a sheet typed by hand).
    QByteArray scan;
    // The page straightened to the layout, grey, at SheetLayout::ReviewPxPerMm: the review
    // shows it with the reading drawn over it, and the name box cut from it.
    QImage straightened;

    bool read() const { return refusal.isEmpty(); }
};

// The refusal of a page whose circles were read without its QR code.
inline const QString CodeUnreadRefusal =
    QStringLiteral("QR-код бланка не читается: введите номер варианта в окне проверки");

// The scanning module's entry: every page of the file `path` (a picture, or each page of a
// PDF), appended to `pages`. The module links the large image libraries, so the program
// loads it only when sheets are read.
using ReadSheetFile = void (*)(const QString* path, std::vector<PageReading>* pages);
inline constexpr char ReadSheetFileName[] = "zachetReadSheetFile";
