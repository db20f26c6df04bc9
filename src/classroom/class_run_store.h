#pragma once

#include "classroom/class_run.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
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

// The open runs of a class, kept in a folder of the program's own beside the record files:
// the class's file, and for each pupil the file of the drawn questions (written once, when
// the pupil joins) and the file of where the run stands (rewritten at every step).
class ClassRunStore
{
public:
    explicit ClassRunStore(QString folder);
    // Waits for the files still being written.
    ~ClassRunStore();
    ClassRunStore(const ClassRunStore&) = delete;
    ClassRunStore& operator=(const ClassRunStore&) = delete;

    // Makes the folder and writes the class's file; fails when either cannot be written.
    void writeClassFile(const QString& code, const ClassSettings& settings);
    // The class left in the folder, or nothing when there is none.
    std::optional<KeptClass> readKeptClass();
    // Removes the folder with everything in it: the class has ended.
    void removeClass();

    // Files are written by a thread of the store's own, in the order asked, with the runs'
    // contents as they were when asked: the class's event loop (the teacher's window, the
    // pupils' requests) does not wait for the disk.

    // A pupil has joined: the drawn questions, then the run's first step.
    void writeJoinedRun(const PupilRun& pupil);
    // A finished run is written before the call returns; an open one waits for
    // writeChangedRuns, so that a step costs no file of its own.
    void runChanged(const PupilRun& pupil);
    // Writes the open runs changed since the last call.
    void writeChangedRuns(const std::vector<std::unique_ptr<PupilRun>>& pupils);
    // Returns once every file asked for so far is written.
    void waitForWrites();

    // Texts of the runs that could not be written since the last call, for the teacher.
    QStringList takeWriteFailures();
    bool hasWriteFailures();

private:
    struct FileWrite {
        QString fileName;
        QByteArray contents;
        QString pupilName;
    };
    void writeRunFiles(const PupilRun& pupil, const QJsonObject& questions);
    void queueWrites(std::vector<FileWrite> writes);
    // Writes at once, in the calling thread; a failure is kept for takeWriteFailures.
    void writeFile(const FileWrite& write);
    void writeQueued();

    QString folder_;
    std::set<qint32> changed_;

    // Shared with the writing thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<FileWrite> queue_;
    QString writingFile_; // the file the thread is writing now, if any
    bool stopping_ = false;
    QStringList failures_;
    std::thread writer_;
};
