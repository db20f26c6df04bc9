#include "results/answers_log.h"

#include "common/errors.h"
#include "common/file_check.h"
#include "common/record_file.h"
#include "common/stretch_crc.h"
#include "results/crc32.h"
#include "results/result_records.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_set>

namespace
{

// Chosen so that it is rare in UTF-8 text and in little-endian numbers alike: a reader
// that lost its place looks for it to find the next record.
constexpr std::array<char, 4> Marker = {'\xA7', 'Z', 'L', '\x01'};
constexpr int HeaderSize = 4 + 1 + 4;
constexpr int TrailerSize = 4;
// Far beyond a run of 30 questions or a question's text; a larger length is damage.
constexpr quint32 MaxPayload = 1 << 20;

constexpr char QuestionType = 'Q';
constexpr char RunType = 'R';
// A run with its identity, way and work before the fields of a plain run record.
constexpr char IdentifiedRunType = 'I';
constexpr int RunIdSize = 16;
constexpr int AnswerSize = 8 + 1 + 1 + 2;
// How much of the log a reader holds at a time, besides what it decodes to.
constexpr qint64 ReadWindow = 4 << 20;

template <typename T> void put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

void putText(QByteArray& out, const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > 0xFFFF)
        utf8.truncate(0xFFFF);
    put<quint16>(out, quint16(utf8.size()));
    out.append(utf8);
}

QByteArray frame(char type, const QByteArray& payload)
{
    QByteArray record;
    record.reserve(HeaderSize + payload.size() + TrailerSize);
    record.append(Marker.data(), Marker.size());
    record.append(type);
    put<quint32>(record, quint32(payload.size()));
    record.append(payload);
    put<quint32>(record, crc32(record.constData() + Marker.size(), record.size() - Marker.size()));
    return record;
}

// Reads a payload front to back; any read past its end marks it broken.
class PayloadReader
{
public:
    PayloadReader(const char* data, qsizetype size) : data_(data), size_(size) {}

    template <typename T> T get()
    {
        if (!need(sizeof(T)))
            return T{};
        const T value = qFromLittleEndian<T>(data_ + at_);
        at_ += qsizetype(sizeof(T));
        return value;
    }
    // The UTF-8 bytes of a text, for a reader that decodes only texts it has not seen.
    QByteArrayView rawText()
    {
        const quint16 length = get<quint16>();
        if (!need(length))
            return {};
        const QByteArrayView value(data_ + at_, length);
        at_ += length;
        return value;
    }
    QString text() { return QString::fromUtf8(rawText()); }
    bool need(qsizetype bytes)
    {
        if (broken_ || size_ - at_ < bytes) {
            broken_ = true;
            return false;
        }
        return true;
    }
    bool complete() const { return !broken_ && at_ == size_; }
    const char* here() const { return data_ + at_; }
    void skip(qsizetype bytes) { at_ += bytes; }

private:
    const char* data_;
    qsizetype size_;
    qsizetype at_ = 0;
    bool broken_ = false;
};

// The identity, way and work that begin an identified run record.
bool readIdentity(PayloadReader& in, LoggedRun& run)
{
    if (!in.need(RunIdSize))
        return false;
    run.id = QByteArray(in.here(), RunIdSize);
    in.skip(RunIdSize);
    const quint8 way = in.get<quint8>();
    run.way = way <= quint8(RunWay::Paper) ? RunWay(way) : RunWay::Computer;
    run.work = in.text();
    return true;
}

// How far a walk got through a file given to it a window at a time.
struct WalkState {
    qint64 damaged = 0;
    // Inside a torn or damaged stretch, looking for the next marker.
    bool lost = false;
};

