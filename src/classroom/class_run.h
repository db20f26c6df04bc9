#pragma once

#include "testing/countdown.h"
#include "testing/run.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <map>

// Where a class takes its time from, so that a countdown of minutes is tested in an instant.
class ClassClock
{
public:
    virtual ~ClassClock() = default;
    // Milliseconds since the epoch: a run kept on disk goes on counting across a restart.
    virtual qint64 nowMs() const = 0;
};

class SystemClassClock : public ClassClock
{
public:
    qint64 nowMs() const override;
};

// The settings of the moment the class starts with; every pupil of the class gets them.
struct ClassSettings {
    qint32 questionsPerTest = 0;
    std::array<QString, 4> markIntervals;
    qint32 limitMinutes = 0; // 0: no countdown
    bool showClock = false;
    // The active topic's name, which the answers log files each run under.
    QString topicName;
    // The class's own identity, made when it starts: the work its runs belong to.
    QString classId;
};

// Reads "fn.dat" and "timdat.dat" and fails, as "Начать тестировать" does, when a result
// of the class could not be written down or the bank cannot supply the question count.
ClassSettings readClassSettings();

// One pupil's run in the browser: the test library's run, the pupil's countdown, and what
// the page needs to come back to it.
struct PupilRun {
    qint32 id = 0;
    // The pupil's token is never kept, on disk or here: only its hash, to compare with.
    QByteArray tokenHash;
    QString name;
    TestRun run;
    // The server's clock steps the counters; no timer does.
    CountdownCounters countdown;
    bool timed = false;
    // The countdown has been stepped up to this moment; the next second counts from here.
    qint64 lastTickMs = 0;
    // The boxes or the button the pupil has chosen on the question on screen.
    std::array<bool, 4> chosen{};
    bool answered = false;
    // The result is with the recorder: written, or kept in its queue to be written.
    bool recorded = false;
    // Handed to the recorder, which has not said yet what became of it; not kept on disk.
    bool recording = false;
    // The teacher has been told that recording it failed; not kept on disk.
    bool failureTold = false;
    // The teacher lets the pupil take the test again: the next join of the name starts a new
    // run, and this one stays as it was recorded.
    bool retakeAllowed = false;
    // Picture ids given out: by question number, and by review position.
    std::map<qint32, QString> questionPictures;
    std::map<qint32, QString> reviewPictures;

    bool finished() const { return run.finished(); }
    bool timeUp() const { return finished() && run.finishReason() == FinishReason::TimeUp; }
    bool endedByTeacher() const
    {
        return finished() && run.finishReason() == FinishReason::ClassEnded;
    }
    qint32 secondsLeft() const { return countdown.secondsLeft(); }
    // Nothing chosen yet on the first question, so nothing at all: a pupil who joined and
    // left, or never began, has no result to give.
    bool untouched() const { return run.questionNumber() <= 1 && !answered; }
};
