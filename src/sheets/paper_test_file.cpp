/*
 * Stores paper tests as a run of independent blocks. Each block is a ten-byte header (magic,
 * payload length and a 16-bit checksum, all little-endian) followed by one test's QDataStream
 * payload. encodePaperTests frames what encodeTest writes. decodePaperTests walks the headers,
 * checks each payload's checksum and hands sound payloads to decodeTest, which reads field by
 * field with every count and length bounded. A block that fails any check is dropped, and the walk
 * resumes at the next magic number. addPaperTest reads the whole file, appends one test and writes
 * it all back.
 */
#include "sheets/paper_test_file.h"

#include "common/errors.h"
#include "common/file_check.h"
#include "common/record_file.h"
#include "common/stretch_crc.h"

#include <QDataStream>
#include <QIODevice>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>

namespace
{

constexpr quint32 BlockMagic = 0x4B4C425Au; // "ZBLK" in the file
// Caps for the file, a block and the variant, task and pupil counts: decoding refuses anything
// above them rather than allocating for a damaged count.
constexpr qint64 MaxFileSize = 64ll * 1024 * 1024;
constexpr quint32 MaxBlock = 16u * 1024 * 1024;
constexpr quint32 MaxVariants = 10000;
constexpr quint32 MaxTasks = 1000;
constexpr quint32 MaxPupils = 10000;
constexpr int HeaderSize = 10; // magic, length, checksum

// Version 2 ends after the tasks, and version 3 adds the class and its pupils at the end. Fields
// go in the order decodeTest reads them, so a change here must be matched there.
QByteArray encodeTest(const PaperTest& test)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out.setByteOrder(QDataStream::LittleEndian);
    // A test without a class list is written as before, so that an older program still
    // reads it.
    const bool byList = !test.className.isEmpty() || !test.pupils.isEmpty();
    out << quint8(byList ? 3 : 2) << test.id << test.made << test.topic
        << quint32(test.variants.size());
    for (const auto& variant : test.variants) {
        out << quint32(variant.size());
        for (const PaperTask& task : variant) {
            out << task.question << task.rightCode << task.identity << quint32(task.answers.size());
            for (const QString& answer : task.answers)
                out << answer;
            // Four circle bytes follow each task's answers, whatever the number of answers.
            for (const qint8 circle : task.circles)
                out << circle;
        }
    }
    if (byList)
        out << test.className << test.pupils;
    return payload;
}

// Texts and byte strings as QDataStream writes them, read with their length checked against
// what the block holds first: a damaged length never asks for gigabytes.
bool readBytes(QDataStream& in, QByteArray& bytes)
{
    // QDataStream puts a 32-bit length before texts and byte arrays; 0xFFFFFFFF is its mark for a
    // null value, taken here as an empty array.
    quint32 length = 0;
    in >> length;
    if (in.status() != QDataStream::Ok)
        return false;
    if (length == 0xFFFFFFFFu) {
        bytes = QByteArray();
        return true;
    }
    if (qint64(length) > in.device()->bytesAvailable())
        return false;
    bytes.resize(qsizetype(length));
    return in.readRawData(bytes.data(), int(length)) == int(length);
}

bool readText(QDataStream& in, QString& text)
{
    // The length counts bytes, so an odd count cannot be UTF-16 and fails. Each pair is read low
    // byte first, as the stream was set: a length of 4 gives a two-character text.
    QByteArray utf16;
    if (!readBytes(in, utf16) || utf16.size() % 2 != 0)
        return false;
    text = QString(utf16.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(utf16.constData() + 2 * i));
    return true;
}

std::optional<PaperTest> decodeTest(const QByteArray& payload)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    in.setByteOrder(QDataStream::LittleEndian);
    // Versions 1 to 3 are accepted. Version 1 has no answers and its circles keep their default 1
    // to 4; version 2 adds them; version 3 adds the class list.
    quint8 version = 0;
    PaperTest test;
    quint32 variants = 0;
    in >> version;
    if (version < 1 || version > 3 || !readText(in, test.id))
        return std::nullopt;
    in >> test.made;
    if (!readText(in, test.topic))
        return std::nullopt;
    in >> variants;
    if (in.status() != QDataStream::Ok || variants > MaxVariants)
        return std::nullopt;
    // Vectors are sized only after their count passes its cap.
    test.variants.resize(variants);
    for (auto& variant : test.variants) {
        quint32 tasks = 0;
        in >> tasks;
        if (in.status() != QDataStream::Ok || tasks > MaxTasks)
            return std::nullopt;
        variant.resize(tasks);
        for (PaperTask& task : variant) {
            if (!readText(in, task.question))
                return std::nullopt;
            in >> task.rightCode;
            if (!readBytes(in, task.identity))
                return std::nullopt;
            if (version >= 2) {
                quint32 answers = 0;
                in >> answers;
                if (in.status() != QDataStream::Ok || answers > 4)
                    return std::nullopt;
                for (quint32 a = 0; a < answers; ++a) {
                    QString answer;
                    if (!readText(in, answer))
                        return std::nullopt;
                    task.answers.append(answer);
                }
                // The four circle numbers must be a permutation of 1 to 4: 2,1,4,3 passes, while
                // 2,2,4,3 fails at the second 2.
                std::array<bool, 4> taken{};
                for (qint8& circle : task.circles) {
                    in >> circle;
                    // Each circle once: anything else is a damaged block.
                    if (in.status() != QDataStream::Ok || circle < 1 || circle > 4 ||
                        taken[size_t(circle - 1)])
                        return std::nullopt;
                    taken[size_t(circle - 1)] = true;
                }
            }
        }
    }
    if (version >= 3) {
        quint32 pupils = 0;
        if (!readText(in, test.className))
            return std::nullopt;
        in >> pupils;
        if (in.status() != QDataStream::Ok || pupils > MaxPupils)
            return std::nullopt;
        for (quint32 i = 0; i < pupils; ++i) {
            QString pupil;
            if (!readText(in, pupil))
                return std::nullopt;
            test.pupils.append(pupil);
        }
    }
    // Bytes left after the last field mean the payload does not match its version, so the whole
    // test is refused.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return test;
}

