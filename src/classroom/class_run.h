#pragma once

#include "settings/countdown.h"
#include "testing/test_run.h"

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
};

// Reads "fn.dat" and "timdat.dat" and fails, as "Начать тестировать" does, when a result
// of the class could not be written down or the bank cannot supply the question count.
ClassSettings readClassSettings();

// One pupil's run in the browser: the test library's run and countdown, and what the page
// needs to come back to it.
struct PupilRun {
    qint32 id = 0;
    // The pupil's token is never kept, on disk or here: only its hash, to compare with.
    QByteArray tokenHash;
    QString name;
    TestRunState run;
    // Only the counters, MinutesLeft and SecondsLeft, of this pupil: the server's clock steps
    // them, not the countdown's timer.
    Countdown countdown;
    bool timed = false;
    // The countdown has been stepped up to this moment; the next second counts from here.
    qint64 lastTickMs = 0;
    // The boxes or the button the pupil has chosen on the question on screen.
    std::array<bool, 4> chosen{};
    bool answered = false;
    bool timeUp = false;
    bool endedByTeacher = false;
    // The result is in the journal and the statistics.
    bool recorded = false;
    // Picture ids given out: by question number, and by review position.
    std::map<qint32, QString> questionPictures;
    std::map<qint32, QString> reviewPictures;

    bool finished() const { return run.Finished; }
    // Seconds until the countdown ends; the counters hold seconds of the current minute
    // plus whole minutes.
    qint32 secondsLeft() const { return countdown.SecondsLeft + 60 * countdown.MinutesLeft; }
};
