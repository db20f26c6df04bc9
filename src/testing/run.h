#pragma once

#include "common/random.h"
#include "content/question_record.h"
#include "results/finished_run.h"
#include "testing/draw.h"
#include "testing/mark.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// What a run is started with: the settings of the moment and where it belongs.
struct RunSettings {
    qint32 questionsPerTest = 0;
    // For the marks 5, 4, 3 and 2.
    std::array<QString, 4> markIntervals;
    // The active topic, which the answers log files the run under.
    QString topic;
    RunWay way = RunWay::Computer;
    QString work;
};

// The pupil as the run knows them: the name as given, and the day given, in the short date
// format, that the journal files the run under.
struct RunPupil {
    QString name;
    QString date;
};

// What ended a run.
enum class FinishReason : quint8 {
    Pupil,      // "Дальше" on the last question
    TimeUp,     // the countdown ran out
    ClassEnded, // the teacher ended the class
};

// One test run: the draw, the question on screen, the answers and the mark. Whoever runs a
// test (the test window through its session, a class in the browser) steps it with the
// pupil's actions and reads what to show from its accessors; its finish gives the run as a
// FinishedRun for the recorder. Positions are 1-based as the pupil counts them.
class TestRun
{
public:
    // Gives the records at the drawn bank positions, in the order asked.
    using RecordReader = std::function<std::vector<vopros>(const std::vector<qint32>&)>;

    // Draws the questions from `bank` and reads them through `read`, each with its answers
    // shuffled, all from `random`; the run gets a new identity and question 1 is next.
    // Fails with the refusal's text when the bank cannot supply the count.
    void start(const RunSettings& settings, const TestBank& bank, const RunPupil& pupil,
               RandomSource& random, const RecordReader& read);

    bool started() const { return !questions_.empty(); }
    const QString& id() const { return id_; }
    const RunSettings& settings() const { return settings_; }
    const RunPupil& pupil() const { return pupil_; }
    qint32 questionCount() const { return qint32(questions_.size()); }

    // The position of the question on screen, 1 to questionCount(); past it once the last
    // question is left.
    qint32 questionNumber() const { return index_; }
    bool questionOnScreen() const { return index_ >= 1 && index_ <= questionCount(); }
    bool pastLastQuestion() const { return started() && index_ > questionCount(); }
    // The question on screen, its answers in the slots shown.
    const vopros& question() const;
    // The question at a position, 1 to questionCount(), as shown.
    const vopros& questionAt(qint32 position) const;
    // The question on screen (or, after the finish, the last one taken up) has several
    // correct answers, answered with boxes; before any question, one.
    bool multipleAnswers() const { return codeLength_ > 1; }

    // The question on screen is shown: its clock starts, and what was chosen on it is
    // forgotten. Showing it again keeps its clock.
    void takeUpQuestion();
    // The radio button of a slot was selected: the question gets this outcome, replacing the
    // one of an earlier selection.
    void selectRadio(int slot);
    // The box of a slot was ticked or unticked.
    void setCheckBox(int slot, bool ticked);
    // The slots ticked on the question on screen, ascending ("13").
    QString tickedSlots() const;
    // "Дальше": a several-answer question counts as right only with exactly the correct
    // boxes; the next question is due (or the finish, after the last).
    void next();

    bool finished() const { return finished_; }
    // Ends the run and gives it for the recorder: the mark from the answers counted so far,
    // and every drawn question's outcome. Fails, leaving the run open, when the intervals do
    // not convert. Once finished, a run is not finished again.
    FinishedRun finish(FinishReason reason);
    FinishReason finishReason() const { return reason_; }
    // Finishes the run as the recorder has it, when what the pupil did after the last kept
    // step is known only from there: `answers` are the drawn questions' answers in the order
    // shown, in the questions' own numbering.
    void finishAsRecorded(const std::vector<AnsweredQuestion>& answers, FinishReason reason);
    // The finished run again, as finish() gave it.
    FinishedRun result() const;

    qint32 correctCount() const { return correct_; }
    const QString& mark() const { return mark_; }
    // The wrongly answered questions in the order they were answered, as shown.
    qint32 wrongCount() const { return qint32(wrongOrder_.size()); }
    const vopros& wrongQuestion(qint32 position) const;
    // The slots the pupil chose on that question, as shown ("2" or "13").
    const QString& wrongChoice(qint32 position) const;
    // The texts of a question's correct answers, in slot order.
    static QStringList correctAnswerTexts(const vopros& shown);

    // The whole run as one value for a store that keeps it across a restart; the draw is
    // under the key "drawn", which a store may keep apart, as it never changes.
    QJsonObject snapshot() const;
    // The run from its snapshot; false, leaving this run as it was, for one that does not
    // describe a run.
    bool restore(const QJsonObject& snapshot);

private:
    enum class Scored : quint8 { None, Right, Wrong };
    struct Drawn {
        qint32 position = 0;       // in the bank, 1-based
        vopros record;             // as stored
        std::array<int, 4> perm{}; // answer j of the record sits in slot perm[j - 1]
        vopros shown;              // in its slots, the code remapped
        QString slots;             // chosen, "2" or "13"
        Scored scored = Scored::None;
        bool taken = false; // shown to the pupil
        qint64 milliseconds = 0;
    };

    Drawn& onScreen();
    const Drawn& onScreen() const;
    void score(Drawn& q, bool right);
    void stopTiming();
    FinishedQuestion finishedQuestion(const Drawn& q) const;

    QString id_;
    RunSettings settings_;
    RunPupil pupil_;
    std::vector<Drawn> questions_;
    // Positions in questions_ of the wrong answers, in the order answered.
    std::vector<size_t> wrongOrder_;
    qint32 index_ = 0;
    qint32 correct_ = 0;
    qint32 codeLength_ = 0;
    std::array<bool, 4> ticked_{};
    QString mark_;
    bool finished_ = false;
    FinishReason reason_ = FinishReason::Pupil;
    QDateTime finishedAt_;
    // The question being timed (1-based; 0 for none) and since when.
    qint32 timedQuestion_ = 0;
    QDateTime timedSince_;
};
