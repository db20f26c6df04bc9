#pragma once

// Photos of filled answer sheets as a teacher's phone sends them, made from the sheets the
// program draws.

#include "scan_maker.h"

#include <QBuffer>

namespace phonePhotos
{

// The sheets are drawn at the resolution PDF pages are read at: a phone's photo of an A4
// sheet has about as many pixels.
inline constexpr double Dpi = 150.0;

// Variant `variant` of the pages drawn, its first `right` tasks answered right and the others
// left empty, taken slightly askew, as a phone's JPEG.
inline QByteArray photo(const std::vector<QImage>& pages, const PaperTest& test, int variant,
                        int right, unsigned seed = 1)
{
    QImage page = pages[size_t(variant - 1)];
    std::vector<scans::Mark> marks;
    const auto& tasks = test.variants[size_t(variant - 1)];
    for (int t = 0; t < right; ++t)
        for (const QChar digit : QString::number(tasks[size_t(t)].rightCode))
            marks.push_back({t, digit.digitValue(), scans::Stroke::Full});
    std::mt19937 random(seed);
    scans::fill(page, Dpi, marks, random);
    const QImage shot = scans::toImage(scans::perspective(scans::toMat(page), 0.02));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    shot.save(&buffer, "JPEG", 85);
    return buffer.data();
}

inline QByteArray png(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

} // namespace phonePhotos
