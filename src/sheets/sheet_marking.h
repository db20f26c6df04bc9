#pragma once

#include "settings/settings_records.h"
#include "sheets/paper_test_file.h"
#include "sheets/sheet_reading.h"

#include <QStringList>

#include <array>
#include <vector>

// A read page set against its paper test: the answers, the number right and the mark.
struct MarkedPage {
    PageReading reading;
    QString refusal;    // the reading's, or why the page does not fit any paper test
    int firstTask = 0;  // 0-based number of the page's first task in its variant
    QString answers;    // "2 4 13 - 1": digits filled, "-" none, "?" an unsure circle
    QStringList unsure; // "5: 3" for circle 3 of task 5
    int right = 0;      // tasks answered right and read without doubt
    int asked = 0;      // the variant's tasks
    QString mark;       // empty while a circle is unsure or a page of the sheet is missing
    // Refused as a sheet read before: the same scan again, or the teacher said so.
    bool repeat = false;
    // Marked all the same, but with the same answers and a name box like an earlier page's:
    // maybe the same sheet again, which the teacher decides.
    QString suspectedRepeat;
    bool marked() const { return !mark.isEmpty(); }
};

// The four intervals ("lo-hi" for 5, 4, 3 and 2) for a variant of `tasks` tasks: the
// settings' own when the count is theirs, otherwise theirs in proportion.
std::array<QString, 4> markIntervalsFor(int tasks, const nastroika& settings);

// The pages in reading order, each set against the paper tests: an unknown paper test or
// variant and a second page of the same scan are refused. Two pages with the same answers
// are two pupils' sheets, however alike: only a name box like the other's makes one a
// suspected repeat, told in its note. A variant on several pages gets its mark on the page
// that completes it, right after the others.
std::vector<MarkedPage> markPages(const std::vector<PageReading>& pages,
                                  const std::vector<PaperTest>& tests, const nastroika& settings);

// The task's right answers as circles.
std::array<bool, 4> rightCircles(qint32 rightCode);
