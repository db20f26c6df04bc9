/*
 * Tests pictureSizeFromHeader, which must give a picture's width and height from its header bytes
 * alone, or nothing. PNG, JPEG and BMP inputs come from Qt's own encoder. BMP and TIFF headers are
 * also built by hand with put, bmpHeader and tiff, so that top-down, huge or broken headers can be
 * tried without any pixel data. In the data table a width of 0 marks that no size is expected. A
 * last test checks that PictureSize::pixels saturates at the largest quint64 instead of wrapping
 * around.
 */
#include "common/picture_header.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QtEndian>

#include <limits>
#include <tuple>
#include <vector>

namespace
{

// Encodes a grey picture, 321 by 123 unless told otherwise, and the encoded rows expect those
// defaults back.
QByteArray encoded(const char* format, int width = 321, int height = 123)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// Appends value as sizeof(T) bytes in the chosen byte order. Every hand-built header is assembled
// from these calls.
template <typename T> void put(QByteArray& out, T value, bool bigEndian)
{
    char bytes[sizeof(T)];
    if (bigEndian)
        qToBigEndian(value, bytes);
    else
        qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// The header of a TIFF with one directory of (tag, type, value) entries, its image data
// left out: a decoder would take the sizes from here and reserve the picture's memory.
QByteArray tiff(bool bigEndian, bool bigTiff,
                const std::vector<std::tuple<int, int, quint64>>& entries)
{
    // Byte-order mark II for little-endian or MM for big-endian, then version 42 for classic TIFF
    // or 43 for BigTIFF.
    QByteArray out(bigEndian ? "MM" : "II");
    put<quint16>(out, bigTiff ? 43 : 42, bigEndian);
    if (bigTiff) {
        // BigTIFF: offsets are 8 bytes, a reserved 0 follows, and the directory starts at 16,
        // right after this 16-byte header, with an 8-byte entry count.
        put<quint16>(out, 8, bigEndian);
        put<quint16>(out, 0, bigEndian);
        put<quint64>(out, 16, bigEndian);
        put<quint64>(out, entries.size(), bigEndian);
    } else {
        // Classic TIFF: the directory starts at 8, right after the 8-byte header, with a 2-byte
        // entry count.
        put<quint32>(out, 8, bigEndian);
        put<quint16>(out, quint16(entries.size()), bigEndian);
    }
    for (const auto& [tag, type, value] : entries) {
        put<quint16>(out, quint16(tag), bigEndian);
        put<quint16>(out, quint16(type), bigEndian);
        // Each entry holds a single value, so its count field is 1, 4 bytes wide in classic TIFF
        // and 8 in BigTIFF.
        if (bigTiff)
            put<quint64>(out, 1, bigEndian);
        else
            put<quint32>(out, 1, bigEndian);
        // A value smaller than the field stands at its start.
        QByteArray field;
        // Type 3 is written as 2 bytes, type 16 as 8, and every other type as 4. For example, a
        // short of 30000 in classic TIFF takes 2 bytes plus 2 zero bytes to fill the 4-byte field.
        if (type == 3)
            put<quint16>(field, quint16(value), bigEndian);
        else if (type == 16)
            put<quint64>(field, value, bigEndian);
        else
            put<quint32>(field, quint32(value), bigEndian);
        out.append(field.leftJustified(bigTiff ? 8 : 4, '\0'));
    }
    out.append(bigTiff ? 8 : 4, '\0'); // no next directory
    return out;
}

// Builds the 14-byte BMP file header, with zero size and reserved fields and a data offset of 14 +
// infoSize, followed by the info header. The 12-byte oldest header holds 16-bit sizes, the others
// signed 32-bit ones, and everything is zero-padded to 14 + infoSize bytes, for example 54 for
// infoSize 40.
QByteArray bmpHeader(quint32 infoSize, qint32 width, qint32 height)
{
    QByteArray out("BM");
    put<quint32>(out, 0, false);
    put<quint32>(out, 0, false);
    put<quint32>(out, 14 + infoSize, false);
    put<quint32>(out, infoSize, false);
    if (infoSize == 12) {
        put<quint16>(out, quint16(width), false);
        put<quint16>(out, quint16(height), false);
    } else {
        put<qint32>(out, width, false);
        put<qint32>(out, height, false);
    }
    return out.leftJustified(14 + qsizetype(infoSize), '\0');
}

} // namespace

class TestPictureHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeFromTheHeaderAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint64>("width"); // 0: no size
        QTest::addColumn<quint64>("height");

