#pragma once

#include "common/file_names.h"
#include "content/question_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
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

// The refusal of an append that would take the log past MaxAnswersLogSize.
QString fullAnswersLogMessage(const QString& fileName = Files::AnswersLog);

// The log emptied under its lock (created when missing).
void clearAnswersLog(const QString& fileName = Files::AnswersLog);

// ---- Reading ---------------------------------------------------------------------------

struct LoggedQuestion {
    QuestionIdentity identity = 0;
    vopros question;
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
    // Milliseconds since the epoch: a hundred thousand runs convert no time zones on reading.
    qint64 finishedMs = 0;
    QString pupil;
    QString topic;
    QString mark;
    quint32 firstAnswer = 0;
    quint32 answerCount = 0;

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
    friend AnswersLog parseAnswersLog(const QByteArray& bytes);
};

// Reads the log; a missing file is an empty log. Fails when the file cannot be read, and
// refuses by name a link, a pipe or a device in its place and a log over the limit.
AnswersLog readAnswersLog(const QString& fileName = Files::AnswersLog);
AnswersLog parseAnswersLog(const QByteArray& bytes);

// The framing, for tests that damage a log on purpose: the bytes of one text record and of
// one run record.
QByteArray encodeQuestionRecord(const vopros& question);
QByteArray encodeRunRecord(const RunRecord& run);
