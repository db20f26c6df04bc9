#pragma once

#include "common/random.h"
#include "content/question_record.h"
#include "results/answers_log.h"
#include "results/result_records.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class Countdown;

// One wrongly answered question: its position in the shuffled bank, and the correct
// answer's text while the review shows it.
struct prav_otvet {
    qint32 questionNo = 0;
    QString answerText;
};

// What a test start knows of "danye.dat" before the draw: how many records it holds, and
// how many of them the draw may pick from (the line count of "kv.dat" in questions, never
// more than the records there). The records themselves are read only once drawn.
struct TestBank {
    qint64 recordCount = 0;
    qint32 drawable = 0;
    // "kv.dat" counts fewer questions than the bank holds, or a negative number: only a
    // damaged file (or a merge left unnamed) does that, and a new save repairs it.
    bool lineCountDamaged = false;
};
TestBank readTestBank();

// What the pupil did with one drawn question: the answers ticked, in the slots shown, and
// the time it was on screen.
struct QuestionAnswer {
    QString slots; // "2", "13" or empty
    bool right = false;
    qint64 milliseconds = 0;
};

// The outcome a radio button recorded for the question on screen, so that a later
// selection on the same question can take it back.
enum class RadioOutcome { None, Correct, Wrong };

// The test run under way (or the last finished one): its state and the steps of the draw,
// the answers and the mark. Positions are 1-based as the pupil and the files count them;
// use the accessors below. The program keeps one, shared by the windows of the test.
struct TestRunState {
    qint32 QuestionsPerTest = 0;
    QString MarkInterval5;
    QString MarkInterval4;
    QString MarkInterval3;
    QString MarkInterval2;
    // Bank positions of the drawn questions, in asking order.
    std::vector<qint32> DrawnQuestions;
    // The drawn records by bank position, answers in their shuffled slots, codes remapped.
    // A run never looks at a question it did not draw, so no other record is held.
    std::map<qint32, vopros> ShuffledBank;
    // The drawn records as stored and the slot each of their answers went to, in asking
    // order, so that the answers log tells answers in the question's own numbering.
    std::vector<vopros> DrawnRecords;
    std::vector<std::array<int, 4>> SlotOrders;
    // One entry per drawn question, in asking order.
    std::vector<QuestionAnswer> Answers;
    // The active topic when the run started.
    QString TopicName;
    qint32 QuestionIndex = 0;
    qint32 CorrectCount = 0;
    qint32 WrongCount = 0;
    // Only the first WrongCount entries belong to this run; the rest are left over.
    std::vector<prav_otvet> WrongList;
    qint32 ReviewIndex = 0;
    QString CorrectCode;
    qint32 CorrectCodeLength = 0;
    std::array<QString, 4> GivenAnswers;
    QString Mark;
    ocenka JournalEntry;
    RadioOutcome radioOutcome = RadioOutcome::None;
    // The finish of this run has been performed.
    bool Finished = false;
    // The question being timed (1-based; 0 for none) and since when.
    qint32 TimedQuestion = 0;
    QDateTime TimedSince;

    // The question record at a 1-based bank position.
    const vopros& bankQuestion(qint32 position) const;
    // The bank position of the k-th asked question, k from 1.
    qint32 drawnQuestion(qint32 k) const;
    // The WrongList entry at a 1-based position, grown as needed.
    prav_otvet& wrongEntry(qint32 position);
    bool questionOnScreen() const
    {
        return QuestionIndex >= 1 && QuestionIndex <= QuestionsPerTest;
    }

    // Gives the records at the drawn bank positions, in the order asked.
    using RecordReader = std::function<std::vector<vopros>(const std::vector<qint32>&)>;
    // Resets the counters, draws the questions, reads them through `read` and shuffles their
    // answers, all from one seeded generator. Fails with the refusal's text when the bank
    // cannot supply the count.
    void draw(const TestBank& bank, RandomSource& random, const RecordReader& read);

    // Takes up the question at QuestionIndex: its code and a blank answer; its clock starts.
    void takeUpQuestionOnScreen();
    // The question on screen is left (for the next one or the finish): its time is counted.
    void stopTiming();
    // Radio button k was selected: the question on screen gets this outcome, replacing the
    // one of an earlier selection.
    void selectRadio(int k);
    // Check box k was ticked or unticked.
    void setCheckBox(int k, bool ticked);
    // "Дальше" on a several-answer question: right only with exactly the correct boxes.
    void scoreCheckBoxes();

    // The intervals for 5, 4, 3 and 2 of this run.
    std::array<QString, 4> markIntervals() const
    {
        return {MarkInterval5, MarkInterval4, MarkInterval3, MarkInterval2};
    }
    // Sets Mark from the correct answers and the intervals.
    void awardMark();

    // The texts of the correct answers of a bank question, in slot order.
    QStringList correctAnswerTexts(qint32 bankPosition) const;
};

// ---- Test start -----------------------------------------------------------------------

// Why a test run with this count cannot start on this bank, or nothing when it can.
std::optional<QString> testStartRefusal(qint32 questionsPerTest, qint32 drawable);
// The same, telling a damaged "kv.dat" apart from a topic with too few questions.
std::optional<QString> testStartRefusal(qint32 questionsPerTest, const TestBank& bank);

// `count` distinct numbers from 1 to `drawable` in random order (all of them, when `count`
// is larger).
std::vector<qint32> PickQuestions(RandomSource& random, qint32 drawable, qint32 count);

// A random order of the four answer slots: perm[j - 1] is the slot of the record's answer j.
std::array<int, 4> ShuffleSlots(RandomSource& random);

// The code of a question after its answers moved to the slots of perm. Digits that name
// no answer are dropped, repeats count once; a code with no valid digit becomes 0, which
// no answer matches.
qint32 remapCode(qint32 code, const std::array<int, 4>& perm);

// The record with its answers moved to the slots of perm and its code remapped.
vopros shuffledForm(const vopros& record, const std::array<int, 4>& perm);

// ---- Mark -----------------------------------------------------------------------------

struct IntervalText {
    QString lower;
    QString upper;
};
IntervalText ParseInterval(const QString& text);

// The mark for `correct` answers out of `asked` with the intervals for 5, 4, 3 and 2.
// A bound that is not a number fails with the conversion error.
QString computeMark(qint32 correct, qint32 asked, const std::array<QString, 4>& intervals);

// ---- Result files ---------------------------------------------------------------------

// The statistics entries of the asked questions, in asking order.
std::vector<statistika> statisticsEntries(const TestRunState& run, const QString& date);

// Appends to "statistika2.dat" one entry per asked question of the run.
void appendStatistics(const TestRunState& run);
// Appends the run's JournalEntry with its mark to "ocenka2.dat".
void appendJournal(TestRunState& run);

// The run as the answers log keeps it: every drawn question with the answers chosen in
// its own numbering (a question never reached has none, and is wrong).
RunRecord answersLogRecord(const TestRunState& run, const QDateTime& finishedAt);

// ---- Countdown ------------------------------------------------------------------------

// "MM:SS", two digits each at least.
QString ClockText(qint32 minutes, qint32 seconds);

// The counters are the countdown's MinutesLeft and SecondsLeft, which the settings dialog
// sets too.

// Sets the counters for a countdown of `minutes`; false when there is nothing to count.
bool startCountdown(Countdown& countdown, qint32 minutes);

// The counters after a finish.
void stopCountdown(Countdown& countdown, qint32 minutes);

struct CountdownTick {
    QString clock;
    bool expired = false;
};
// One second of the countdown.
CountdownTick countdownTick(Countdown& countdown);
