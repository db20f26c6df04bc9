#pragma once

#include <QtGlobal>

#include <array>
#include <vector>

// Checksums of stretches of one buffer, for a reader of framed records that looks for the
// next record in damaged bytes. A header there may claim a record over bytes that earlier
// claims covered already: planted headers every few bytes, each claiming a megabyte, would
// have every megabyte summed again and again. Here a stretch that begins past every byte
// summed so far is summed directly, as each record of a sound file is; one that overlaps
// is worked out from the running checksum of the buffer from its start, kept every few
// hundred bytes, so that no byte is summed more than a few times whatever the headers say.

// A reflected CRC whose initial value and final xor have every bit set.
struct CrcKind {
    int width;    // in bits, 16 or 32
    quint32 poly; // the polynomial, reflected
};
// CRC-32 of zip and PNG.
inline constexpr CrcKind Crc32Zip{32, 0xEDB88320u};
// CRC-16 of ISO 3309, which Qt's qChecksum() computes.
inline constexpr CrcKind Crc16Iso3309{16, 0x8408u};

class StretchCrc
{
public:
    // The checksum of a stretch on its own, computed the fastest way the caller has.
    using Direct = quint32 (*)(const char* data, qsizetype size);

    StretchCrc(CrcKind kind, const char* data, qsizetype size, Direct direct);

    // The checksum of data[begin, end), 0 <= begin <= end <= size.
    quint32 of(qsizetype begin, qsizetype end);

    // Bytes summed so far, for tests that the work stays in proportion to the buffer.
    qint64 bytesSummed() const { return summed_; }

private:
    // The checksum of data[0, at).
    quint32 prefix(qsizetype at);
    // The checksum `crc` of some bytes continued over more bytes.
    quint32 extend(quint32 crc, const char* bytes, qsizetype size);
    // a * b modulo the polynomial, both in the reflected form.
    quint32 multiply(quint32 a, quint32 b) const;
    // crc * x^(8 * bytes) modulo the polynomial: the checksum moved past `bytes` zero bytes
    // of its own, which is what appending bytes does to the checksum of what came before.
    quint32 shifted(quint32 crc, qsizetype bytes);

    static constexpr qsizetype Step = 256;

    CrcKind kind_;
    quint32 mask_;
    const char* data_;
    qsizetype size_;
    Direct direct_;
    std::array<quint32, 256> table_{};
    // x^(2^k) modulo the polynomial.
    std::array<quint32, 64> powers_{};
    // Every byte before fresh_ has been summed directly.
    qsizetype fresh_ = 0;
    // The running checksum: prefix(walked_) is walkedCrc_, and marks_[k] is prefix(k * Step).
    qsizetype walked_ = 0;
    quint32 walkedCrc_ = 0;
    std::vector<quint32> marks_;
    // Damaged records claim the same lengths again and again.
    qsizetype lastShiftBytes_ = -1;
    quint32 lastShift_ = 0;
    qint64 summed_ = 0;
};
