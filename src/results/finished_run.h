#pragma once

#include "content/question_record.h"
#include "results/answers_log.h"
#include "results/result_records.h"

#include <QDateTime>
#include <QString>

#include <vector>

// What became of one drawn question by the end of a run.
enum class QuestionOutcome : quint8 {
    Right,
    Wrong,
    NotAnswered, // shown, but no answer counted
    NotShown,    // the run ended before it came up
};

struct FinishedQuestion {
    vopros question; // in its own numbering, as stored in the topic
    AnswerSet chosen = 0;
    QuestionOutcome outcome = QuestionOutcome::NotShown;
    qint32 seconds = 0;

    QuestionIdentity identity() const { return questionIdentity(question); }
    bool operator==(const FinishedQuestion&) const = default;
};

// A run as it ended, however it was taken: at the computer, in the browser or on paper.
// Whoever runs a test makes one and hands it to recordRun, which writes the journal, the
// statistics and the answers log from it.
struct FinishedRun {
    // Made when the run began; the same run recorded again is recorded once.
    QString id;
    // As typed; the recorder cuts it to the journal's capacity.
    QString pupil;
    // The day the run is filed under in the journal, in the short date format: the day the
    // pupil gave the name.
    QString date;
    QDateTime finishedAt;
    QString topic;
    QString mark;
    RunWay way = RunWay::Computer;
    // A class's identity in the browser, a paper test's on paper; empty at the computer.
    QString work;
    // Every drawn question, in the order shown.
    std::vector<FinishedQuestion> questions;

    bool operator==(const FinishedRun&) const = default;
};

// A new run's identity: 128 random bits as 32 hexadecimal digits.
QString newRunId();
// The identity of a run that is always the same one, made from what names it (a sheet's
// paper test, variant and pupil): recorded twice, it is recorded once.
QString runIdOf(const QString& name);

// A pupil's name as the journal and the answers log hold it: cut to the journal's capacity,
// and never with a control character, whoever let it through.
QString storedPupilName(const QString& name);

// What the run adds to each file. The statistics get an entry per question shown, dated
// `date`: "y" for a right answer, "n" for a wrong one or none; a question never shown was
// not asked and gets none.
std::vector<statistika> statisticsEntries(const FinishedRun& run, const QString& date);
ocenka journalEntry(const FinishedRun& run);
RunRecord answersLogRecord(const FinishedRun& run);
