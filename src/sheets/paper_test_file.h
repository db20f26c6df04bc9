#pragma once

#include "common/file_names.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// A paper test as its answer sheets were made: kept in a file of our own beside the
// record files, so that sheets are marked on another day, after the program was closed.
struct PaperTask {
    QString question;     // the bank's text, as the statistics name a question
    qint32 rightCode = 0; // the right answers' digits in the variant's own order, ascending
    QByteArray identity;  // the question's identity in the answers log
    // The answers in the question's own numbering, as the bank holds them, and the circle
    // each stands at on the sheet: answer j is circle circles[j - 1]. The answers log keeps
    // a sheet's answers in the question's numbering, as a run at the computer. A file written
    // before they were kept has no answers.
    QStringList answers;
    std::array<qint8, 4> circles = {1, 2, 3, 4};
    bool operator==(const PaperTask&) const = default;
};

struct PaperTest {
    QString id; // eight hexadecimal digits, upper case: the sheets' QR codes carry it
    QDate made;
    QString topic;
    std::vector<std::vector<PaperTask>> variants; // variant v is variants[v - 1]
    // Sheets by a class list: the class and a sheet per pupil, in the list's order, pupil i
    // with variant i mod n + 1. Empty for sheets for anyone, a sheet per variant.
    QString className;
    QStringList pupils;
    // The variant the sheet of pupils[i] has.
    int variantOfPupil(qsizetype i) const { return int(i % qsizetype(variants.size())) + 1; }
    bool operator==(const PaperTest&) const = default;
};

// A new identity not used by any of `known`.
QString newPaperTestId(const std::vector<PaperTest>& known);

// The file's bytes and back. Each test is a block of its own with a checksum: reading skips
// a damaged block and keeps the others, so one bad sector never loses every paper test.
QByteArray encodePaperTests(const std::vector<PaperTest>& tests);
std::vector<PaperTest> decodePaperTests(const QByteArray& bytes);

// The tests of "blanki.dat" in the current folder; none when it does not exist. A file
// larger than any real use is refused with AppError.
std::vector<PaperTest> readPaperTests(const QString& fileName = Files::PaperTests);
// Adds a test to the file, rewriting it whole through a temporary file.
void addPaperTest(const PaperTest& test, const QString& fileName = Files::PaperTests);
