#pragma once

#include "sheets/sheet_marking.h"

#include <QString>

// What the review and the report say of a page read and marked: its unsure circles task by
// task, the task first ("задача 5: неясен кружок 3; задача 7: неясны кружки 2, 4"), or
// that the mark comes with the variant's last page. Empty for a page marked without doubt.
QString markedPageNote(const MarkedPage& page);