// Walks the framed records of `data`. `check(type)` says whether a record of that type has
// its checksum verified (skimming for known questions skips the runs' checksums); `take`
// gets each record whose frame holds, and returns false when its contents do not parse; it
// finds that out before decoding anything, since a refused record's bytes are searched again.
// Counts in `state` the torn or damaged stretches skipped. Unless `endOfFile`, more bytes
// follow `data`: the walk stops before a record that may go on past its end and gives where,
// for the next window to begin there.
template <typename Check, typename Take>
qsizetype walkRecords(const char* data, qsizetype size, bool endOfFile, WalkState& state,
                      Check check, Take take)
{
    const QByteArrayView all(data, size);
    const QByteArrayView marker(Marker.data(), Marker.size());
    // Damage, or headers planted to that end, may claim records over bytes that earlier
    // claims covered: the checksums of such stretches cost no second reading of them.
    StretchCrc sums(Crc32Zip, data, size, crc32);
    qsizetype at = 0;
    while (at < size) {
        if (state.lost) {
            const qsizetype next = all.indexOf(marker, at);
            // A marker's first bytes may end the window.
            if (next < 0)
                return endOfFile ? size : std::max(at, size - qsizetype(Marker.size()) + 1);
            at = next;
            state.lost = false;
        }
        if (!endOfFile && size - at < HeaderSize + TrailerSize)
            return at;
        bool whole = false;
        if (size - at >= HeaderSize + TrailerSize && all.sliced(at, Marker.size()) == marker) {
            const char type = data[at + 4];
            const quint32 length = qFromLittleEndian<quint32>(data + at + 5);
            const bool fits = size - at - HeaderSize - TrailerSize >= qsizetype(length);
            if (length <= MaxPayload && !fits && !endOfFile)
                return at;
            if (length <= MaxPayload && fits) {
                const char* payload = data + at + HeaderSize;
                const bool sound =
                    !check(type) || sums.of(at + Marker.size(), at + HeaderSize + length) ==
                                        qFromLittleEndian<quint32>(payload + length);
                if (sound && take(type, payload, qsizetype(length))) {
                    at += HeaderSize + length + TrailerSize;
                    whole = true;
                }
            }
        }
        if (whole)
            continue;
        ++state.damaged;
        state.lost = true;
        ++at;
    }
    return at;
}

// The records of bytes held whole; gives the number of torn or damaged stretches skipped.
template <typename Check, typename Take>
qint64 walkRecords(const char* data, qsizetype size, Check check, Take take)
{
    WalkState state;
    walkRecords(data, size, true, state, check, take);
    return state.damaged;
}

QByteArray questionPayload(const vopros& q, QuestionIdentity identity)
{
    QByteArray payload;
    put<quint64>(payload, identity);
    put<qint32>(payload, q.rightAnswerCode);
    putText(payload, q.question);
    for (int slot = 1; slot <= 4; ++slot)
        putText(payload, q.answer(slot));
    return payload;
}

bool readQuestion(const char* data, qsizetype size, LoggedQuestion& out)
{
    PayloadReader in(data, size);
    const auto identity = in.get<quint64>();
    const auto code = in.get<qint32>();
    std::array<QByteArrayView, 5> texts;
    for (QByteArrayView& text : texts)
        text = in.rawText();
    if (!in.complete())
        return false;
    out.identity = identity;
    out.question.rightAnswerCode = code;
    out.question.question = QString::fromUtf8(texts[0]);
    for (int slot = 1; slot <= 4; ++slot)
        out.question.setAnswer(slot, QString::fromUtf8(texts[size_t(slot)]));
    out.question.pictureFile = QStringLiteral("n");
    return true;
}

// The identities of the questions whose text the log holds, read without checking the
// runs: the append needs nothing else from it.
std::unordered_set<QuestionIdentity> knownQuestions(const char* data, qsizetype size)
{
    std::unordered_set<QuestionIdentity> known;
    walkRecords(
        data, size, [](char type) { return type == QuestionType; },
        [&](char type, const char* payload, qsizetype length) {
            if (type == QuestionType) {
                LoggedQuestion q;
                if (!readQuestion(payload, length, q))
                    return false;
                known.insert(q.identity);
            }
            return true;
        });
    return known;
}

std::unordered_set<QuestionIdentity> knownQuestions(QFile& file)
{
    const qint64 size = file.size();
    if (size == 0)
        return {};
    if (uchar* mapped = file.map(0, size)) {
        auto known = knownQuestions(reinterpret_cast<const char*>(mapped), qsizetype(size));
        file.unmap(mapped);
        return known;
    }
    const QByteArray bytes = file.readAll();
    return knownQuestions(bytes.constData(), bytes.size());
}

// The index beside the log: a marker, the log's size and last bytes when it was written,
// the identities, and a CRC-32 of all that.
constexpr std::array<char, 4> IndexMarker = {'\xA7', 'Z', 'L', 'I'};
constexpr int TailSize = 16;

QString indexFileFor(const QString& logFile)
{
    const QFileInfo info(logFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".idx"));
}

