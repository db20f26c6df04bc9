#pragma once

#include "common/file_names.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Class lists come from a school's electronic journal or a spreadsheet: a text or CSV file,
// one pupil a line, "Фамилия Имя" or columns ("Фамилия;Имя;Отчество", "№;ФИО", split at
// ";", "," or tab, fields quoted or not), in UTF-8 (with or without its mark), UTF-16 with
// its mark, or Windows-1251. A header line is recognised and tells the columns; numbering
// ("1.", "1;") is dropped, and so is the patronymic: pupils type "Фамилия Имя".

// Longer lines are no line of a list (a paragraph, a binary file read as text).
inline constexpr int MaxListLineLength = 255;

struct ListLine {
    int number = 0; // from 1
    QString name;
};

// A line that gave no pupil, with the reason for the teacher.
struct SkippedLine {
    int number = 0;
    QString why;
};

struct PupilListReading {
    // Each pupil once, in the order of the file.
    std::vector<ListLine> pupils;
    // Blank lines are left out; every other line without a pupil is here, in file order.
    std::vector<SkippedLine> skipped;
};

PupilListReading readPupilList(const QByteArray& bytes);

// The bytes of a list file: a regular file of at most 1 MB.
QByteArray readListFile(const QString& fileName);

struct ClassImport {
    QString className;
    qint64 read = 0;  // pupils the file gave
    qint64 added = 0; // of them, new to the class
    // The lines that added nobody, in file order, also those of pupils already in the class.
    std::vector<SkippedLine> skipped;

    // The report: the counts, then one line per skipped line.
    QString text() const;
};

// Adds the file's pupils that the class does not have yet, making the class when it is new;
// nothing else in the lists changes, so importing the same list again changes nothing. A
// file that gives no pupil changes nothing either.
ClassImport importClassList(const QString& fileName, const QString& className,
                            const QString& listsFile = Files::ClassLists);
