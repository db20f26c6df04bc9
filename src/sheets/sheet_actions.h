#pragma once

#include "content/question_record.h"

#include <vector>

class QWidget;

// "Бланки ответов…": asks where to write the sheets of the drawn variants (each variant's
// tasks in order), writes them and keeps their paper test in "blanki.dat", so that the scans
// are marked later. Before a generation there is nothing to make sheets of, and a box says so.
void makeAnswerSheets(QWidget* parent, const std::vector<std::vector<vopros>>& variants);

// "Бланки по списку класса…": the same, a sheet per pupil of the class now testing with the
// name printed and in the QR code, the variants dealt round the list.
void makeAnswerSheetsByClass(QWidget* parent, const std::vector<std::vector<vopros>>& variants);

// "Напечатать бланки…": the same sheets through the print dialog; the paper test is kept
// once they are printed.
void printAnswerSheets(QWidget* parent, const std::vector<std::vector<vopros>>& variants);
