#pragma once

#include "common/errors.h"
#include "common/file_names.h"
#include "content/question_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

// The answers log "otvety.dat": every answer of every finished test run, which the journal
// and the statistics do not keep. A file of our own: framed records (a marker, the type, the
// length, the contents and their CRC-32), so that a torn or damaged record is skipped and
// counted while the rest reads. Each question's text is kept once, in a text record written
// the first time its identity is seen; runs name the questions by identity.

// Stays the same while other questions are edited and changes when the question's own
// text, answers or code change. The picture is not part of it.
using QuestionIdentity = quint64;
QuestionIdentity questionIdentity(const vopros& question);

// Answers as a set of the question's own answer numbers: bit j - 1 for answer j.
using AnswerSet = quint8;
// "2", "13", or an empty text for no answer.
QString answerDigits(AnswerSet answers);
// The correct answers of a question's code, in its own numbering.
AnswerSet answerSetOfCode(qint32 code);

// How a run was taken.
enum class RunWay : quint8 { Computer = 0, Browser = 1, Paper = 2 };

// One question of a finished run as the pupil saw it, in the order shown.
struct AnsweredQuestion {
    vopros question; // in the question's own numbering, as stored in the topic
    AnswerSet chosen = 0;
    bool right = false;
    qint32 seconds = 0;
};

// What a finished run adds to the log; whoever finishes a run (the test window, answer
// sheets, the browser) fills one and calls appendAnswersLog.
struct RunRecord {
    // The run's identity, 16 bytes, made when it began: the recorder skips a run whose
    // identity the log holds. Empty for a run logged without one.
    QByteArray id;
    RunWay way = RunWay::Computer;
    // The work the run belongs to: a class's identity, a paper test's; empty at the computer,
    // where a work is the topic on the date.
    QString work;
    QDateTime finishedAt;
    QString pupil;
    QString topic;
    QString mark;
    std::vector<AnsweredQuestion> answers;
};

// The largest log that is read or appended to: some 600,000 runs of 30 questions, far
// beyond a school's years; a larger file is damage or planted, and refused unread.
inline constexpr qint64 MaxAnswersLogSize = 256ll * 1024 * 1024;

// Appends the run, after text records of its questions the log does not know yet, in one
// write under the result files' lock. A missing log is created; a damaged one is appended
// to as it is. Failures throw AppError.
void appendAnswersLog(const RunRecord& run, const QString& fileName = Files::AnswersLog);

// One run for appendAnswersLogOnce, and whether the log holds it afterwards.
struct LogAppend {
    RunRecord run;
    bool inLog = false;
};
// Under the log's lock, in one write: each run whose identity the log does not hold yet. A
// write that fails cuts the log back, so that a retry never finds half a run.
void appendAnswersLogOnce(std::vector<LogAppend>& runs,
                          const QString& fileName = Files::AnswersLog);

// Whether the log holds a run of this identity. Reads only what was appended since the
// last look in this program, as long as the log only grew.
bool answersLogHasRun(const QByteArray& id, const QString& fileName = Files::AnswersLog);

// The refusal of an append that would take the log past MaxAnswersLogSize. Only a clearing
// of the log makes it take runs again, so the run is not kept waiting for it.
QString fullAnswersLogMessage(const QString& fileName = Files::AnswersLog);
class AnswersLogFull : public AppError
{
public:
    using AppError::AppError;
};

// The log emptied under its lock (created when missing).
void clearAnswersLog(const QString& fileName = Files::AnswersLog);

// ---- Reading ---------------------------------------------------------------------------

// Where a record lies in the log: its first byte and its length, frame included.
struct LogPlace {
    qint64 offset = -1;
    qint64 size = 0;
    bool known() const { return offset >= 0; }
};

struct LoggedQuestion {
    QuestionIdentity identity = 0;
    vopros question;
    // Its text record; unknown for a question whose text the bytes read did not hold.
    LogPlace place;
};

// One answer of a logged run; `question` indexes AnswersLog::questions.
struct LoggedAnswer {
    quint32 question = 0;
    AnswerSet chosen = 0;
    bool right = false;
    quint16 seconds = 0;
};

// A run names its answers as a range of AnswersLog::answers, so that millions of answers
// take a few bytes each.
struct LoggedRun {
    QByteArray id; // empty for a run logged before runs had one
    RunWay way = RunWay::Computer;
    QString work;
    // Milliseconds since the epoch: a hundred thousand runs convert no time zones on reading.
    qint64 finishedMs = 0;
    QString pupil;
    QString topic;
    QString mark;
    quint32 firstAnswer = 0;
    quint32 answerCount = 0;
    LogPlace place;

    QDateTime finishedAt() const { return QDateTime::fromMSecsSinceEpoch(finishedMs); }
};

struct AnswersLog {
    std::vector<LoggedQuestion> questions;
    std::vector<LoggedRun> runs;
    std::vector<LoggedAnswer> answers;
    // Records skipped as torn or damaged.
    qint64 damagedRecords = 0;

    // A question a run names without its text record (lost to damage) gets an entry with an
    // empty text, so that its answers still count.
    quint32 indexOf(QuestionIdentity identity);

private:
    // An open table: each of a log's millions of answers finds its question in a slot or
    // two, without a node to chase.
    std::vector<std::pair<QuestionIdentity, quint32>> index_;
    size_t indexed_ = 0;
    void growIndex();
    friend AnswersLog parseAnswersLog(const QByteArray& bytes, qint64 base);
};

// Reads the log; a missing file is an empty log. Fails when the file cannot be read, and
// refuses by name a link, a pipe or a device in its place and a log over the limit.
AnswersLog readAnswersLog(const QString& fileName = Files::AnswersLog);
// `base` is where the bytes start in the log: the places of the records count from the log's
// first byte, for a reader that reads a stretch of it.
AnswersLog parseAnswersLog(const QByteArray& bytes, qint64 base = 0);

// What an export of the answers log wrote: what it counts (the rows below a CSV's heading,
// the pupils of a report), and the log's damaged records skipped.
struct LogExport {
    qint64 rows = 0;
    qint64 damagedRecords = 0;
};

// The log read run by run in file order, for exports of years of answers: it holds a
// window of the file and the texts of the log's questions, never the whole log. `visit` gets
// each run with its answers, whose `question` indexes `questions` (in the run, firstAnswer
// is 0). Gives the number of damaged records skipped, as readAnswersLog counts them. A
// missing file is an empty log; fails only when the file cannot be read. `windowBytes` is
// how much is read at a time.
using LoggedRunVisitor =
    std::function<void(const LoggedRun& run, const std::vector<LoggedAnswer>& answers,
                       const std::vector<LoggedQuestion>& questions)>;
qint64 forEachLoggedRun(const QString& fileName, const LoggedRunVisitor& visit,
                        qint64 windowBytes = 4 << 20);

// The framing, for tests that damage a log on purpose: the bytes of one text record and of
// one run record.
QByteArray encodeQuestionRecord(const vopros& question);
QByteArray encodeRunRecord(const RunRecord& run);
