#pragma once

#include "classroom/class_bank.h"
#include "classroom/class_run_store.h"
#include "classroom/class_service.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// What the teacher sees of a pupil.
struct PupilProgress {
    qint32 id = 0; // for allowRetake()
    QString name;
    qint32 question = 0; // the question on screen, k of count
    qint32 count = 0;
    std::optional<qint32> secondsLeft;
    QString mark; // once finished
    bool finished = false;
    // Joined and answered nothing; after the end of the class, a run that was never written.
    bool notStarted = false;
    bool retakeAllowed = false;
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
    // and the class takes nobody new and no answer. Pupils can still see their marks and
    // reviews until the next start or the session's end.
    void endClass();

    bool running() const { return running_; }
    const QString& code() const { return code_; }
    const ClassSettings& settings() const { return settings_; }
    std::vector<PupilProgress> progress();
    // "Разрешить пересдачу": the pupil of this finished run may join again under the name
    // and start a new run; this one stays recorded. False for a run that is not finished.
    bool allowRetake(qint32 pupilId);
    // Texts of result-file failures since the last call, for the teacher.
    QStringList takeFailures();
    // Returns once every run file asked for so far is on disk and every finished run is
    // recorded (or has failed to be), with what became of them taken in.
    void waitForDiskWork();

    // Told after every change of a pupil's run.
    std::function<void()> changed;
    // Called once for every run whose result has been recorded (the journal, the statistics
    // and the answers log), so the teacher sees it at once. Results are recorded by the run
    // store's thread: what became of them comes back through the event loop of the thread
    // that made the session (or waitForDiskWork()).
    std::function<void(const PupilRun&)> runRecorded;

    ClassReply joinClass(const QJsonObject& request, const QString& address) override;
    ClassReply state(const QJsonObject& request) override;
    ClassReply answerQuestion(const QJsonObject& request) override;
    ClassReply nextQuestion(const QJsonObject& request) override;
    ClassReply runResult(const QJsonObject& request) override;
    std::optional<QByteArray> pictureBytes(const QString& id) override;
    void tick() override;

private:
    // The latest run of the pupil by this name, as the journal tells pupils apart.
    PupilRun* runNamed(const QString& name);
    PupilRun* runOf(const QJsonObject& request, ClassReply& refusal);
    void stepCountdown(PupilRun& pupil);
    void takeUpQuestion(PupilRun& pupil);
    // Ends the run and hands it to the recorder (or leaves it to recordUnrecorded()).
    void finishRun(PupilRun& pupil, FinishReason reason);
    void handOver(const std::vector<PupilRun*>& pupils);
    // Open runs kept on disk whose result is in the answers log: finished as recorded.
    void finishRecordedRuns();
    // The finished runs not with the recorder: those finished together, and those the
    // recorder could neither write nor keep, tried again.
    void recordUnrecorded();
    // What the recorder made of the runs handed over: the teacher is told.
    void takeRecordings();
    PupilRun* pupilById(qint32 id);
    // When the run's countdown ends, for the tick.
    void expectExpiry(const PupilRun& pupil);
    QString pictureId(const QString& fileName);
    QJsonObject stateOf(PupilRun& pupil);
    bool tooManyWrongCodes(const QString& address, qint64 now);
    // The one path of "answer" and "Дальше": the pupil's run, its countdown stepped, and the
    // step taken only on the question on screen of a run still open.
    using Step = std::function<std::optional<ClassReply>(PupilRun&)>;
    ClassReply stepOnScreen(const QJsonObject& request, const std::optional<ClassReply>& malformed,
                            const Step& step);
    // Keeps the step of the run on disk while the class goes on.
    void keepRunOnDisk(const PupilRun& pupil);
    // Hands the changed open runs to the store, `most` now and the rest soon after.
    void writeChangedRuns(size_t most = std::numeric_limits<size_t>::max());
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
    ClassBank bank_;
    QStringList failures_;
    // Runs finished now are left to recordUnrecorded(), which records them together.
    bool recordLater_ = false;
    bool writingLater_ = false;
    // The timed open runs by the moment their countdown ends: the tick looks at those due.
    std::set<std::pair<qint64, qint32>> expiries_;
    // Lives in the session's thread: the store's thread reaches the session through it.
    QObject inThread_;
    ClassRunStore store_;
};
