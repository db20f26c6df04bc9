#include "results/run_index.h"

#include "common/errors.h"
#include "common/file_lock.h"
#include "common/pupil_name.h"
#include "common/record_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace
{

constexpr int RecordSize = RunIndexRecord::Size;
constexpr char Magic[] = "ZACHET-RUNS";
constexpr quint32 Version = 1;
// The log is read in stretches of this size, so that building the index of a log of
// millions of answers takes a bounded amount of memory.
constexpr qint64 StretchBytes = 32 * 1024 * 1024;
// Larger than any record of the log: a stretch in which no record was whole is read again
// from this far before its end.
constexpr qint64 LongestLogRecord = 2 * 1024 * 1024;
// A reader waits this long for another program's building of the index.
constexpr int LockWaitMs = 20000;

template <typename T> void put(char* at, T value)
{
    qToLittleEndian(value, at);
}

QByteArray headerRecord()
{
    QByteArray header(RecordSize, '\0');
    std::memcpy(header.data(), Magic, sizeof(Magic));
    put<quint32>(header.data() + 12, Version);
    put<quint32>(header.data() + 16, RecordSize);
    return header;
}

bool isHeader(QByteArrayView bytes)
{
    return bytes.size() >= RecordSize && bytes.first(RecordSize) == QByteArrayView(headerRecord());
}

// The local date of moments that come mostly in order: the time zone is asked once a day.
class LocalDays
{
public:
    qint32 dayOf(qint64 ms)
    {
        if (ms < from_ || ms >= until_) {
            const QDate date = QDateTime::fromMSecsSinceEpoch(ms).date();
            day_ = qint32(date.toJulianDay());
            from_ = date.startOfDay().toMSecsSinceEpoch();
            until_ = date.addDays(1).startOfDay().toMSecsSinceEpoch();
        }
        return day_;
    }

private:
    qint64 from_ = 1;
    qint64 until_ = 0;
    qint32 day_ = 0;
};

int markByte(const QString& mark)
{
    if (mark.size() == 1 && mark[0] >= u'2' && mark[0] <= u'5')
        return mark[0].unicode() - u'0';
    return 0;
}

// The checksum a log record ends with, which its index record repeats.
quint32 trailerOf(const QByteArray& stretch, qint64 base, const LogPlace& place)
{
    return qFromLittleEndian<quint32>(stretch.constData() + (place.offset + place.size - 4 - base));
}

void fillPlace(char* record, const LogPlace& place, quint32 trailer)
{
    put<qint64>(record + 40, place.offset);
    put<quint32>(record + 48, quint32(place.size));
    put<quint32>(record + 52, trailer);
}

// Appends the index records of the sound records in `stretch`, which starts at `base` in the
// log, in the log's order. Gives the end of the last of them, or `base` when none was sound.
qint64 indexStretch(const QByteArray& stretch, qint64 base, LocalDays& days, QByteArray& out)
{
    const AnswersLog log = parseAnswersLog(stretch, base);
    struct Found {
        qint64 offset;
        QByteArray record;
    };
    std::vector<Found> found;
    found.reserve(log.runs.size() + log.questions.size());
    for (const LoggedQuestion& q : log.questions) {
        if (!q.place.known())
            continue;
        QByteArray record(RecordSize, '\0');
        record[0] = RunIndexRecord::QuestionType;
        put<quint64>(record.data() + 16, q.identity);
        fillPlace(record.data(), q.place, trailerOf(stretch, base, q.place));
        found.push_back({q.place.offset, record});
    }
    for (const LoggedRun& run : log.runs) {
        QByteArray record(RecordSize, '\0');
        record[0] = RunIndexRecord::RunType;
        record[1] = char(run.way);
        record[2] = char(markByte(run.mark));
        put<qint32>(record.data() + 4, days.dayOf(run.finishedMs));
        put<qint64>(record.data() + 8, run.finishedMs);
        put<quint64>(record.data() + 16, pupilHash(run.pupil));
        put<quint64>(record.data() + 24, textHash(run.topic));
        put<quint64>(record.data() + 32, run.work.isEmpty() ? 0 : textHash(run.work));
        fillPlace(record.data(), run.place, trailerOf(stretch, base, run.place));
        found.push_back({run.place.offset, record});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.offset < b.offset; });
    qint64 end = base;
    for (const Found& f : found) {
        out += f.record;
        end = std::max(end, qFromLittleEndian<qint64>(f.record.constData() + 40) +
                                qFromLittleEndian<quint32>(f.record.constData() + 48));
    }
    return end;
}

