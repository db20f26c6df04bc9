#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// The size of a picture as its file's header gives it, read before anything decodes the
// picture: a small file can claim a picture of gigapixels, and a decoder asked for it
// reserves the memory first. Knows the formats scans come in: PNG, JPEG, TIFF (BigTIFF
// too) and BMP, each read the way their decoders read it.
struct PictureSize {
    quint64 width = 0;
    quint64 height = 0;

    // width * height, or the largest number when that does not fit.
    quint64 pixels() const;
};

// Nothing for bytes of any other format, or a header that does not hold together (cut
// short, a size of 0, no size at all).
std::optional<PictureSize> pictureSizeFromHeader(QByteArrayView bytes);
