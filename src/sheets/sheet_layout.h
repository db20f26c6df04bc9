#pragma once

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <array>

// Where everything sits on an answer sheet, in millimetres from the top left corner of an
// A4 page. The sheets are drawn from these figures and read back by them, so a change here
// changes both sides at once; sheets printed before such a change no longer read.
namespace SheetLayout
{
inline constexpr double PageWidth = 210.0;
inline constexpr double PageHeight = 297.0;

// The straightened page kept for the review: enough to see the name and the circles, small
// enough that a class's pile stays in memory (about a megabyte a page).
inline constexpr double ReviewPxPerMm = 4.0;

// Solid squares near the corners: the reader straightens the page by their centres.
inline constexpr double MarkerSide = 8.0;
inline constexpr std::array<QPointF, 4> MarkerCentres = {
    QPointF(13.0, 13.0), QPointF(197.0, 13.0), QPointF(197.0, 284.0), QPointF(13.0, 284.0)};

// The QR code without its quiet zone; its top right corner tells which way up the page is.
inline constexpr QRectF QrCode(160.0, 24.0, 30.0, 30.0);

inline constexpr QRectF Title(20.0, 20.0, 130.0, 9.0);
inline constexpr QRectF VariantText(20.0, 29.0, 130.0, 11.0);
inline constexpr QRectF NameBox(20.0, 46.0, 132.0, 15.0);
inline constexpr QRectF NameCaption(20.0, 41.0, 132.0, 5.0);
inline constexpr QRectF Instruction(20.0, 63.0, 172.0, 15.0);

inline constexpr int Columns = 3;
inline constexpr int RowsPerColumn = 20;
inline constexpr int TasksPerPage = Columns * RowsPerColumn;
inline constexpr double ColumnLeft = 22.0;
inline constexpr double ColumnStep = 62.0;
inline constexpr double HeaderRow = 85.0;
inline constexpr double FirstRow = 93.0;
inline constexpr double RowStep = 9.0;
inline constexpr double FirstCircle = 17.0; // from the column's left edge
inline constexpr double CircleStep = 9.0;
inline constexpr double CircleRadius = 2.6;
inline constexpr double CircleLine = 0.3;

// The centre of circle `answer` (1 to 4) of the task in place `slot` (0-based) of its page.
inline QPointF circleCentre(int slot, int answer)
{
    const int column = slot / RowsPerColumn;
    const int row = slot % RowsPerColumn;
    return {ColumnLeft + column * ColumnStep + FirstCircle + (answer - 1) * CircleStep,
            FirstRow + row * RowStep};
}

// The pages of a variant of `tasks` tasks: at least one, also for none.
inline int pagesFor(int tasks)
{
    return tasks <= 0 ? 1 : (tasks + TasksPerPage - 1) / TasksPerPage;
}

// The place in its variant (0-based) of the first task of page `page` (1-based).
inline int firstTaskOf(int page)
{
    return (page - 1) * TasksPerPage;
}

// The tasks page `page` of a variant of `tasks` tasks holds: none past its last page.
inline int tasksOnPage(int tasks, int page)
{
    return std::clamp(tasks - firstTaskOf(page), 0, TasksPerPage);
}
} // namespace SheetLayout