QByteArray logTail(QFile& log)
{
    const qint64 size = log.size();
    if (!log.seek(std::max<qint64>(0, size - TailSize)))
        return {};
    return log.read(TailSize);
}

// The identities of the index when it describes the log as it is now, or nothing.
std::optional<std::unordered_set<QuestionIdentity>> indexedQuestions(const QString& indexFile,
                                                                     QFile& log)
{
    QByteArray bytes;
    try {
        // Eight bytes a question, and no question takes fewer than 32 in the log.
        bytes = readChecked(indexFile, {MaxAnswersLogSize / 4}).value_or(QByteArray());
    } catch (const AppError&) {
        return std::nullopt;
    }
    constexpr qsizetype Head = 4 + 8 + 1 + TailSize + 4;
    if (bytes.size() < Head + 4 || !bytes.startsWith(QByteArrayView(IndexMarker.data(), 4)) ||
        crc32(bytes.constData(), bytes.size() - 4) !=
            qFromLittleEndian<quint32>(bytes.constData() + bytes.size() - 4))
        return std::nullopt;
    const char* at = bytes.constData() + 4;
    const qint64 size = qFromLittleEndian<qint64>(at);
    const int tailLength = quint8(at[8]);
    const QByteArray tail(at + 9, std::min(tailLength, TailSize));
    const quint32 count = qFromLittleEndian<quint32>(at + 9 + TailSize);
    if (size != log.size() || tail != logTail(log) ||
        bytes.size() != Head + qsizetype(count) * 8 + 4)
        return std::nullopt;
    std::unordered_set<QuestionIdentity> known;
    known.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        known.insert(qFromLittleEndian<quint64>(bytes.constData() + Head + 8 * i));
    return known;
}

void writeIndex(const QString& indexFile, QFile& log,
                const std::unordered_set<QuestionIdentity>& known)
{
    QByteArray bytes(IndexMarker.data(), 4);
    put<qint64>(bytes, log.size());
    const QByteArray tail = logTail(log);
    bytes.append(char(tail.size()));
    bytes.append(tail.leftJustified(TailSize, '\0', true));
    put<quint32>(bytes, quint32(known.size()));
    for (const QuestionIdentity id : known)
        put<quint64>(bytes, id);
    put<quint32>(bytes, crc32(bytes.constData(), bytes.size()));
    replaceFileContents(indexFile, bytes);
}

// The runtime's texts, as the other result files report them.
[[noreturn]] void failOn(int err, int otherwise, const QString& fileName)
{
    throw ioErrorFromErrno(err ? err : otherwise, fileName);
}

} // namespace

QuestionIdentity questionIdentity(const vopros& question)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray fields;
    put<qint32>(fields, question.rightAnswerCode);
    putText(fields, question.question);
    for (int slot = 1; slot <= 4; ++slot)
        putText(fields, question.answer(slot));
    hash.addData(fields);
    return qFromLittleEndian<quint64>(hash.result().constData());
}

QString answerDigits(AnswerSet answers)
{
    QString digits;
    for (int j = 1; j <= 4; ++j)
        if (answers & (1u << (j - 1)))
            digits += QChar(u'0' + j);
    return digits;
}

AnswerSet answerSetOfCode(qint32 code)
{
    AnswerSet set = 0;
    for (const QChar c : QString::number(code)) {
        const int j = c.unicode() - u'0';
        if (j >= 1 && j <= 4)
            set |= AnswerSet(1u << (j - 1));
    }
    return set;
}

QByteArray encodeQuestionRecord(const vopros& question)
{
    return frame(QuestionType, questionPayload(question, questionIdentity(question)));
}

QByteArray encodeRunRecord(const RunRecord& run)
{
    QByteArray payload;
    const bool identified = !run.id.isEmpty();
    if (identified) {
        payload.append(run.id.left(RunIdSize).leftJustified(RunIdSize, '\0'));
        put<quint8>(payload, quint8(run.way));
        putText(payload, run.work);
    }
    put<qint64>(payload, run.finishedAt.toMSecsSinceEpoch());
    putText(payload, run.pupil);
    putText(payload, run.topic);
    putText(payload, run.mark);
    const size_t count = std::min<size_t>(run.answers.size(), 0xFFFF);
    put<quint16>(payload, quint16(count));
    for (size_t i = 0; i < count; ++i) {
        const AnsweredQuestion& a = run.answers[i];
        put<quint64>(payload, questionIdentity(a.question));
        put<quint8>(payload, a.chosen & 0x0F);
        put<quint8>(payload, a.right ? 1 : 0);
        put<quint16>(payload, quint16(std::clamp(a.seconds, 0, 0xFFFF)));
    }
    return frame(identified ? IdentifiedRunType : RunType, payload);
}

