#include "results/percent.h"

#include <QLocale>

#include <bit>
#include <cstdint>

namespace
{

using u64 = std::uint64_t;

constexpr u64 TopBit = u64(1) << 63;

// A positive value mantissa * 2^exponent with the mantissa's top bit set.
struct Extended {
    u64 mantissa;
    int exponent;
};

// Rounds a mantissa that has a remainder below its last bit, given as the comparison of
// the remainder with half a unit: < 0 below, 0 exactly half, > 0 above. Halves go to even.
Extended roundToEven(Extended value, int remainderVersusHalf)
{
    const bool up = remainderVersusHalf > 0 || (remainderVersusHalf == 0 && (value.mantissa & 1));
    if (up && ++value.mantissa == 0) {
        value.mantissa = TopBit;
        ++value.exponent;
    }
    return value;
}

// part / whole rounded to 64 significant bits, by long division one bit at a time; the
// remainder stays below whole, so nothing overflows.
Extended divide(u64 part, u64 whole)
{
    u64 quotient = 0;
    u64 remainder = 0;
    for (int bit = 63; bit >= 0; --bit) {
        remainder = (remainder << 1) | ((part >> bit) & 1);
        quotient <<= 1;
        if (remainder >= whole) {
            remainder -= whole;
            quotient |= 1;
        }
    }
    int exponent = 0;
    while (quotient < TopBit) {
        remainder <<= 1;
        quotient <<= 1;
        if (remainder >= whole) {
            remainder -= whole;
            quotient |= 1;
        }
        --exponent;
    }
    const u64 twice = remainder << 1;
    const int versusHalf = twice < whole ? -1 : (twice == whole ? 0 : 1);
    return roundToEven({quotient, exponent}, versusHalf);
}

// value * factor rounded to 64 significant bits; factor below 2^32.
Extended multiply(Extended value, u64 factor)
{
    // The 128-bit product as high and low halves, from 32-bit pieces.
    const u64 lowPiece = (value.mantissa & 0xffffffffu) * factor;
    const u64 highPiece = (value.mantissa >> 32) * factor;
    u64 low = lowPiece + (highPiece << 32);
    u64 high = (highPiece >> 32) + (low < lowPiece ? 1 : 0);
    if (high == 0)
        return {low, value.exponent};
    const int shift = 64 - std::countl_zero(high); // bits that drop out of the low half
    const u64 dropped = shift == 64 ? low : low & ((u64(1) << shift) - 1);
    const u64 half = u64(1) << (shift - 1);
    const u64 mantissa = shift == 64 ? high : (high << (64 - shift)) | (low >> shift);
    const int versusHalf = dropped < half ? -1 : (dropped == half ? 0 : 1);
    return roundToEven({mantissa, value.exponent + shift}, versusHalf);
}

// The nearest integer, halves to even.
qint64 nearestInteger(Extended value)
{
    if (value.exponent >= 0)
        return qint64(value.mantissa << value.exponent);
    const int fractionBits = -value.exponent;
    if (fractionBits > 64)
        return 0; // below a half
    if (fractionBits == 64)
        return value.mantissa > TopBit ? 1 : 0; // from a half (to even: 0) to below 1
    const u64 whole = value.mantissa >> fractionBits;
    const u64 fraction = value.mantissa & ((u64(1) << fractionBits) - 1);
    const u64 half = u64(1) << (fractionBits - 1);
    const bool up = fraction > half || (fraction == half && (whole & 1));
    return qint64(whole + (up ? 1 : 0));
}

} // namespace

qint32 percentRule(qint64 part, qint64 whole)
{
    Q_ASSERT(whole > 0 && part >= 0 && part <= whole);
    if (part <= 0 || whole <= 0)
        return 0;
    return qint32(nearestInteger(multiply(divide(u64(part), u64(whole)), 100)));
}

QString averageMarkText(qint64 sum, qint64 count, const QString& decimalPoint)
{
    Q_ASSERT(count > 0);
    // Marks are small whole numbers, so the sum and the count are exact in a double and
    // only the division rounds; at 15 significant digits that can never reach the first
    // four characters of an average of marks.
    const double average = double(sum) / double(count);
    QString text = QString::number(average, 'g', 15);
    text.replace(u'.', decimalPoint);
    return text.left(4);
}

QString localeDecimalPoint()
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Russian, QLocale::Russia);
    return locale.decimalPoint();
}
