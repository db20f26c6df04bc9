#pragma once

#include "settings/time_limit.h"
#include "testing/countdown.h"
#include "testing/run.h"
#include "testing/run_start.h"

#include <QObject>
#include <QStringList>

#include <vector>

class ActiveTopic;
class QTimer;

// The test at the computer: the run under way (or the last one), the pupil's name and the
// countdown of a timed run. "Начать тестировать" reads the settings and the time limit here,
// the name dialog gives the name here, the test window steps the run here and shows what it
// reads back; the session counts down, finishes the run and records it. The program owns
// one; the test window and the pupil-name dialog are its views.
class TestSession : public QObject
{
    Q_OBJECT

public:
    // `active` and `limit` outlive the session.
    TestSession(ActiveTopic& active, TimeLimit& limit, QObject* parent = nullptr);
    ~TestSession() override;

    const TestRun& run() const { return run_; }
    const CountdownCounters& countdown() const { return countdown_; }
    bool countdownRunning() const;

    // "Начать тестировать" up to the pupil's name: reads the time limit, the settings and
    // the bank, and makes sure the result can be written down. Failures throw.
    TestStart prepareStart();
    // The pupil confirmed the name (it may be empty): it and today's date go with the runs
    // begun from now on, and a limit of some minutes starts the countdown.
    void takePupilName(const QString& name);
    // Draws the run a ready start allows, under the name last taken.
    void begin(const TestStart& start);

    // The pupil's steps on the question on screen.
    void takeUpQuestion();
    void selectRadio(int slot);
    void setCheckBox(int slot, bool ticked);
    // "Дальше": the next question is due, or the finish after the last.
    void next();

    // Stops the countdown and ends the run under way, recording it; a run that has ended
    // is not ended again.
    void finish(FinishReason reason);
    // Stops the countdown without ending anything: the program is closing.
    void stopCountdown();

Q_SIGNALS:
    // The name was confirmed: the run is timed, and the clock shows; or it is not.
    void countdownStarted();
    void untimedRunStarted();
    // A second of a timed run has passed; `clock` is the time left, when the limit shows it.
    void clockShown(const QString& clock);
    // The time is up; the run is finished right after.
    void timeUp();
    // The run has ended and has its mark; `failures` say what could not be recorded.
    void runFinished(const QStringList& failures);

private:
    void Timer1Timer();

    ActiveTopic& active_;
    TimeLimit& limit_;
    TestRun run_;
    RunPupil pupil_;
    CountdownCounters countdown_;
    QTimer* Timer1;
    // Finished runs the recorder could neither write nor keep: handed to it again with the
    // next finish or start.
    std::vector<FinishedRun> unrecorded_;
};
