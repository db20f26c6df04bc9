#pragma once

#include "classroom/class_run.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <set>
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
    explicit ClassRunStore(QString folder) : folder_(std::move(folder)) {}

    // Makes the folder and writes the class's file; fails when either cannot be written.
    void writeClassFile(const QString& code, const ClassSettings& settings);
    // The class left in the folder, or nothing when there is none.
    std::optional<KeptClass> readKeptClass() const;
    // Removes the folder with everything in it: the class has ended.
    void removeClass();

    // A pupil has joined: the drawn questions and the run's first step, written at once.
    void writeJoinedRun(const PupilRun& pupil);
    // A finished run is written at once; an open one waits for writeChangedRuns, so that
    // no pupil's answer waits for the disk.
    void runChanged(const PupilRun& pupil);
    // Writes the open runs changed since the last call.
    void writeChangedRuns(const std::vector<std::unique_ptr<PupilRun>>& pupils);

    // Texts of the runs that could not be written since the last call, for the teacher.
    QStringList takeFailures();

private:
    void writeRunFiles(const PupilRun& pupil, const QJsonObject& questions);

    QString folder_;
    std::set<qint32> changed_;
    QStringList failures_;
};
