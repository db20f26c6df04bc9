#pragma once

#include "common/file_names.h"
#include "results/answers_log.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <vector>

// The index of finished runs "otvety.run", a file of our own beside the answers log: one
// record of 64 bytes per run (when it finished and on which day, the hashes of its pupil's
// key, its topic and its work, its mark and way, and where its record lies in the log), and
// one per question text the log holds (its identity and place). A class's marks among a
// million runs are found by one pass over it, without reading the answers.
//
// The log is the truth and the index follows it: every record carries the place of its log
// record and that record's checksum, so an index whose last record does not match the log
// (the log cleared, replaced or cut) is built again from the log. Records of runs the log
// gained since are added by reading only what the log gained.

// A stable 64-bit hash of a text (FNV-1a over its UTF-16 code units): the index is read by
// later versions of the program, so no hash that may change with the library.
quint64 textHash(QStringView text);
// The hash a pupil is found by: that of the pupil's key.
quint64 pupilHash(const QString& name);

// Adds the runs and question texts the log gained to an index that describes the log; an
// index that does not is left for the next reader to build again. Whoever appends to the log
// calls this after the append; it reads only what was appended. Failures throw AppError.
void appendRunIndex(const QString& logFile = Files::AnswersLog);

// Makes the index describe the whole log: built again when missing or out of step, then
// brought up to the log's end. The readers call this first.
void refreshRunIndex(const QString& logFile = Files::AnswersLog);

// The index beside a log: "otvety.run" beside "otvety.dat".
QString runIndexFileFor(const QString& logFile);

// One record of the index, read where it lies.
class RunIndexRecord
{
public:
    static constexpr int Size = 64;
    static constexpr char RunType = 'R';
    static constexpr char QuestionType = 'Q';

    explicit RunIndexRecord(const char* at) : at_(at) {}

    char type() const { return at_[0]; }
    RunWay way() const { return RunWay(quint8(at_[1])); }
    // 2 to 5; 0 for a mark that is none of them.
    int mark() const { return quint8(at_[2]); }
    // The local date of the finish, as a Julian day.
    qint32 day() const { return qFromLittleEndian<qint32>(at_ + 4); }
    qint64 finishedMs() const { return qFromLittleEndian<qint64>(at_ + 8); }
    // A run's pupil hash, or a question text's identity.
    quint64 key() const { return qFromLittleEndian<quint64>(at_ + 16); }
    quint64 topicHash() const { return qFromLittleEndian<quint64>(at_ + 24); }
    // 0 for a run that belongs to no work of its own.
    quint64 workHash() const { return qFromLittleEndian<quint64>(at_ + 32); }
    LogPlace place() const
    {
        return {qFromLittleEndian<qint64>(at_ + 40), qFromLittleEndian<quint32>(at_ + 48)};
    }

private:
    const char* at_;
};

// The index as read, for one pass over its records: mapped where the system allows it,
// read whole otherwise. Records appended meanwhile by another program are not seen.
class RunIndexView
{
public:
    // Reads the index beside the log as it is; call refreshRunIndex() first. A missing
    // index has no records.
    explicit RunIndexView(const QString& logFile = Files::AnswersLog);
    ~RunIndexView();
    RunIndexView(const RunIndexView&) = delete;
    RunIndexView& operator=(const RunIndexView&) = delete;

    // The records after the index's header, in the order of the log.
    qint64 count() const { return count_; }
    RunIndexRecord record(qint64 i) const
    {
        return RunIndexRecord(data_ + i * RunIndexRecord::Size);
    }

private:
    QFile file_;
    uchar* mapped_ = nullptr;
    QByteArray bytes_;
    const char* data_ = nullptr;
    qint64 count_ = 0;
};

// The bytes of one record of the log, frame included; fails when they cannot be read.
QByteArray readLogRecord(const LogPlace& place, const QString& logFile = Files::AnswersLog);

// One run of the log with its questions' texts, read through the index: the run's record
// and the text records of its questions only.
AnswersLog readIndexedRun(const LogPlace& place, const QString& logFile = Files::AnswersLog);
