/*
 * Connects the test window and the name dialog to one TestRun and its countdown. prepareStart
 * rereads the time limit into the shared TimeLimit, takePupilName dates the pupil and starts the
 * one-second timer when startCountdown accepts the limit, and begin draws the run that the step
 * methods then drive. finish ends the run, either from the window or when the timer finds the time
 * expired, and records it together with any runs that could not be recorded earlier.
 */
#include "testing/session.h"

#include "common/file_names.h"
#include "common/handler.h"
#include "common/platform.h"
#include "content/active_topic.h"
#include "content/bank_files.h"
#include "results/run_recorder.h"
#include "settings/settings_records.h"

#include <QTimer>

TestSession::TestSession(ActiveTopic& active, TimeLimit& limit, QObject* parent)
    : QObject(parent), active_(active), limit_(limit), Timer1(new QTimer(this))
{
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TestSession::Timer1Timer);
}

TestSession::~TestSession() = default;

bool TestSession::countdownRunning() const
{
    return Timer1->isActive();
}

TestStart TestSession::prepareStart()
{
    // This is read on each start, so a limit changed in the settings applies to the next run.
    limit_.record = readTimeLimitRecord();
    if (!unrecorded_.empty()) {
        // recordRuns gives one outcome per run, in the same order as the runs it gets. Only the
        // runs whose outcome's safe() is false are kept for another try.
        const std::vector<RecordOutcome> outcomes = recordRuns(unrecorded_);
        std::vector<FinishedRun> still;
        for (size_t i = 0; i < outcomes.size(); ++i)
            if (!outcomes[i].safe())
                still.push_back(unrecorded_[i]);
        unrecorded_ = std::move(still);
    }
    return prepareTestStart(active_);
}

void TestSession::takePupilName(const QString& name)
{
    pupil_ = {name, currentShortDate()};
    if (startCountdown(countdown_, limit_.record.minutes)) {
        Timer1->start();
        Q_EMIT countdownStarted();
    } else {
        Timer1->stop();
        Q_EMIT untimedRunStarted();
    }
}

void TestSession::begin(const TestStart& start)
{
    // One seed per test start; the draw and every answer order then draw on from it.
    programRandom().seedFromCounter();
    run_.start(start.settings, start.bank, pupil_, programRandom(),
               [](const std::vector<qint32>& positions) {
                   return readQuestionsAt(Files::Bank, positions);
               });
}

void TestSession::takeUpQuestion()
{
    run_.takeUpQuestion();
}

void TestSession::selectRadio(int slot)
{
    run_.selectRadio(slot);
}

void TestSession::setCheckBox(int slot, bool ticked)
{
    run_.setCheckBox(slot, ticked);
}

void TestSession::next()
{
    run_.next();
}

void TestSession::stopCountdown()
{
    Timer1->stop();
}

void TestSession::finish(FinishReason reason)
{
    // The timer and the countdown counters stop even when no run is under way. The global
    // qualifier on stopCountdown reaches the free function, which this class's member of the same
    // name would otherwise hide.
    Timer1->stop();
    ::stopCountdown(countdown_, limit_.record.minutes);
    // A run that was never begun, or has already ended, is not recorded again. This is what keeps
    // the finish from the timer and a later finish from the window from recording the same run
    // twice.
    if (!run_.started() || run_.finished())
        return;
    unrecorded_.push_back(run_.finish(reason));
    const std::vector<RecordOutcome> outcomes = recordRuns(unrecorded_);
    std::vector<FinishedRun> still;
    for (size_t i = 0; i < outcomes.size(); ++i)
        if (!outcomes[i].safe())
            still.push_back(unrecorded_[i]);
    // The newest run was pushed last, so the last outcome holds its failures.
    const QStringList failures = outcomes.back().failures;
    unrecorded_ = std::move(still);
    Q_EMIT runFinished(failures);
}

void TestSession::Timer1Timer()
{
    guarded([&] {
        const CountdownTick tick = countdownTick(countdown_);
        if (limit_.record.showClock)
            Q_EMIT clockShown(tick.clock);
        if (!tick.expired)
            return;
        Timer1->stop();
        Q_EMIT timeUp();
        finish(FinishReason::TimeUp);
    });
}
