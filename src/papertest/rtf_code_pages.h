#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

class QStringDecoder;

// The code pages of RTF text: Windows-1251 for what the editor writes, and whatever a
// font's character set or the document's \ansicpg names for what it reads.

inline constexpr int Cp1251 = 1251;

// Windows-1251 byte of a character, 0 when the code page lacks it.
quint8 cp1251Byte(char16_t c);

// The code page of a font table's \fcharsetN; 0 ("ANSI") and unknown sets give the
// document's.
int codePageOfCharset(int charset, int ansiCodePage);

// Decodes text in any code page a document names, keeping one decoder per page.
class RtfDecoders
{
public:
    RtfDecoders();
    ~RtfDecoders();
    RtfDecoders(const RtfDecoders&) = delete;
    RtfDecoders& operator=(const RtfDecoders&) = delete;

    QString decode(const QByteArray& bytes, int codePage);

private:
    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
};
