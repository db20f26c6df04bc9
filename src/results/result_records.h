#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// One grade journal entry of "ocenka2.dat".
struct ocenka {
    static constexpr int Size = 70;
    static constexpr int DateCapacity = 15;
    static constexpr int NameCapacity = 50;
    static constexpr int MarkCapacity = 2;

    QString date;
    QString pupilName;
    QString mark;

    QByteArray encode() const;
    static ocenka decode(const char* record);
    bool operator==(const ocenka&) const = default;
};

// One question statistics entry of "statistika2.dat".
struct statistika {
    static constexpr int Size = 284;
    static constexpr int TextOffset = 1;
    static constexpr int TextCapacity = 255;
    static constexpr int OutcomeOffset = 257;
    static constexpr int OutcomeCapacity = 5;
    static constexpr int DateOffset = 263;
    static constexpr int DateCapacity = 20;

    quint8 active = 1;
    QString questionText;
    QString outcome; // "n": answered wrongly, "y" otherwise
    QString date;

    QByteArray encode() const;
    static statistika decode(const char* record);
    bool operator==(const statistika&) const = default;
};

// The failure of an append or a clearing whose lock another program holds.
QString lockRefusal(const QString& fileName);

// Runs `work` holding the lock that the appends and clearings of the result file take.
void underResultFileLock(const QString& fileName, const std::function<void()>& work);

// Appends whole records at the end of an existing record file while holding the file's
// lock, waiting for it no longer than a moment, so that programs appending at the same
// time neither lose nor mix entries.
// When the lock cannot be had, or the file not opened, the records are kept in the file's
// pending file and the failure says so; the next append that gets the lock, or
// appendPendingRecords, appends them first, once.
void appendRecordsLocked(const QString& fileName, int recordSize, const QByteArray& records);

// "ocenka2.dat.pending" beside "ocenka2.dat": results waiting for the file's lock.
QString pendingFileName(const QString& fileName);

// Takes the file's lock, waiting as an append does, and appends the records kept for the
// file, if any (a failure to append keeps them for later). False when the lock cannot be
// had: another program holds it, or something else stands in its place.
bool appendPendingRecords(const QString& fileName, int recordSize);

// Empties a result file (creating it when missing) under the same lock as the appends, so
// that a test run finishing meanwhile on another computer of a shared folder lands either
// wholly before the clearing or wholly after it.
void clearRecordsLocked(const QString& fileName);

// Records bound for a result file by appendRecordsOnce: `from` is where an earlier append of
// them began (-1 for none); `at` where this one puts them, `written` whether the file holds
// them afterwards.
struct PlacedRecords {
    QByteArray records;
    qint64 from = -1;
    qint64 at = -1;
    bool written = false;
};
// Under the file's lock, after the records older programs left pending: records the file
// holds at their `from` were written by that earlier append; the others get their `at`,
// then `beforeWrite()` runs (a failure there writes nothing), then they are appended in one
// write. A write that fails cuts the file back, so that a retry never finds half a record.
// The file must exist. Failures throw AppError.
void appendRecordsOnce(const QString& fileName, int recordSize,
                       const std::vector<PlacedRecords*>& batch,
                       const std::function<void()>& beforeWrite);

void appendJournalEntry(const ocenka& entry);
void appendStatisticsEntries(const std::vector<statistika>& entries);

// "ocenka2.dat" and "statistika2.dat" emptied; every entry is gone, the file remains.
void clearJournal();
void clearStatistics();

// Every entry of "ocenka2.dat", in file order.
std::vector<ocenka> readJournal(const QString& fileName);
