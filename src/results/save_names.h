#pragma once

#include <QString>

class QWidget;

// Asks for the name of a CSV file to save, with the given file name suggested; an empty
// text when the teacher cancelled. A name typed without a suffix gets ".csv".
QString askCsvFileName(QWidget* parent, const QString& suggested);

// The same for a PNG picture.
QString askPngFileName(QWidget* parent, const QString& suggested);
