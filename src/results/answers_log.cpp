#include "results/answers_log.h"

#include "common/errors.h"
#include "common/record_file.h"
#include "results/crc32.h"
#include "results/result_records.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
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
constexpr int AnswerSize = 8 + 1 + 1 + 2;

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
    QString text() { return QString::fromUtf8(rawText()); }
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

// Where a walk over some of a log's bytes stopped.
struct Walk {
    // Torn or damaged stretches skipped.
    qint64 damaged = 0;
    // The bytes walked over; a walk told that more bytes follow stops before a record that
    // does not end within its bytes, for the next walk to begin with.
    qsizetype taken = 0;
    // It stopped in a damaged stretch: the next walk looks for a marker without counting the
    // stretch again.
    bool inDamage = false;
};

// Walks the framed records of `data`, the whole log or, when `more` is true, a part that
// the rest of the log follows (see Walk). `check(type)` says whether a record of that type
// has its checksum verified (skimming for known questions skips the runs' checksums);
// `take` gets each record whose frame holds, and returns false when its contents do not
// parse.
template <typename Check, typename Take>
Walk walkRecords(const char* data, qsizetype size, Check check, Take take, bool more = false,
                 bool inDamage = false)
{
    const QByteArrayView all(data, size);
    const QByteArrayView marker(Marker.data(), Marker.size());
    Walk walk;
    qsizetype at = 0;
    const auto skipDamage = [&](qsizetype from) {
        const qsizetype next = all.indexOf(marker, from);
        if (next >= 0) {
            at = next;
        } else if (more) {
            // The last bytes may begin a marker that the next part ends.
            at = std::max(from, size - qsizetype(Marker.size() - 1));
            walk.inDamage = true;
        } else {
            at = size;
        }
    };
    if (inDamage)
        skipDamage(0);
    while (at < size && !walk.inDamage) {
        if (more && size - at < HeaderSize + TrailerSize)
            break;
        bool whole = false;
        if (size - at >= HeaderSize + TrailerSize && all.sliced(at, Marker.size()) == marker) {
            const char type = data[at + 4];
            const quint32 length = qFromLittleEndian<quint32>(data + at + 5);
            if (length <= MaxPayload && size - at - HeaderSize - TrailerSize < qsizetype(length) &&
                more)
                break;
            if (length <= MaxPayload && size - at - HeaderSize - TrailerSize >= qsizetype(length)) {
                const char* payload = data + at + HeaderSize;
                const bool sound = !check(type) || crc32(data + at + Marker.size(),
                                                         HeaderSize - Marker.size() + length) ==
                                                       qFromLittleEndian<quint32>(payload + length);
                if (sound && take(type, payload, qsizetype(length))) {
                    at += HeaderSize + length + TrailerSize;
                    whole = true;
                }
            }
        }
        if (whole)
            continue;
        ++walk.damaged;
        skipDamage(at + 1);
    }
    walk.taken = at;
    return walk;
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
    out.identity = in.get<quint64>();
    out.question.rightAnswerCode = in.get<qint32>();
    out.question.question = in.text();
    for (int slot = 1; slot <= 4; ++slot)
        out.question.setAnswer(slot, in.text());
    out.question.pictureFile = QStringLiteral("n");
    return in.complete();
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
    QFile index(indexFile);
    if (!index.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = index.readAll();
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
    return frame(RunType, payload);
}

void appendAnswersLog(const RunRecord& run, const QString& fileName)
{
    underResultFileLock(fileName, [&] {
        QFile file(fileName);
        errno = 0;
        if (!file.open(QIODevice::ReadWrite))
            failOn(errno, EACCES, fileName);
        const QString indexFile = indexFileFor(fileName);
        auto indexed = indexedQuestions(indexFile, file);
        std::unordered_set<QuestionIdentity> known =
            indexed ? std::move(*indexed) : knownQuestions(file);
        QByteArray bytes;
        for (const AnsweredQuestion& a : run.answers) {
            const QuestionIdentity id = questionIdentity(a.question);
            if (known.insert(id).second)
                bytes += frame(QuestionType, questionPayload(a.question, id));
        }
        bytes += encodeRunRecord(run);
        errno = 0;
        if (!file.seek(file.size()) || file.write(bytes) != bytes.size() || !file.flush())
            failOn(errno, ENOSPC, fileName);
        // The run is in the log; an index that cannot be written only costs the next append
        // a reading of the log.
        try {
            writeIndex(indexFile, file, known);
        } catch (const AppError&) {
            QFile::remove(indexFile);
        }
        file.close();
    });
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

    bool take(char type, const char* payload, qsizetype length)
    {
        if (type == QuestionType) {
            LoggedQuestion q;
            if (!readQuestion(payload, length, q))
                return false;
            const quint32 at = log_.indexOf(q.identity);
            log_.questions[at].question = q.question;
            return true;
        }
        if (type != RunType)
            return false;
        PayloadReader in(payload, length);
        LoggedRun run;
        run.finishedMs = in.get<qint64>();
        run.pupil = in.text();
        // Runs of one topic share its name's text rather than decode a copy each.
        const QByteArrayView topic = in.rawText();
        if (topic != QByteArrayView(lastTopicBytes_)) {
            lastTopic_ = QString::fromUtf8(topic);
            lastTopicBytes_ = topic.toByteArray();
        }
        run.topic = lastTopic_;
        // The four marks share four texts.
        const QByteArrayView mark = in.rawText();
        if (mark.size() == 1 && mark[0] >= '2' && mark[0] <= '5')
            run.mark = marks_['5' - mark[0]];
        else
            run.mark = QString::fromUtf8(mark);
        const quint16 count = in.get<quint16>();
        if (!in.need(qsizetype(count) * AnswerSize) ||
            length - (in.here() - payload) != qsizetype(count) * AnswerSize)
            return false;
        run.firstAnswer = quint32(log_.answers.size());
        run.answerCount = count;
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

AnswersLog parseAnswersLog(const QByteArray& bytes)
{
    AnswersLog log;
    // No answer takes fewer bytes than its own part of a run record.
    log.answers.reserve(size_t(bytes.size() / AnswerSize));
    LogDecoder decoder(log);
    log.damagedRecords = walkRecords(bytes.constData(), bytes.size(), checkEveryRecord,
                                     [&](char type, const char* payload, qsizetype length) {
                                         return decoder.take(type, payload, qsizetype(length));
                                     })
                             .damaged;
    return log;
}

AnswersLog readAnswersLog(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return {};
    errno = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        failOn(errno, EACCES, fileName);
    // A block at a time, so that the log's bytes never sit in memory all at once: a long log
    // costs what it decodes to and no more. A block holds the longest record twice over,
    // so that one begun in the block before always ends in the next.
    AnswersLog log;
    log.answers.reserve(size_t(file.size() / AnswerSize));
    LogDecoder decoder(log);
    QByteArray block(2 * (HeaderSize + MaxPayload + TrailerSize), Qt::Uninitialized);
    qsizetype kept = 0;
    bool inDamage = false;
    for (;;) {
        errno = 0;
        const qint64 got = file.read(block.data() + kept, block.size() - kept);
        if (got < 0)
            failOn(errno, EIO, fileName);
        const qsizetype filled = kept + qsizetype(got);
        const Walk walk = walkRecords(
            block.constData(), filled, checkEveryRecord,
            [&](char type, const char* payload, qsizetype length) {
                return decoder.take(type, payload, length);
            },
            got > 0, inDamage);
        log.damagedRecords += walk.damaged;
        if (got == 0)
            return log;
        inDamage = walk.inDamage;
        kept = filled - walk.taken;
        std::memmove(block.data(), block.constData() + walk.taken, size_t(kept));
    }
}
