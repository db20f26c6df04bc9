/*
 * Converts between QString and Windows-1251 bytes through one 128-entry table for bytes 0x80 and
 * up. It also builds short text fields (a length byte followed by at most `capacity` characters)
 * and 32-bit little-endian integers. Encoding handles code points below 0x80 directly, one range
 * by arithmetic and the rest by a linear search of the table, with "?" for anything not found.
 * Decoding is a table lookup that gives one character per byte and cannot fail. The unstorable and
 * control-character checks let callers ask or refuse before a name is stored, and
 * withoutControlCharacters() gives the form that is then kept.
 */
#include "common/short_text.h"

#include <QtEndian>

#include <algorithm>
#include <array>

namespace
{

// Code points of bytes 0x80 to 0xFF. 0x98 is unassigned and maps to U+0098 so that every
// byte survives a round trip.
constexpr std::array<char16_t, 128> HighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

char encodeChar(char16_t c)
{
    if (c < 0x80)
        return char(c);
    // Arithmetic instead of the table search: U+0415 becomes 0xC0 + 5 = 0xC5.
    if (c >= 0x0410 && c <= 0x044F)
        return char(0xC0 + (c - 0x0410));
    // The position in the table gives the byte: index i is byte 0x80 + i. A lone surrogate, or any
    // other code point not listed, gives "?".
    const auto it = std::find(HighHalf.begin(), HighHalf.end(), c);
    if (it != HighHalf.end())
        return char(0x80 + (it - HighHalf.begin()));
    return '?';
}

} // namespace

QByteArray toCp1251(QStringView text)
{
    QByteArray out;
    // At most one byte per UTF-16 unit, and a surrogate pair gives only one, so the reserve always
    // suffices.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character outside the code page, one "?"
        out.append(encodeChar(c.unicode()));
    }
    return out;
}

QString unstorableCharacters(QStringView text)
{
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        QString character(c);
        // A surrogate pair is always unstorable and is kept whole. A typed "?" is skipped because
        // it stores as itself; any other character counts only when it encodes to "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            character.append(text[++i]);
        else if (c == u'?' || encodeChar(c.unicode()) != '?')
            continue;
        // The contains() check keeps each character once, in the order it first appears.
        if (!found.contains(character))
            found.append(character);
    }
    return found;
}

std::optional<QString> unstorableNameQuestion(const QString& name, const QString& where)
{
    const QString lost = unstorableCharacters(name);
    if (lost.isEmpty())
        return std::nullopt;
    return QStringLiteral("В %1 \"%2\" есть знаки, которые нельзя сохранить: %3\n\r"
                          "Они будут записаны как \"?\".\n\r"
                          "Сохранить так? Нажмите \"Нет\", чтобы исправить.")
        .arg(where, name, lost);
}

bool hasControlCharacters(QStringView text)
{
    // Other_Control is the Unicode Cc category: U+0000 to U+001F and U+007F to U+009F, tab and
    // line feed included.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

std::optional<QString> controlCharactersRefusal(const QString& name, const QString& where)
{
    if (!hasControlCharacters(name))
        return std::nullopt;
    return QStringLiteral("В %1 есть управляющие знаки (табуляция, перевод строки). "
                          "Введите имя заново.")
        .arg(where);
}

QString withoutControlCharacters(QString text)
{
    // Each control character is replaced in place in the by-value copy, so the length does not
    // change.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = u'?';
    return text;
}

QString fromCp1251(QByteArrayView bytes)
{
    // Sized to the byte count, because every byte decodes to exactly one UTF-16 unit.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Bytes from 0x80 up index the table from 0: byte 0xC5 reads HighHalf[0x45].
        dst->unicode() = u < 0x80 ? char16_t(u) : HighHalf[u - 0x80];
        ++dst;
    }
    return out;
}

QString shortText(const QString& text, int capacity)
{
    // The truncation counts encoded bytes, so a surrogate pair counts as one character, as it is
    // stored.
    return fromCp1251(toCp1251(text).left(capacity));
}

void putShortText(char* field, int capacity, const QString& text)
{
    // The length byte records what was stored: "Abc" with capacity 2 writes 2, then "A" and "b",
    // and every byte after them is left as it was.
    const QByteArray bytes = toCp1251(text).left(capacity);
    field[0] = char(static_cast<unsigned char>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), field + 1);
}

QString getShortText(const char* field, int capacity)
{
    // A damaged length byte of 200 in a field of capacity 30 reads only 30 characters.
    const int length = std::min<int>(static_cast<unsigned char>(field[0]), capacity);
    return fromCp1251(QByteArrayView(field + 1, length));
}

void putInt32(char* at, qint32 value)
{
    // qToLittleEndian writes the four bytes at any alignment.
    qToLittleEndian(value, at);
}

qint32 getInt32(const char* at)
{
    return qFromLittleEndian<qint32>(at);
}