        const QByteArray png = encoded("PNG");
        const QByteArray jpeg = encoded("JPEG");
        QTest::newRow("png") << png << quint64(321) << quint64(123);
        QTest::newRow("jpeg") << jpeg << quint64(321) << quint64(123);
        QTest::newRow("bmp") << encoded("BMP") << quint64(321) << quint64(123);
        // A negative height marks rows stored top down, and the expected height is its absolute
        // value.
        QTest::newRow("bmp stored top down")
            << bmpHeader(40, 321, -123) << quint64(321) << quint64(123);
        QTest::newRow("bmp of the oldest header")
            << bmpHeader(12, 70, 50) << quint64(70) << quint64(50);
        QTest::newRow("tiff 30000 x 30000, little-endian shorts")
            << tiff(false, false, {{256, 3, 30000}, {257, 3, 30000}}) << quint64(30000)
            << quint64(30000);
        // Tags 254 and 258 are not sizes and must be skipped over. Tag 256 is the width and 257
        // the height, here 100000 and 7 stored as big-endian 4-byte longs.
        QTest::newRow("tiff big-endian longs, among other tags")
            << tiff(true, false, {{254, 4, 0}, {256, 4, 100000}, {258, 3, 8}, {257, 4, 7}})
            << quint64(100000) << quint64(7);
        // 1 << 32 does not fit in 32 bits, so only BigTIFF's 8-byte type 16 can carry it.
        QTest::newRow("bigtiff of four gigapixels a side")
            << tiff(false, true, {{256, 16, quint64(1) << 32}, {257, 4, 5}}) << (quint64(1) << 32)
            << quint64(5);

        const quint64 none = 0;
        // PNG's width sits at bytes 16 to 19 and its height at 20 to 23, so cutting at 20 keeps
        // the width but loses the height.
        QTest::newRow("png cut in its header") << png.left(20) << none << none;
        QTest::newRow("jpeg cut before its frame") << jpeg.left(30) << none << none;
        // A scan before any frame, as a decoder would refuse it.
        QTest::newRow("jpeg without a frame")
            << QByteArray::fromHex("FFD8FFDA000C03010002110311003F00") << none << none;
        QTest::newRow("jpeg with a segment length of 0")
            << QByteArray::fromHex("FFD8FFE00000FFC0001108000A000A") << none << none;
        // A zero dimension counts as no size.
        QTest::newRow("bmp of width 0") << bmpHeader(40, 0, 10) << none << none;
        // An info header size of 20 is one the reader does not accept, as the empty result shows.
        QTest::newRow("bmp of an unknown header") << bmpHeader(20, 10, 10) << none << none;
        QTest::newRow("tiff without a height")
            << tiff(false, false, {{256, 3, 10}}) << none << none;
        // A repeated width tag gives no size, even though each value would be valid on its own.
        QTest::newRow("tiff with two widths")
            << tiff(false, false, {{256, 3, 10}, {256, 4, 100000}, {257, 3, 10}}) << none << none;
        // Type 5, a rational, is not a type the width is accepted in.
        QTest::newRow("tiff with a width of another type")
            << tiff(false, false, {{256, 5, 10}, {257, 3, 10}}) << none << none;
        QTest::newRow("tiff whose directory lies past the end")
            << QByteArray::fromHex("49492A00FFFFFF00") << none << none;
        // GIF gives no size here, although it is a picture.
        QTest::newRow("gif") << QByteArray("GIF89a\x10\x00\x10\x00", 10) << none << none;
        QTest::newRow("text") << QByteArray("BM, but no picture") << none << none;
        QTest::newRow("empty") << QByteArray() << none << none;
    }
    void sizeFromTheHeaderAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint64, width);
        QFETCH(quint64, height);
        const std::optional<PictureSize> size = pictureSizeFromHeader(bytes);
        if (width == 0) {
            QVERIFY(!size);
            return;
        }
        QVERIFY(size);
        QCOMPARE(size->width, width);
        QCOMPARE(size->height, height);
    }

    void pixelsNeverOverflow()
    {
        // 30000 squared fits easily. 2^40 squared is 2^80, beyond 64 bits, so pixels must return
        // the maximum instead.
        QCOMPARE((PictureSize{30000, 30000}.pixels()), quint64(900'000'000));
        const quint64 huge = quint64(1) << 40;
        QCOMPARE((PictureSize{huge, huge}.pixels()), std::numeric_limits<quint64>::max());
    }
};

QTEST_GUILESS_MAIN(TestPictureHeader)
#include "tst_picture_header.moc"
