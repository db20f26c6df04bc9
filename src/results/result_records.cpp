#include "results/result_records.h"

#include "common/errors.h"
#include "common/file_check.h"
#include "common/file_names.h"
#include "common/record_file.h"
#include "common/short_text.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <optional>

namespace
{
constexpr int NameOffset = 16;
constexpr int MarkOffset = 67;

// An append takes milliseconds; a lock this old was left by a program that died.
constexpr int StaleLockMs = 10000;
// Long enough for other programs' appends, which take milliseconds each, short enough
// that a lock nobody gives back never freezes the window for long.
constexpr int LockWaitMs = 1500;
constexpr int LockPollMs = 2;

class ResultFileLock
{
public:
    explicit ResultFileLock(const QString& fileName) : lock_(fileName + QStringLiteral(".lock"))
    {
        // A held lock is read to tell whether it is stale: a pipe or a device planted in its
        // place would hold every finish.
        requireUsableLockFile(fileName + QStringLiteral(".lock"));
        lock_.setStaleLockTime(StaleLockMs);
        // Polled in small steps: QLockFile's own wait sleeps longer and longer between
        // tries and would lose its turn to programs appending in a loop.
        QElapsedTimer waited;
        waited.start();
        while (!lock_.tryLock(0)) {
            if (lock_.error() == QLockFile::PermissionError)
                throw AppError(IoText::AccessDenied, fileName + QStringLiteral(".lock"));
            if (lock_.error() != QLockFile::LockFailedError || waited.elapsed() >= LockWaitMs)
                throw AppError(lockRefusal(fileName));
            QThread::msleep(LockPollMs);
        }
    }

private:
    QLockFile lock_;
};
} // namespace

QString lockRefusal(const QString& fileName)
{
    return QStringLiteral("Файл \"%1\" занят другой программой (блокировка \"%1.lock\").")
        .arg(fileName);
}

void underResultFileLock(const QString& fileName, const std::function<void()>& work)
{
    const ResultFileLock lock(fileName);
    work();
}

QByteArray ocenka::encode() const
{
    QByteArray record(Size, '\0');
    putShortText(record.data(), DateCapacity, date);
    putShortText(record.data() + NameOffset, NameCapacity, pupilName);
    putShortText(record.data() + MarkOffset, MarkCapacity, mark);
    return record;
}

ocenka ocenka::decode(const char* record)
{
    ocenka e;
    e.date = getShortText(record, DateCapacity);
    e.pupilName = getShortText(record + NameOffset, NameCapacity);
    e.mark = getShortText(record + MarkOffset, MarkCapacity);
    return e;
}

QByteArray statistika::encode() const
{
    QByteArray record(Size, '\0');
    record[0] = char(active);
    putShortText(record.data() + TextOffset, TextCapacity, questionText);
    putShortText(record.data() + OutcomeOffset, OutcomeCapacity, outcome);
    putShortText(record.data() + DateOffset, DateCapacity, date);
    return record;
}

statistika statistika::decode(const char* record)
{
    statistika e;
    e.active = static_cast<quint8>(record[0]);
    e.questionText = getShortText(record + TextOffset, TextCapacity);
    e.outcome = getShortText(record + OutcomeOffset, OutcomeCapacity);
    e.date = getShortText(record + DateOffset, DateCapacity);
    return e;
}

namespace
{

// Appends at the end of the file; the caller holds the lock.
void appendUnderLock(const QString& fileName, int recordSize, const QByteArray& records)
{
    RecordFile file(fileName, recordSize);
    file.open();
    file.seek(file.count());
    for (qsizetype at = 0; at < records.size(); at += recordSize)
        file.write(records.constData() + at);
    file.close();
}

// The records an earlier finish could not append go first, and only once: the pending file
// is gone before anything else may take the lock.
void appendPendingUnderLock(const QString& fileName, int recordSize)
{
    const QString pending = pendingFileName(fileName);
    if (!QFileInfo::exists(pending) && !QFileInfo(pending).isSymLink())
        return;
    RecordFile kept(pending, recordSize);
    kept.open();
    const QByteArray records = kept.readAll();
    kept.close();
    appendUnderLock(fileName, recordSize, records);
    if (!QFile::remove(pending))
        replaceFileContents(pending, {});
}

void keepPending(const QString& fileName, int recordSize, const QByteArray& records)
{
    const QString pending = pendingFileName(fileName);
    QByteArray kept;
    if (QFileInfo::exists(pending)) {
        RecordFile file(pending, recordSize);
        file.open();
        kept = file.readAll();
    }
    replaceFileContents(pending, kept + records);
}

} // namespace