quint32 readLe32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

// Formats 32 random bits as eight upper-case hex digits, zero-padded: 0x00AB12CD gives "00AB12CD".
// It draws again until no known test has that id.
QString newPaperTestId(const std::vector<PaperTest>& known)
{
    for (;;) {
        const QString id = QStringLiteral("%1")
                               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                               .toUpper();
        if (std::none_of(known.begin(), known.end(),
                         [&](const PaperTest& t) { return t.id == id; }))
            return id;
    }
}

// The checksum covers the payload alone; the header is judged by its magic and its length bounds.
QByteArray encodePaperTests(const std::vector<PaperTest>& tests)
{
    QByteArray bytes;
    for (const PaperTest& test : tests) {
        const QByteArray payload = encodeTest(test);
        char header[HeaderSize];
        qToLittleEndian<quint32>(BlockMagic, header);
        qToLittleEndian<quint32>(quint32(payload.size()), header + 4);
        qToLittleEndian<quint16>(qChecksum(QByteArrayView(payload)), header + 8);
        bytes.append(header, HeaderSize);
        bytes.append(payload);
    }
    return bytes;
}

std::vector<PaperTest> decodePaperTests(const QByteArray& bytes)
{
    std::vector<PaperTest> tests;
    // A damaged or planted header may claim a block over bytes that earlier claims covered:
    // their checksums cost no second reading, and a block is copied only once it is sound.
    StretchCrc sums(Crc16Iso3309, bytes.constData(), bytes.size(),
                    [](const char* data, qsizetype size) {
                        return quint32(qChecksum(QByteArrayView(data, size)));
                    });
    qsizetype at = 0;
    while (at + HeaderSize <= bytes.size()) {
        const quint32 length = readLe32(bytes, at + 4);
        // A header is taken only with the magic, a length within MaxBlock and a payload that fits
        // in the bytes left. The sum is done in qsizetype, so a huge length cannot wrap.
        const bool whole = readLe32(bytes, at) == BlockMagic && length <= MaxBlock &&
                           qsizetype(length) <= bytes.size() - at - HeaderSize;
        if (whole) {
            if (qFromLittleEndian<quint16>(bytes.constData() + at + 8) ==
                sums.of(at + HeaderSize, at + HeaderSize + qsizetype(length))) {
                // A payload that passes its checksum but fails decoding is still passed over as a
                // whole block.
                if (auto test = decodeTest(bytes.mid(at + HeaderSize, qsizetype(length))))
                    tests.push_back(std::move(*test));
                at += HeaderSize + qsizetype(length);
                continue;
            }
        }
        // A damaged block: the next one starts at the next magic number, if any.
        char magic[4];
        qToLittleEndian<quint32>(BlockMagic, magic);
        // Searching from at + 1 always moves forward, even past a header whose magic is sound. For
        // example, a bad block at 0 with the next magic at 120 makes at 120.
        const qsizetype next = bytes.indexOf(QByteArrayView(magic, 4), at + 1);
        if (next < 0)
            break;
        at = next;
    }
    return tests;
}

std::vector<PaperTest> readPaperTests(const QString& fileName)
{
    const std::optional<QByteArray> bytes = readChecked(fileName, {MaxFileSize});
    return bytes ? decodePaperTests(*bytes) : std::vector<PaperTest>{};
}

// Blocks that readPaperTests dropped are not in `tests`, so the file is rewritten with the sound
// tests plus the new one. Ids are not checked here.
void addPaperTest(const PaperTest& test, const QString& fileName)
{
    std::vector<PaperTest> tests = readPaperTests(fileName);
    tests.push_back(test);
    replaceFileContents(fileName, encodePaperTests(tests));
}