namespace
{

// The runs' identities a log holds, as far as this program has read it: the recorder asks
// for every run it is given, and a log of a school's years is not read again each time.
struct KnownRuns {
    QString path;
    qint64 size = 0;
    QByteArray tail;
    QSet<QByteArray> ids;
};

std::mutex knownRunsMutex;
KnownRuns knownRuns;

void collectRunIds(const char* data, qsizetype size, QSet<QByteArray>& ids)
{
    walkRecords(
        data, size, [](char type) { return type == IdentifiedRunType; },
        [&](char type, const char* payload, qsizetype length) {
            if (type == IdentifiedRunType && length >= RunIdSize)
                ids.insert(QByteArray(payload, RunIdSize));
            return true;
        });
}

// The identities of the runs in the open log; the caller holds the log's lock and
// knownRunsMutex. A log that only grew since the last look is read from where that look
// stopped; one cleared or replaced is read again.
const QSet<QByteArray>& runIdsOf(QFile& file)
{
    const QString path = QFileInfo(file.fileName()).absoluteFilePath();
    const qint64 size = file.size();
    bool grown = knownRuns.path == path && size >= knownRuns.size;
    if (grown && knownRuns.size > 0) {
        const qint64 tailAt = std::max<qint64>(0, knownRuns.size - TailSize);
        grown = file.seek(tailAt) && file.read(knownRuns.size - tailAt) == knownRuns.tail;
    }
    if (!grown)
        knownRuns = KnownRuns{path, 0, {}, {}};
    if (size > knownRuns.size) {
        const qint64 from = knownRuns.size;
        if (uchar* mapped = file.map(from, size - from)) {
            collectRunIds(reinterpret_cast<const char*>(mapped), qsizetype(size - from),
                          knownRuns.ids);
            file.unmap(mapped);
        } else {
            errno = 0;
            if (!file.seek(from))
                failOn(errno, EIO, file.fileName());
            const QByteArray bytes = file.read(size - from);
            collectRunIds(bytes.constData(), bytes.size(), knownRuns.ids);
        }
    }
    knownRuns.size = size;
    knownRuns.tail = logTail(file);
    return knownRuns.ids;
}

// Appends `bytes` at the end of the open log and keeps the index; a write that fails cuts
// the log back to where it was.
void writeAtEnd(QFile& file, const QString& fileName, const QByteArray& bytes,
                const std::unordered_set<QuestionIdentity>& known)
{
    const qint64 size = file.size();
    // A log past its limit could no longer be read.
    if (size + bytes.size() > MaxAnswersLogSize)
        throw AnswersLogFull(fullAnswersLogMessage(fileName));
    errno = 0;
    if (!file.seek(size) || file.write(bytes) != bytes.size() || !file.flush()) {
        const int err = errno;
        file.resize(size);
        failOn(err, ENOSPC, fileName);
    }
    // The run is in the log; an index that cannot be written only costs the next append
    // a reading of the log.
    const QString indexFile = indexFileFor(fileName);
    try {
        writeIndex(indexFile, file, known);
    } catch (const AppError&) {
        QFile::remove(indexFile);
    }
}

void openLog(QFile& file, const QString& fileName)
{
    openChecked(file, fileName, QIODevice::ReadWrite,
                {.maxSize = MaxAnswersLogSize, .create = true});
}

std::unordered_set<QuestionIdentity> knownQuestionsOf(QFile& file, const QString& fileName)
{
    auto indexed = indexedQuestions(indexFileFor(fileName), file);
    return indexed ? std::move(*indexed) : knownQuestions(file);
}

// The text records of the run's questions the log does not know yet, then the run.
QByteArray runBytes(const RunRecord& run, std::unordered_set<QuestionIdentity>& known)
{
    QByteArray bytes;
    for (const AnsweredQuestion& a : run.answers) {
        const QuestionIdentity id = questionIdentity(a.question);
        if (known.insert(id).second)
            bytes += frame(QuestionType, questionPayload(a.question, id));
    }
    return bytes + encodeRunRecord(run);
}

} // namespace

