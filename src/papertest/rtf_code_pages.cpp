/*
 * Maps between characters and code-page bytes for RTF text. Windows-1251 output uses a 64K lookup
 * built once by running each byte 1 to 255 through fromCp1251 and recording which byte produced
 * each character. Reading resolves a font's \fcharset to a code page through a fixed table, then
 * decodes bytes with RtfDecoders. RtfDecoders handles 1251, 1252 and UTF-8 itself and caches one
 * QStringDecoder per other page, under the name decoderName gives.
 */
#include "papertest/rtf_code_pages.h"

#include "common/short_text.h"

#include <QStringDecoder>

#include <array>

namespace
{

// Built once from the program's own table so that the editor and the record files agree
// on every byte.
const std::array<quint8, 0x10000>& cp1251Bytes()
{
    // The table is allocated on the heap because it has 64K entries; byte 0 is never stored, so a
    // character no byte produced reads 0.
    static const auto table = [] {
        auto bytes = std::make_unique<std::array<quint8, 0x10000>>();
        bytes->fill(0);
        for (int b = 1; b < 0x100; ++b) {
            const QString c = fromCp1251(QByteArray(1, char(b)));
            (*bytes)[c[0].unicode()] = quint8(b);
        }
        return bytes;
    }();
    return *table;
}

// Windows-1252's bytes 0x80 to 0x9F, where it differs from Latin-1; 0 where unassigned.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

struct CharsetPage {
    int charset;
    int codePage;
};

constexpr std::array<CharsetPage, 16> CharsetPages = {{
    {77, 10000},
    {128, 932},
    {129, 949},
    {134, 936},
    {136, 950},
    {161, 1253},
    {162, 1254},
    {163, 1258},
    {177, 1255},
    {178, 1256},
    {186, 1257},
    {204, 1251},
    {222, 874},
    {238, 1250},
    {254, 437},
    {255, 850},
}};

QByteArray decoderName(int codePage)
{
    switch (codePage) {
    case 10000:
        return "macintosh";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 437:
    case 850:
    case 866:
        // For example, 866 gives "IBM866", and an unlisted page such as 1250 gives "windows-1250".
        return "IBM" + QByteArray::number(codePage);
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

} // namespace

quint8 cp1251Byte(char16_t c)
{
    return cp1251Bytes()[c];
}

int codePageOfCharset(int charset, int ansiCodePage)
{
    // Linear search of the 16 entries: charset 204 gives 1251, while 0 or any unlisted charset
    // returns ansiCodePage unchanged.
    for (const CharsetPage& entry : CharsetPages)
        if (entry.charset == charset)
            return entry.codePage;
    // 0 is "ANSI", which writers use for whatever the document's code page is.
    return ansiCodePage;
}

RtfDecoders::RtfDecoders() = default;
RtfDecoders::~RtfDecoders() = default;

QString RtfDecoders::decode(const QByteArray& bytes, int codePage)
{
    if (codePage == Cp1251)
        return fromCp1251(bytes);
    // Zero or negative pages are read as 1252: Latin-1 first, then 0x80 to 0x9F patched from
    // Cp1252High; a byte whose entry is 0, such as 0x81, stays U+0081.
    if (codePage == 1252 || codePage <= 0) {
        QString out = QString::fromLatin1(bytes);
        for (QChar& c : out)
            if (c.unicode() >= 0x80 && c.unicode() < 0xA0 && Cp1252High[c.unicode() - 0x80])
                c = QChar(Cp1252High[c.unicode() - 0x80]);
        return out;
    }
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    // Decoders are created on first use and kept for the object's life; Stateless means a
    // multi-byte character split across two calls is not joined.
    auto it = decoders_.find(codePage);
    if (it == decoders_.end())
        it = decoders_
                 .emplace(codePage,
                          std::make_unique<QStringDecoder>(decoderName(codePage).constData(),
                                                           QStringDecoder::Flag::Stateless))
                 .first;
    // A page Qt cannot name still leaves a cached invalid decoder, so later calls fall back to
    // Latin-1 without a new lookup.
    if (!it->second->isValid())
        return QString::fromLatin1(bytes);
    return it->second->decode(bytes);
}
