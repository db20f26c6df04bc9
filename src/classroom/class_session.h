#pragma once

#include "classroom/class_service.h"
#include "settings/countdown.h"
#include "testing/test_run.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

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

// What the teacher sees of a pupil.
struct PupilProgress {
    QString name;
    qint32 question = 0; // the question on screen, k of count
    qint32 count = 0;
    std::optional<qint32> secondsLeft;
    QString mark; // once finished
    bool finished = false;
};

// A class: the code that lets pupils in, their runs, and the rules of the test window for
// each of them. The session holds the state and the clock; a page only ever sees the
// question on screen. Open runs are kept in a folder of the program's own beside the record
// files, rewritten at every step, so that a restart finds them.
class ClassSession : public ClassService
{
public:
    struct Options {
        QString folder = QStringLiteral("klass");
        int wrongCodeDelayMs = 1000;
        int wrongCodesPerMinute = 5;
        int maxPupils = 1000;
    };

    ClassSession(ClassClock& clock, Options options);
    explicit ClassSession(ClassClock& clock) : ClassSession(clock, Options{}) {}
    ~ClassSession() override;

    // A class with a new code and the settings of the moment; fails with the reason when
    // no test can start. A class kept on disk from before is ended first.
    void start();
    // Takes up the class kept on disk by an earlier start, with its code and its pupils;
    // false when there is none.
    bool resumeKept();
    // "Завершить": the open runs end as the countdown ends them, their results are written
    // and the class takes nobody new. Pupils can still see their marks.
    void endClass();

    bool running() const { return running_; }
    const QString& code() const { return code_; }
    const ClassSettings& settings() const { return settings_; }
    std::vector<PupilProgress> progress();
    // Texts of result-file failures since the last call, for the teacher.
    QStringList takeFailures();

    // Told after every change of a pupil's run.
    std::function<void()> changed;
    // Called once for every run whose result has been recorded (the journal, the statistics
    // and the answers log), so the teacher sees it at once.
    std::function<void(const PupilRun&)> runRecorded;

    ClassReply join(const QJsonObject& request, const QString& address) override;
    ClassReply state(const QJsonObject& request) override;
    ClassReply answer(const QJsonObject& request) override;
    ClassReply next(const QJsonObject& request) override;
    ClassReply result(const QJsonObject& request) override;
    std::optional<QByteArray> picture(const QString& id) override;
    void tick() override;

private:
    PupilRun* runOf(const QJsonObject& request, ClassReply& refusal);
    void stepCountdown(PupilRun& pupil);
    void takeUpQuestion(PupilRun& pupil);
    void finish(PupilRun& pupil);
    QString pictureId(const QString& fileName);
    QJsonObject stateOf(PupilRun& pupil);
    bool tooManyWrongCodes(const QString& address, qint64 now);
    // Rewrites the pupil's run file, and the file of its questions when they are given.
    void save(const PupilRun& pupil, const QJsonObject& questions = {});
    void writeRun(const PupilRun& pupil, const QJsonObject& questions);
    // Writes the open runs changed since the last flush.
    void flush();
    void saveClass();
    void notify();

    ClassClock& clock_;
    Options options_;
    bool running_ = false;
    QString code_;
    ClassSettings settings_;
    std::vector<std::unique_ptr<PupilRun>> pupils_;
    std::map<QByteArray, PupilRun*> byToken_;
    std::map<QString, QString> pictureFiles_; // opaque id -> file in the data folder
    std::map<QString, std::deque<qint64>> wrongCodes_;
    QStringList failures_;
    std::set<qint32> unsaved_;
};