void appendAnswersLog(const RunRecord& run, const QString& fileName)
{
    underResultFileLock(fileName, [&] {
        QFile file(fileName);
        openLog(file, fileName);
        std::unordered_set<QuestionIdentity> known = knownQuestionsOf(file, fileName);
        writeAtEnd(file, fileName, runBytes(run, known), known);
        file.close();
    });
}

void appendAnswersLogOnce(std::vector<LogAppend>& runs, const QString& fileName)
{
    underResultFileLock(fileName, [&] {
        QFile file(fileName);
        openLog(file, fileName);
        const std::lock_guard guard(knownRunsMutex);
        const QSet<QByteArray>& logged = runIdsOf(file);
        std::unordered_set<QuestionIdentity> known = knownQuestionsOf(file, fileName);
        QByteArray bytes;
        for (LogAppend& a : runs) {
            a.inLog = !a.run.id.isEmpty() && logged.contains(a.run.id.left(RunIdSize));
            if (!a.inLog)
                bytes += runBytes(a.run, known);
        }
        if (bytes.isEmpty())
            return;
        writeAtEnd(file, fileName, bytes, known);
        for (LogAppend& a : runs)
            a.inLog = true;
        file.close();
    });
}

bool answersLogHasRun(const QByteArray& id, const QString& fileName)
{
    bool found = false;
    underResultFileLock(fileName, [&] {
        QFile file(fileName);
        const FileRule rule{.maxSize = MaxAnswersLogSize};
        const FileCheck check = tryOpenChecked(file, fileName, QIODevice::ReadOnly, rule);
        if (check.outcome == FileCheck::Missing)
            return;
        if (!check)
            throw fileCheckError(check, fileName, rule);
        const std::lock_guard guard(knownRunsMutex);
        found = runIdsOf(file).contains(id.left(RunIdSize));
    });
    return found;
}

void clearAnswersLog(const QString& fileName)
{
    clearRecordsLocked(fileName);
    QFile::remove(indexFileFor(fileName));
}

