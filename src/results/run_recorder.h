#pragma once

#include "results/finished_run.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// What recording a run did.
struct RecordOutcome {
    // Its identity was in the answers log already: the run was recorded before, nothing was
    // written now.
    bool alreadyRecorded = false;
    // Written to each file, now or by an earlier try.
    bool statistics = false;
    bool journal = false;
    bool log = false;
    // What is not written waits in the results queue for the next recording.
    bool kept = false;
    // A text per failure for the teacher, naming the file.
    QStringList failures;

    bool written() const { return alreadyRecorded || (statistics && journal && log); }
    // Written, or sure to be: nobody needs to record the run again.
    bool safe() const { return written() || kept; }
};

// The one way results reach the statistics ("statistika2.dat"), the journal ("ocenka2.dat")
// and the answers log ("otvety.dat"): each under its lock, after what earlier recordings left
// waiting. A run is recorded once by its identity, whatever fails or stops the program half
// way and however often it is handed over again: a run the log holds is skipped, and an
// append that may have happened before is looked for where it began. The answers log comes
// last, so that a run it holds has the journal and the statistics too. What cannot be
// written waits in the results queue ("zapis.dat") and goes in, once, with the next
// recording that can write it; the outcome says so.
RecordOutcome recordRun(const FinishedRun& run);
// The same for several runs at once, each file written once for all of them.
std::vector<RecordOutcome> recordRuns(const std::vector<FinishedRun>& runs);

// Writes what earlier recordings left waiting, as far as the files let it. The failure of
// the queue itself (its lock held for good, a damaged file), or nothing.
std::optional<QString> recordWaitingRuns();

// What keeps a result file from taking an append, or nothing. The file must exist (only
// the clearing in its window creates it), be a regular file, writable and readable, in a
// folder that takes its lock file.
std::optional<QString> resultFileProblem(const QString& fileName);

// For the tests of a stop half way (a power cut, a killed program): `stop` is called after
// each file has taken its runs (with the file's name), and whatever it throws, other than
// AppError, leaves the recording there, as the files and the queue are. Empty: no stop.
void setRecordingStop(std::function<void(const QString& file)> stop);

// The runs waiting in the results queue, for the tests that look into it.
std::vector<FinishedRun> waitingRuns(const QString& fileName = Files::ResultsQueue);