QByteArray readAt(QFile& file, qint64 offset, qint64 size)
{
    QByteArray bytes;
    if (!file.seek(offset) || (bytes = file.read(size)).size() != size)
        throw AppError(IoText::ReadBeyondEnd, file.fileName());
    return bytes;
}

// The index records of the log from `from` to its end, read a stretch at a time.
QByteArray indexLog(QFile& log, qint64 from)
{
    QByteArray out;
    LocalDays days;
    const qint64 size = log.size();
    qint64 at = from;
    while (at < size) {
        const qint64 length = std::min(StretchBytes, size - at);
        const QByteArray stretch = readAt(log, at, length);
        const qint64 end = indexStretch(stretch, at, days, out);
        if (at + length >= size)
            break;
        // A record cut by the stretch's end is read whole with the next one.
        at = end > at ? end : at + length - LongestLogRecord;
    }
    return out;
}

// The bytes of a log record at a place the index gives. A place that cannot be one (the index
// damaged where no check reaches) reads nothing: the index goes, to be built again.
QByteArray readLogRecordAt(QFile& log, const LogPlace& place)
{
    if (place.offset < 0 || place.size < 4 || place.size > LongestLogRecord ||
        place.offset + place.size > log.size()) {
        const QString indexFile = runIndexFileFor(log.fileName());
        QFile::remove(indexFile);
        throw AppError(QStringLiteral("Файл «%1» был повреждён: он будет построен заново, "
                                      "повторите действие.")
                           .arg(QFileInfo(indexFile).fileName()),
                       indexFile);
    }
    return readAt(log, place.offset, place.size);
}

void openForReading(QFile& file)
{
    requireRegularFile(file.fileName());
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw ioErrorFromErrno(errno ? errno : EACCES, file.fileName());
}

// How far into the log the index reaches, when it describes the log: its last record's log
// record is where the record says, with the checksum it repeats. Nothing for an index that
// is missing, damaged or out of step with the log.
std::optional<qint64> coveredEnd(const QString& indexFile, QFile& log)
{
    QFile index(indexFile);
    if (!index.exists() || QFileInfo(indexFile).isSymLink())
        return std::nullopt;
    if (!index.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = index.size();
    if (size < RecordSize || size % RecordSize != 0 || !isHeader(index.read(RecordSize)))
        return std::nullopt;
    if (size == RecordSize)
        return 0;
    if (!index.seek(size - RecordSize))
        return std::nullopt;
    const QByteArray last = index.read(RecordSize);
    if (last.size() != RecordSize)
        return std::nullopt;
    const RunIndexRecord record(last.constData());
    const LogPlace place = record.place();
    if ((record.type() != RunIndexRecord::RunType &&
         record.type() != RunIndexRecord::QuestionType) ||
        place.offset < 0 || place.size < 4 || place.offset + place.size > log.size())
        return std::nullopt;
    if (!log.seek(place.offset + place.size - 4))
        return std::nullopt;
    const QByteArray trailer = log.read(4);
    if (trailer.size() != 4 || trailer != QByteArrayView(last.constData() + 52, 4))
        return std::nullopt;
    return place.offset + place.size;
}

// Appends to the index what the log holds beyond `covered`; the caller holds the lock.
void catchUp(const QString& indexFile, QFile& log, qint64 covered)
{
    if (covered >= log.size())
        return;
    const QByteArray records = indexLog(log, covered);
    if (records.isEmpty())
        return;
    QFile index(indexFile);
    errno = 0;
    if (!index.open(QIODevice::WriteOnly | QIODevice::Append))
        throw ioErrorFromErrno(errno ? errno : EACCES, indexFile);
    errno = 0;
    if (index.write(records) != records.size() || !index.flush())
        throw ioErrorFromErrno(errno ? errno : ENOSPC, indexFile);
}

} // namespace