QString pendingFileName(const QString& fileName)
{
    return fileName + QStringLiteral(".pending");
}

void appendRecordsLocked(const QString& fileName, int recordSize, const QByteArray& records)
{
    Q_ASSERT(records.size() % recordSize == 0);
    // The lock comes before the file is opened: a clearing replaces the file, and a handle
    // opened before it would write into the replaced one.
    std::optional<ResultFileLock> lock;
    try {
        lock.emplace(fileName);
        appendPendingUnderLock(fileName, recordSize);
        appendUnderLock(fileName, recordSize, records);
    } catch (const AppError& e) {
        lock.reset();
        try {
            keepPending(fileName, recordSize, records);
        } catch (const AppError&) {
            throw e;
        }
        throw AppError(QStringLiteral("%1\n\rРезультат сохранён в файле \"%2\" и будет дописан "
                                      "в \"%3\" при следующем тестировании.")
                           .arg(e.text(), pendingFileName(fileName), fileName));
    }
}

bool appendPendingRecords(const QString& fileName, int recordSize)
{
    std::optional<ResultFileLock> lock;
    try {
        lock.emplace(fileName);
    } catch (const AppError&) {
        return false;
    }
    try {
        appendPendingUnderLock(fileName, recordSize);
    } catch (const AppError&) {
        // Kept for the next try.
    }
    return true;
}

void appendRecordsOnce(const QString& fileName, int recordSize,
                       const std::vector<PlacedRecords*>& batch,
                       const std::function<void()>& beforeWrite)
{
    const ResultFileLock lock(fileName);
    appendPendingUnderLock(fileName, recordSize);
    requireRegularFile(fileName);
    QFile file(fileName);
    errno = 0;
    if (!file.exists())
        throw AppError(IoText::FileNotFound, fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        throw ioErrorFromErrno(errno ? errno : EACCES, fileName);
    // Whole records only: a fragment left at the end by a damaged write is overwritten.
    const qint64 size = file.size() / recordSize * recordSize;
    for (PlacedRecords* placed : batch) {
        placed->written = false;
        const qint64 length = placed->records.size();
        if (placed->from < 0 || placed->from + length > size || !file.seek(placed->from))
            continue;
        placed->written = file.read(length) == placed->records;
    }
    QByteArray records;
    for (PlacedRecords* placed : batch) {
        if (placed->written)
            continue;
        placed->at = size + records.size();
        records += placed->records;
    }
    if (records.isEmpty())
        return;
    beforeWrite();
    errno = 0;
    if (!file.seek(size) || file.write(records) != records.size()) {
        const int err = errno;
        file.resize(size);
        throw ioErrorFromErrno(err ? err : ENOSPC, fileName);
    }
    for (PlacedRecords* placed : batch)
        placed->written = true;
}

void clearRecordsLocked(const QString& fileName)
{
    const ResultFileLock lock(fileName);
    replaceFileContents(fileName, {});
    // Results kept from before the clearing go with it.
    QFile::remove(pendingFileName(fileName));
}

void appendJournalEntry(const ocenka& entry)
{
    appendRecordsLocked(Files::Journal, ocenka::Size, entry.encode());
}

void appendStatisticsEntries(const std::vector<statistika>& entries)
{
    QByteArray records;
    records.reserve(qsizetype(entries.size()) * statistika::Size);
    for (const statistika& entry : entries)
        records.append(entry.encode());
    appendRecordsLocked(Files::Statistics, statistika::Size, records);
}

void clearJournal()
{
    clearRecordsLocked(Files::Journal);
}

void clearStatistics()
{
    clearRecordsLocked(Files::Statistics);
}

std::vector<ocenka> readJournal(const QString& fileName)
{
    RecordFile file(fileName, ocenka::Size);
    file.open();
    const QByteArray bytes = file.readAll();
    file.close();
    std::vector<ocenka> entries;
    entries.reserve(size_t(bytes.size() / ocenka::Size));
    for (qsizetype at = 0; at + ocenka::Size <= bytes.size(); at += ocenka::Size)
        entries.push_back(ocenka::decode(bytes.constData() + at));
    return entries;
}