namespace
{

// A free slot holds the index no question has.
constexpr quint32 FreeSlot = std::numeric_limits<quint32>::max();

// Spreads identities that share their low bits (a damaged or made-up log) over the table.
size_t firstSlot(QuestionIdentity identity, size_t mask)
{
    return size_t((identity * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

} // namespace

quint32 AnswersLog::indexOf(QuestionIdentity identity)
{
    // At most half full, so that a probe ends after a slot or two.
    if (2 * (indexed_ + 1) > index_.size())
        growIndex();
    const size_t mask = index_.size() - 1;
    for (size_t slot = firstSlot(identity, mask);; slot = (slot + 1) & mask) {
        auto& [known, at] = index_[slot];
        if (at == FreeSlot) {
            known = identity;
            at = quint32(questions.size());
            ++indexed_;
            LoggedQuestion q;
            q.identity = identity;
            q.question.pictureFile = QStringLiteral("n");
            questions.push_back(q);
            return at;
        }
        if (known == identity)
            return at;
    }
}

void AnswersLog::growIndex()
{
    std::vector<std::pair<QuestionIdentity, quint32>> old(std::max<size_t>(64, 2 * index_.size()),
                                                          {0, FreeSlot});
    old.swap(index_);
    const size_t mask = index_.size() - 1;
    for (const auto& [identity, at] : old) {
        if (at == FreeSlot)
            continue;
        size_t slot = firstSlot(identity, mask);
        while (index_[slot].second != FreeSlot)
            slot = (slot + 1) & mask;
        index_[slot] = {identity, at};
    }
}

namespace
{

// Decodes the records a walk hands over into the log.
class LogDecoder
{
public:
    explicit LogDecoder(AnswersLog& log) : log_(log) {}

    // `place` is the record's first byte in the log.
    bool take(char type, const char* payload, qsizetype length, qint64 place)
    {
        const LogPlace where{place, HeaderSize + length + TrailerSize};
        if (type == QuestionType) {
            LoggedQuestion q;
            if (!readQuestion(payload, length, q))
                return false;
            const quint32 at = log_.indexOf(q.identity);
            log_.questions[at].question = q.question;
            log_.questions[at].place = where;
            return true;
        }
        if (type != RunType && type != IdentifiedRunType)
            return false;
        PayloadReader in(payload, length);
        LoggedRun run;
        if (type == IdentifiedRunType && !readIdentity(in, run))
            return false;
        run.finishedMs = in.get<qint64>();
        const QByteArrayView pupil = in.rawText();
        const QByteArrayView topic = in.rawText();
        const QByteArrayView mark = in.rawText();
        const quint16 count = in.get<quint16>();
        if (!in.need(qsizetype(count) * AnswerSize) ||
            length - (in.here() - payload) != qsizetype(count) * AnswerSize)
            return false;
        run.pupil = QString::fromUtf8(pupil);
        // Runs of one topic share its name's text rather than decode a copy each.
        if (topic != QByteArrayView(lastTopicBytes_)) {
            lastTopic_ = QString::fromUtf8(topic);
            lastTopicBytes_ = topic.toByteArray();
        }
        run.topic = lastTopic_;
        // The four marks share four texts.
        if (mark.size() == 1 && mark[0] >= '2' && mark[0] <= '5')
            run.mark = marks_['5' - mark[0]];
        else
            run.mark = QString::fromUtf8(mark);
        run.firstAnswer = quint32(log_.answers.size());
        run.answerCount = count;
        run.place = where;
        // The answers' bytes were measured above: read without a check per field.
        for (const char* at = in.here(); at != payload + length; at += AnswerSize) {
            LoggedAnswer a;
            a.question = log_.indexOf(qFromLittleEndian<quint64>(at));
            a.chosen = quint8(at[8]) & 0x0F;
            a.right = at[9] != 0;
            a.seconds = qFromLittleEndian<quint16>(at + 10);
            log_.answers.push_back(a);
        }
        log_.runs.push_back(std::move(run));
        return true;
    }

private:
    AnswersLog& log_;
    QString lastTopic_;
    QByteArray lastTopicBytes_;
    const QString marks_[4] = {QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"),
                               QStringLiteral("2")};
};

bool checkEveryRecord(char)
{
    return true;
}

} // namespace

AnswersLog parseAnswersLog(const QByteArray& bytes, qint64 base)
{
    AnswersLog log;
    // No answer takes fewer bytes than its own part of a run record.
    log.answers.reserve(size_t(bytes.size() / AnswerSize));
    LogDecoder decoder(log);
    log.damagedRecords =
        walkRecords(bytes.constData(), bytes.size(), checkEveryRecord,
                    [&](char type, const char* payload, qsizetype length) {
                        return decoder.take(type, payload, length,
                                            base + (payload - bytes.constData()) - HeaderSize);
                    });
    return log;
}

namespace
{

// Opens the log to be read; false for a missing log, which reads as an empty one.
bool openForReading(QFile& file)
{
    const FileRule rule{.maxSize = MaxAnswersLogSize};
    // Read in large windows: a buffer of its own would only copy them once more.
    const FileCheck check =
        tryOpenChecked(file, file.fileName(), QIODevice::ReadOnly | QIODevice::Unbuffered, rule);
    if (check.outcome == FileCheck::Missing)
        return false;
    if (!check)
        throw fileCheckError(check, file.fileName(), rule);
    return true;
}

// The log's records a window at a time, from the start; a window grows by `readSize` bytes
// until it holds the record it stopped at.
// `take` gets each record's place in the file besides its payload.
template <typename Check, typename Take>
qint64 walkFile(QFile& file, qint64 readSize, Check check, Take take)
{
    errno = 0;
    if (!file.seek(0))
        failOn(errno, EIO, file.fileName());
    WalkState state;
    // One buffer for the whole walk: what a window leaves unwalked moves to its front, and
    // it grows only for a record longer than it.
    QByteArray window;
    qsizetype filled = 0;
    qint64 windowStart = 0;
    const auto placed = [&](char type, const char* payload, qsizetype length) {
        return take(type, payload, length,
                    windowStart + (payload - window.constData()) - HeaderSize);
    };
    for (bool endOfFile = false; !endOfFile;) {
        if (window.size() - filled < readSize)
            window.resize(filled + qsizetype(readSize));
        errno = 0;
        const qint64 read = file.read(window.data() + filled, readSize);
        if (read < 0)
            failOn(errno, EIO, file.fileName());
        filled += qsizetype(read);
        endOfFile = read == 0;
        const qsizetype at =
            walkRecords(window.constData(), filled, endOfFile, state, check, placed);
        std::memmove(window.data(), window.constData() + at, size_t(filled - at));
        filled -= at;
        windowStart += at;
    }
    return state.damaged;
}

// A run record's contents as parseAnswersLog reads them, each answer with the identity of
// its question.
bool readRunRecord(char type, const char* payload, qsizetype length, LoggedRun& run,
                   std::vector<std::pair<QuestionIdentity, LoggedAnswer>>& answers)
{
    PayloadReader in(payload, length);
    run = LoggedRun{};
    if (type == IdentifiedRunType && !readIdentity(in, run))
        return false;
    run.finishedMs = in.get<qint64>();
    const QByteArrayView pupil = in.rawText();
    const QByteArrayView topic = in.rawText();
    const QByteArrayView mark = in.rawText();
    const quint16 count = in.get<quint16>();
    if (!in.need(qsizetype(count) * AnswerSize) ||
        length - (in.here() - payload) != qsizetype(count) * AnswerSize)
        return false;
    run.pupil = QString::fromUtf8(pupil);
    run.topic = QString::fromUtf8(topic);
    run.mark = QString::fromUtf8(mark);
    answers.clear();
    for (quint16 i = 0; i < count; ++i) {
        const QuestionIdentity identity = in.get<quint64>();
        LoggedAnswer a;
        a.chosen = in.get<quint8>() & 0x0F;
        a.right = in.get<quint8>() != 0;
        a.seconds = in.get<quint16>();
        answers.emplace_back(identity, a);
    }
    run.firstAnswer = 0;
    run.answerCount = count;
    return true;
}

} // namespace

AnswersLog readAnswersLog(const QString& fileName)
{
    QFile file(fileName);
    if (!openForReading(file))
        return {};
    // A window at a time, so that the log's bytes never sit in memory all at once: a long
    // log costs what it decodes to and no more.
    AnswersLog log;
    log.answers.reserve(size_t(file.size() / AnswerSize));
    LogDecoder decoder(log);
    log.damagedRecords =
        walkFile(file, ReadWindow, checkEveryRecord,
                 [&](char type, const char* payload, qsizetype length, qint64 place) {
                     return decoder.take(type, payload, length, place);
                 });
    return log;
}

QString fullAnswersLogMessage(const QString& fileName)
{
    return QStringLiteral("Файл \"%1\" заполнен: больше %2 МБ ответов он не принимает.\n\r"
                          "Очистите его в окне \"Анализ вопросов\".")
        .arg(QFileInfo(fileName).fileName())
        .arg(MaxAnswersLogSize / (1024 * 1024));
}

qint64 forEachLoggedRun(const QString& fileName, const LoggedRunVisitor& visit, qint64 windowBytes)
{
    windowBytes = std::max<qint64>(windowBytes, 1);
    QFile file(fileName);
    if (!openForReading(file))
        return 0;
    // The questions first: a run may come before the text record of one of its questions
    // when an earlier copy of that record was damaged, and it is to get the text all the
    // same, as it does when the log is read whole. Every checksum is checked, so that the
    // records found are those of the second walk: a torn run unchecked would hide the
    // record after it.
    AnswersLog questions;
    walkFile(file, windowBytes, checkEveryRecord,
             [&](char type, const char* payload, qsizetype length, qint64) {
                 if (type != QuestionType)
                     return true;
                 LoggedQuestion q;
                 if (!readQuestion(payload, length, q))
                     return false;
                 questions.questions[questions.indexOf(q.identity)].question = q.question;
                 return true;
             });
    LoggedRun run;
    std::vector<std::pair<QuestionIdentity, LoggedAnswer>> read;
    std::vector<LoggedAnswer> answers;
    return walkFile(file, windowBytes, checkEveryRecord,
                    [&](char type, const char* payload, qsizetype length, qint64) {
                        if (type == QuestionType) {
                            LoggedQuestion q;
                            return readQuestion(payload, length, q);
                        }
                        if ((type != RunType && type != IdentifiedRunType) ||
                            !readRunRecord(type, payload, length, run, read))
                            return false;
                        answers.clear();
                        for (auto& [identity, answer] : read) {
                            answer.question = questions.indexOf(identity);
                            answers.push_back(answer);
                        }
                        visit(run, answers, questions.questions);
                        return true;
                    });
}
