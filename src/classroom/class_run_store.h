#pragma once

#include "classroom/class_run.h"
#include "results/run_recorder.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

// A class as a restart of the program finds it: its code, its settings and its runs.
struct KeptClass {
    QString code;
    ClassSettings settings;
    std::vector<std::unique_ptr<PupilRun>> pupils;
};

// What the recorder made of a finished run handed to the store.
struct RunRecording {
    qint32 pupilId = 0;
    QString runId;
    RecordOutcome outcome;
};

// The open runs of a class, kept in a folder of the program's own beside the record files:
// the class's file, and for each pupil the file of the drawn questions (written once, when
// the pupil joins) and the file of where the run stands (rewritten at every step). The
// finished runs' results go to the recorder from here too, so that the disk work of a class
// is done by one thread of the store's own and the class's event loop (the teacher's window,
// the pupils' requests) never waits for it.
class ClassRunStore
{
public:
    // `recordingsReady` is called by the store's thread whenever recordings wait to be taken.
    explicit ClassRunStore(QString folder, std::function<void()> recordingsReady = {});
    // Writes and records what is still asked for, then returns.
    ~ClassRunStore();
    ClassRunStore(const ClassRunStore&) = delete;
    ClassRunStore& operator=(const ClassRunStore&) = delete;

    // Makes the folder and writes the class's file; fails when either cannot be written.
    void writeClassFile(const QString& code, const ClassSettings& settings);
    // The class left in the folder, or nothing when there is none.
    std::optional<KeptClass> readKeptClass();
    // Removes the folder with everything in it: the class has ended.
    void removeClass();

    // Files are written by the store's thread, in the order asked, with the runs as they
    // were when asked.

    // A pupil has joined: the drawn questions, then the run's first step.
    void writeJoinedRun(const PupilRun& pupil);
    // An open run waits for writeChangedRuns, so that a step costs no file of its own; a
    // finished one is written at once.
    void runChanged(const PupilRun& pupil);
    // Writes the open runs changed since they were last written, the longest waiting first
    // and at most `most` of them; true when some are left for the next call. Each is copied
    // in the calling thread, so a class thread that must answer in between asks for a few
    // at a time.
    bool writeChangedRuns(const std::function<const PupilRun*(qint32)>& pupilById,
                          size_t most = std::numeric_limits<size_t>::max());
    // Finished runs for the recorder: whatever waits when the thread comes to them is
    // recorded together (one lock, one append and one sync of each file), then each run's
    // file says whether its result is safe. takeRecordings() gives what became of them.
    void recordFinished(const std::vector<const PupilRun*>& pupils);
    std::vector<RunRecording> takeRecordings();
    // Returns once every file asked for so far is written and every run asked for recorded.
    void waitForWrites();

    // Texts of the runs that could not be written since the last call, for the teacher.
    QStringList takeWriteFailures();
    bool hasWriteFailures();

private:
    // A copy of the run, made when asked: the thread reads it while the class goes on.
    using RunCopy = std::shared_ptr<const PupilRun>;
    enum class Work { Questions, Run, Record };
    struct FileWrite {
        Work work = Work::Run;
        QString fileName;
        RunCopy pupil;
    };
    void queueWrites(std::vector<FileWrite> writes);
    // Runs of the store's thread.
    void writeQueued();
    void doBatch(std::vector<FileWrite>& batch);
    void writeFile(const QString& fileName, const QByteArray& contents, const QString& pupilName);

    void markChanged(qint32 id);

    QString folder_;
    // The runs changed and not yet asked to be written, and the order they changed in.
    std::set<qint32> changed_;
    std::deque<qint32> changedOrder_;
    std::function<void()> recordingsReady_;
    // The store's thread's own: runs recorded safely, whose files say so from then on.
    std::set<QString> safeRuns_;

    // Shared with the store's thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<FileWrite> queue_;
    bool busy_ = false; // the thread is at work on what it took from the queue
    bool stopping_ = false;
    QStringList failures_;
    std::vector<RunRecording> recordings_;
    std::vector<RunCopy> spent_; // written, to be freed by the class's thread
    std::thread writer_;
};
