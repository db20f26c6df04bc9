#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The bytes a record file must hold, written out field by field from the record layouts
// and not through the program's own encoders, so that a fault shared by a writer and its
// reader still shows. Only significant bytes are compared: a short text's length byte and
// its used characters, the numbers and the flag bytes; the rest of a text field and the
// fillers may hold anything.
class ExpectedRecord
{
public:
    // A short text of this capacity holding the Windows-1251 form of the text.
    ExpectedRecord& text(int capacity, const QString& value)
    {
        return chars(capacity, cp1251(value));
    }

    // A short text whose characters are these bytes (a shifted password, say).
    ExpectedRecord& chars(int capacity, const QByteArray& characters)
    {
        Q_ASSERT(characters.size() <= capacity);
        append(QByteArray(1, char(characters.size())) + characters, true);
        append(QByteArray(capacity - characters.size(), '\0'), false);
        return *this;
    }

    // A 32-bit signed integer, little-endian.
    ExpectedRecord& int32(qint32 value)
    {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((quint32(value) >> (8 * i)) & 0xFF);
        append(bytes, true);
        return *this;
    }

    ExpectedRecord& byte(quint8 value)
    {
        append(QByteArray(1, char(value)), true);
        return *this;
    }

    // Bytes nobody reads.
    ExpectedRecord& ignored(int size)
    {
        append(QByteArray(size, '\0'), false);
        return *this;
    }

    qsizetype size() const { return bytes_.size(); }
    const QByteArray& bytes() const { return bytes_; }
    bool significant(qsizetype at) const { return significant_.at(at) != 0; }

    // Windows-1251 for the texts tests use: ASCII, the Russian alphabet and Ё.
    static QByteArray cp1251(const QString& text)
    {
        QByteArray out;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x80)
                out.append(char(u));
            else if (u >= 0x410 && u <= 0x44F)
                out.append(char(0xC0 + (u - 0x410)));
            else if (u == 0x401)
                out.append(char(0xA8));
            else if (u == 0x451)
                out.append(char(0xB8));
            else
                Q_ASSERT_X(false, "cp1251", "character outside the test alphabet");
        }
        return out;
    }

private:
    void append(const QByteArray& bytes, bool significant)
    {
        bytes_.append(bytes);
        significant_.append(QByteArray(bytes.size(), significant ? '\1' : '\0'));
    }

    QByteArray bytes_;
    QByteArray significant_;
};

// Empty when the file's bytes are exactly these records in their significant bytes,
// otherwise where and how they differ.
inline QString significantDifference(const QByteArray& actual, const QList<ExpectedRecord>& records)
{
    qsizetype expectedSize = 0;
    for (const ExpectedRecord& r : records)
        expectedSize += r.size();
    if (actual.size() != expectedSize)
        return QStringLiteral("%1 bytes, expected %2").arg(actual.size()).arg(expectedSize);
    qsizetype start = 0;
    for (qsizetype n = 0; n < records.size(); ++n) {
        const ExpectedRecord& r = records[n];
        for (qsizetype at = 0; at < r.size(); ++at)
            if (r.significant(at) && actual[start + at] != r.bytes()[at])
                return QStringLiteral("record %1, byte %2: 0x%3, expected 0x%4")
                    .arg(n)
                    .arg(at)
                    .arg(quint8(actual[start + at]), 2, 16, QChar(u'0'))
                    .arg(quint8(r.bytes()[at]), 2, 16, QChar(u'0'));
        start += r.size();
    }
    return {};
}