quint64 textHash(QStringView text)
{
    if (text.isEmpty())
        return 0;
    quint64 hash = 0xcbf29ce484222325ull;
    for (const QChar c : text) {
        for (const quint8 byte : {quint8(c.unicode() & 0xFF), quint8(c.unicode() >> 8)}) {
            hash ^= byte;
            hash *= 0x100000001b3ull;
        }
    }
    // 0 stands for no text.
    return hash ? hash : 1;
}

quint64 pupilHash(const QString& name)
{
    return textHash(pupilKey(name));
}

QString runIndexFileFor(const QString& logFile)
{
    const QFileInfo info(logFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".run"));
}

void appendRunIndex(const QString& logFile)
{
    const QString indexFile = runIndexFileFor(logFile);
    const FileLock lock(indexFile, LockWaitMs);
    QFile log(logFile);
    if (!log.exists())
        return;
    openForReading(log);
    requireRegularFile(indexFile);
    if (const auto covered = coveredEnd(indexFile, log))
        catchUp(indexFile, log, *covered);
}

void refreshRunIndex(const QString& logFile)
{
    const QString indexFile = runIndexFileFor(logFile);
    requireRegularFile(indexFile);
    QFile log(logFile);
    if (!log.exists()) {
        // No log, no runs: an index left from an earlier log describes nothing.
        const FileLock lock(indexFile, LockWaitMs);
        QFile::remove(indexFile);
        return;
    }
    openForReading(log);
    {
        const FileLock lock(indexFile, LockWaitMs);
        if (const auto covered = coveredEnd(indexFile, log)) {
            catchUp(indexFile, log, *covered);
            return;
        }
    }
    // Built without the lock, since reading a large log takes seconds; stored under it,
    // unless another program stored one meanwhile.
    const QByteArray built = headerRecord() + indexLog(log, 0);
    const FileLock lock(indexFile, LockWaitMs);
    if (!coveredEnd(indexFile, log))
        replaceFileContents(indexFile, built);
    if (const auto covered = coveredEnd(indexFile, log))
        catchUp(indexFile, log, *covered);
}

RunIndexView::RunIndexView(const QString& logFile) : file_(runIndexFileFor(logFile))
{
    if (!file_.exists())
        return;
    openForReading(file_);
    const qint64 size = file_.size() / RecordSize * RecordSize;
    if (size < RecordSize)
        return;
    mapped_ = file_.map(0, size);
    if (mapped_) {
        data_ = reinterpret_cast<const char*>(mapped_);
    } else {
        bytes_ = readAt(file_, 0, size);
        data_ = bytes_.constData();
    }
    if (!isHeader(QByteArrayView(data_, RecordSize))) {
        data_ = nullptr;
        return;
    }
    data_ += RecordSize;
    count_ = size / RecordSize - 1;
}

RunIndexView::~RunIndexView()
{
    if (mapped_)
        file_.unmap(mapped_);
}

QByteArray readLogRecord(const LogPlace& place, const QString& logFile)
{
    QFile log(logFile);
    openForReading(log);
    return readLogRecordAt(log, place);
}

AnswersLog readIndexedRun(const LogPlace& place, const QString& logFile)
{
    QFile log(logFile);
    openForReading(log);
    const QByteArray runBytes = readLogRecordAt(log, place);
    const AnswersLog bare = parseAnswersLog(runBytes, place.offset);
    if (bare.runs.size() != 1)
        throw AppError(
            QStringLiteral("Запись этой попытки в файле «%1» не читается: файл изменился "
                           "или повреждён.")
                .arg(QFileInfo(logFile).fileName()),
            logFile);
    // The texts of the run's questions, from where the index says they are.
    std::unordered_set<QuestionIdentity> wanted;
    for (const LoggedQuestion& q : bare.questions)
        wanted.insert(q.identity);
    QByteArray bytes;
    const RunIndexView index(logFile);
    for (qint64 i = 0; i < index.count() && !wanted.empty(); ++i) {
        const RunIndexRecord record = index.record(i);
        if (record.type() == RunIndexRecord::QuestionType && wanted.erase(record.key()))
            bytes += readLogRecordAt(log, record.place());
    }
    return parseAnswersLog(bytes + runBytes);
}
