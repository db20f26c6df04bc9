/*
 * Gives the CRC of any stretch of one buffer. A stretch starting at or after everything summed so
 * far goes to the caller's direct function. Any other stretch is derived from checksums of
 * prefixes taken from the buffer's start. Prefixes come from one forward walk that saves a
 * checksum every Step bytes. They are combined with polynomial arithmetic: multiply() and the
 * x^(2^k) table let shifted() move a prefix's CRC across a stretch. Only the buffer's pointer is
 * kept, so the buffer must outlive the object.
 */
#include "common/stretch_crc.h"

#include <algorithm>

StretchCrc::StretchCrc(CrcKind kind, const char* data, qsizetype size, Direct direct)
    : kind_(kind), mask_(kind.width == 32 ? 0xFFFFFFFFu : (1u << kind.width) - 1), data_(data),
      size_(size), direct_(direct)
{
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? kind.poly ^ (c >> 1) : c >> 1;
        table_[i] = c;
    }
    // In the reflected form the highest bit stands for x^0, the next for x^1.
    powers_[0] = 1u << (kind.width - 2);
    for (size_t k = 1; k < powers_.size(); ++k)
        powers_[k] = multiply(powers_[k - 1], powers_[k - 1]);
}

quint32 StretchCrc::of(qsizetype begin, qsizetype end)
{
    Q_ASSERT(0 <= begin && begin <= end && end <= size_);
    // Once begin reaches fresh_, the stretch is summed directly and fresh_ moves to its end.
    if (begin >= fresh_) {
        fresh_ = end;
        summed_ += end - begin;
        return direct_(data_ + begin, end - begin);
    }
    // The checksum of the whole from the start is that of its first part moved past the
    // second, combined with that of the second: so the second's is the difference.
    const quint32 whole = prefix(end);
    return whole ^ shifted(prefix(begin), end - begin);
}

quint32 StretchCrc::prefix(qsizetype at)
{
    if (marks_.empty())
        marks_.push_back(0);
    while (walked_ < at) {
        // Stops at the next multiple of Step so that a mark can be saved there: with walked_ at
        // 300 and `at` 1000, the first step ends at 512.
        const qsizetype to = std::min(at, (walked_ / Step + 1) * Step);
        walkedCrc_ = extend(walkedCrc_, data_ + walked_, to - walked_);
        walked_ = to;
        if (walked_ % Step == 0)
            marks_.push_back(walkedCrc_);
    }
    if (at == walked_)
        return walkedCrc_;
    // Prefixes behind the walk restart from the nearest mark below: `at` 700 takes mark 2 (offset
    // 512) and extends it over 188 bytes.
    const qsizetype mark = at / Step;
    return extend(marks_[size_t(mark)], data_ + mark * Step, at - mark * Step);
}

quint32 StretchCrc::extend(quint32 crc, const char* bytes, qsizetype size)
{
    summed_ += size;
    // The mask undoes the final xor of `crc` and is applied again at the end.
    quint32 c = crc ^ mask_;
    for (qsizetype i = 0; i < size; ++i)
        c = table_[(c ^ quint8(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ mask_;
}

quint32 StretchCrc::multiply(quint32 a, quint32 b) const
{
    if (a == 0)
        return 0;
    // m starts at the bit for x^0. Each step shifts the mask to the next power and multiplies b by
    // x, and the loop ends once a has no higher power left.
    quint32 m = 1u << (kind_.width - 1);
    quint32 p = 0;
    for (;;) {
        if (a & m) {
            p ^= b;
            if ((a & (m - 1)) == 0)
                break;
        }
        m >>= 1;
        b = (b & 1) ? (b >> 1) ^ kind_.poly : b >> 1;
    }
    return p;
}

quint32 StretchCrc::shifted(quint32 crc, qsizetype bytes)
{
    if (bytes != lastShiftBytes_) {
        // The bits of `bytes` choose which squares to multiply: 3 bytes is binary 11, so
        // powers_[3] (x^8) times powers_[4] (x^16) gives x^24.
        quint32 power = 1u << (kind_.width - 1); // x^0
        size_t k = 3;                            // x^(8 n) = x^(n 2^3)
        for (quint64 n = quint64(bytes); n != 0; n >>= 1, ++k) {
            Q_ASSERT(k < powers_.size());
            if (n & 1)
                power = multiply(powers_[k], power);
        }
        // Cached because repeated claims tend to ask for the same lengths.
        lastShiftBytes_ = bytes;
        lastShift_ = power;
    }
    return multiply(lastShift_, crc);
}
