#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct TestRunState;

// A test run is worth starting only when its result can be written down: the mark needs
// four intervals that convert, the journal and the statistics need their files.

// What is wrong with the mark intervals for 5, 4, 3 and 2, or nothing.
std::optional<QString> markIntervalsProblem(const std::array<QString, 4>& intervals);

// What keeps a result file from taking an append, or nothing. The file must exist (only
// the clearing in its window creates it), be a regular file, writable and readable, in a
// folder that takes its lock file.
std::optional<QString> resultFileProblem(const QString& fileName);

// Checked at "Начать тестировать", before the pupil's name is asked: fails with the first
// problem of the run's intervals, "ocenka2.dat" or "statistika2.dat".
void requireRecordableTestRun(const TestRunState& run);

// The finish claims the run once; a second finish of the same run does nothing.
bool claimFinish(TestRunState& run);

// Appends the statistics and the journal entry of the finished run. A failure of one does
// not keep the other from being written; each failure comes back as a text naming its file.
QStringList recordFinishedTestRun(TestRunState& run);
