#include "common/picture_header.h"

#include <QtEndian>

#include <limits>

namespace
{

// Reads numbers of either byte order at offsets that may lie past the end.
class Bytes
{
public:
    Bytes(QByteArrayView bytes, bool bigEndian) : bytes_(bytes), big_(bigEndian) {}

    bool has(quint64 at, quint64 size) const
    {
        return at <= quint64(bytes_.size()) && size <= quint64(bytes_.size()) - at;
    }
    template <typename T> std::optional<T> get(quint64 at) const
    {
        if (!has(at, sizeof(T)))
            return std::nullopt;
        const char* p = bytes_.data() + at;
        return big_ ? qFromBigEndian<T>(p) : qFromLittleEndian<T>(p);
    }

private:
    QByteArrayView bytes_;
    bool big_;
};

std::optional<PictureSize> sized(quint64 width, quint64 height)
{
    if (width == 0 || height == 0)
        return std::nullopt;
    return PictureSize{width, height};
}

// The signature, then the first chunk, which must be IHDR: width and height, big-endian.
std::optional<PictureSize> pngSize(QByteArrayView bytes)
{
    const Bytes in(bytes, true);
    if (!in.has(12, 4) || bytes.sliced(12, 4) != QByteArrayView("IHDR"))
        return std::nullopt;
    const auto width = in.get<quint32>(16);
    const auto height = in.get<quint32>(20);
    if (!width || !height)
        return std::nullopt;
    return sized(*width, *height);
}

// The segments up to the first start of frame, which gives height and width, each found
// by the length of the one before, as the decoder finds them. A scan that starts before
// any frame, the end of the picture, or bytes between segments leave it without a size.
std::optional<PictureSize> jpegSize(QByteArrayView bytes)
{
    const Bytes in(bytes, true);
    const auto byteAt = [&bytes](quint64 at) { return quint8(bytes[qsizetype(at)]); };
    quint64 at = 2;
    for (;;) {
        // A marker: 0xFF, any number of fill bytes 0xFF, and its code.
        if (!in.has(at, 1) || byteAt(at) != 0xFF)
            return std::nullopt;
        while (in.has(at, 1) && byteAt(at) == 0xFF)
            ++at;
        if (!in.has(at, 1))
            return std::nullopt;
        const quint8 marker = byteAt(at++);
        // Markers that stand alone, without a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (marker == 0x00 || marker == 0xD9 || marker == 0xDA)
            return std::nullopt;
        const auto length = in.get<quint16>(at);
        if (!length || *length < 2)
            return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The length, the sample precision, then the height and the width.
            const auto height = in.get<quint16>(at + 3);
            const auto width = in.get<quint16>(at + 5);
            if (!height || !width)
                return std::nullopt;
            return sized(*width, *height);
        }
        at += *length;
    }
}

// The file header, then the information header: 16-bit sizes in the oldest one (12 bytes),
// 32-bit signed ones in every later one, the height negative for a picture stored top down.
std::optional<PictureSize> bmpSize(QByteArrayView bytes)
{
    const Bytes in(bytes, false);
    const auto header = in.get<quint32>(14);
    if (!header)
        return std::nullopt;
    if (*header == 12) {
        const auto width = in.get<quint16>(18);
        const auto height = in.get<quint16>(20);
        if (!width || !height)
            return std::nullopt;
        return sized(*width, *height);
    }
    if (*header < 36)
        return std::nullopt;
    const auto width = in.get<qint32>(18);
    const auto height = in.get<qint32>(22);
    if (!width || !height || *width <= 0 || *height == std::numeric_limits<qint32>::min())
        return std::nullopt;
    return sized(quint64(*width), quint64(*height < 0 ? -*height : *height));
}

// The first image file directory: its ImageWidth (256) and ImageLength (257) entries, each
// a SHORT or a LONG (or in BigTIFF a LONG8) held in the entry itself.
std::optional<PictureSize> tiffSize(QByteArrayView bytes)
{
    const bool big = bytes.startsWith("MM");
    const Bytes in(bytes, big);
    const auto magic = in.get<quint16>(2);
    if (!magic || (*magic != 42 && *magic != 43))
        return std::nullopt;
    const bool bigTiff = *magic == 43;
    quint64 directory = 0;
    quint64 count = 0;
    quint64 entrySize = 12;
    quint64 valueAt = 8;
    if (bigTiff) {
        const auto offsetSize = in.get<quint16>(4);
        const auto offset = in.get<quint64>(8);
        if (!offsetSize || *offsetSize != 8 || !offset)
            return std::nullopt;
        directory = *offset;
        const auto entries = in.get<quint64>(directory);
        if (!entries)
            return std::nullopt;
        count = *entries;
        directory += 8;
        entrySize = 20;
        valueAt = 12;
    } else {
        const auto offset = in.get<quint32>(4);
        if (!offset)
            return std::nullopt;
        directory = *offset;
        const auto entries = in.get<quint16>(directory);
        if (!entries)
            return std::nullopt;
        count = *entries;
        directory += 2;
    }
    std::optional<quint64> width;
    std::optional<quint64> height;
    // A count beyond the bytes there is damage: the entries stop at the end.
    for (quint64 i = 0; i < count && in.has(directory + i * entrySize, entrySize); ++i) {
        const quint64 entry = directory + i * entrySize;
        const quint16 tag = *in.get<quint16>(entry);
        if (tag != 256 && tag != 257)
            continue;
        const quint16 type = *in.get<quint16>(entry + 2);
        std::optional<quint64> value;
        if (type == 3)
            value = *in.get<quint16>(entry + valueAt);
        else if (type == 4)
            value = *in.get<quint32>(entry + valueAt);
        else if (type == 16 && bigTiff)
            value = *in.get<quint64>(entry + valueAt);
        else
            return std::nullopt;
        std::optional<quint64>& field = tag == 256 ? width : height;
        // Which of two the decoder takes is its own affair: neither is trusted.
        if (field)
            return std::nullopt;
        field = value;
    }
    if (!width || !height)
        return std::nullopt;
    return sized(*width, *height);
}

} // namespace

quint64 PictureSize::pixels() const
{
    if (height != 0 && width > std::numeric_limits<quint64>::max() / height)
        return std::numeric_limits<quint64>::max();
    return width * height;
}

std::optional<PictureSize> pictureSizeFromHeader(QByteArrayView bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return pngSize(bytes);
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return jpegSize(bytes);
    if (bytes.startsWith("BM"))
        return bmpSize(bytes);
    if (bytes.startsWith("II") || bytes.startsWith("MM"))
        return tiffSize(bytes);
    return std::nullopt;
}
