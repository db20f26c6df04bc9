#pragma once

#include <QString>

#include <array>

// A test run is worth starting only when its result can be written down: the mark needs
// four intervals that convert, the journal and the statistics need their files.

// Checked at "Начать тестировать", before the pupil's name is asked, and when a class
// starts: fails with the first problem of the intervals (for 5, 4, 3 and 2), "ocenka2.dat"
// or "statistika2.dat". Results earlier finishes could not write go in now.
void requireRecordableTestRun(const std::array<QString, 4>& intervals);
