#include "papertest/rtf.h"

#include "papertest/page_layout.h"
#include "papertest/rtf_code_pages.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace
{

// Font 0 is the document's default font, font 1 the bullets' font; it is kept apart from a
// "Symbol" the text itself may use, which is written as Cyrillic like any other.
constexpr int SymbolFont = 1;

void appendHex(QByteArray& out, quint8 byte)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out.append("\\'");
    out.append(Hex[byte >> 4]);
    out.append(Hex[byte & 0xF]);
}

// Text as RTF: plain ASCII as it is, the rest of Windows-1251 as \'xx, anything else as
// \uN with "?" for readers that know no Unicode (\uc1 in the header).
void appendText(QByteArray& out, QStringView text)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'\\':
        case u'{':
        case u'}':
            out.append('\\').append(char(c));
            continue;
        case u'\t':
            out.append("\\tab ");
            continue;
        case QChar::LineSeparator:
        case u'\n':
        case u'\r':
            out.append("\\line ");
            continue;
        case QChar::Nbsp:
            out.append("\\~");
            continue;
        case QChar::ObjectReplacementCharacter:
            continue; // an image pasted into the editor; the file keeps text only
        default:
            break;
        }
        if (c >= 0x20 && c < 0x80)
            out.append(char(c));
        else if (c < 0x20)
            continue; // control characters have no place in a paragraph
        else if (const quint8 b = cp1251Byte(c))
            appendHex(out, b);
        else
            out.append("\\u").append(QByteArray::number(qint16(c))).append('?');
    }
}

double pointSize(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    if (font.pixelSize() > 0)
        return font.pixelSize() * 72.0 / 96.0;
    return 12;
}

class RtfWriter
{
public:
    explicit RtfWriter(const QTextDocument& document)
        : document_(document), defaultFont_(document.defaultFont())
    {
        fonts_ = {defaultFont_.family(), QStringLiteral("Symbol")};
        fontIndices_.insert(defaultFont_.family(), 0);
    }

    QByteArray write()
    {
        body_.reserve(document_.characterCount() * 3 + 1024);
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next())
            writeParagraph(block);

        QByteArray out;
        out.reserve(body_.size() + 1024);
        out.append("{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\r\n{\\fonttbl");
        for (qsizetype i = 0; i < fonts_.size(); ++i) {
            out.append("{\\f").append(QByteArray::number(i));
            out.append(i == SymbolFont ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset204 ");
            appendText(out, fonts_[i]);
            out.append(";}");
        }
        out.append("}\r\n{\\colortbl ;");
        for (const QColor& c : colours_)
            out.append("\\red")
                .append(QByteArray::number(c.red()))
                .append("\\green")
                .append(QByteArray::number(c.green()))
                .append("\\blue")
                .append(QByteArray::number(c.blue()))
                .append(';');
        out.append("}\r\n{\\*\\generator Zachet;}\\viewkind4\\uc1\r\n");
        // A4 with margins of 2 cm (in twips), as the program prints; a word processor would
        // otherwise take its own default paper, US Letter on many.
        out.append("\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\r\n");
        out.append(body_);
        out.append("}\r\n");
        return out;
    }

private:
    qsizetype fontIndex(const QString& family)
    {
        const auto it = fontIndices_.constFind(family);
        if (it != fontIndices_.cend())
            return *it;
        fonts_.append(family);
        fontIndices_.insert(family, fonts_.size() - 1);
        return fonts_.size() - 1;
    }

    // 0 is the reader's automatic colour.
    qsizetype colourIndex(const QTextCharFormat& format)
    {
        if (!format.hasProperty(QTextFormat::ForegroundBrush) ||
            format.foreground().style() == Qt::NoBrush)
            return 0;
        const QRgb rgb = format.foreground().color().rgb();
        const auto it = colourIndices_.constFind(rgb);
        if (it != colourIndices_.cend())
            return *it;
        colours_.append(QColor::fromRgb(rgb));
        colourIndices_.insert(rgb, colours_.size());
        return colours_.size();
    }

    void writeCharFormat(const QTextCharFormat& format)
    {
        const QFont font = format.font().resolve(defaultFont_);
        body_.append("\\f").append(QByteArray::number(fontIndex(font.family())));
        body_.append("\\fs").append(QByteArray::number(qRound(pointSize(font) * 2)));
        if (font.bold())
            body_.append("\\b");
        if (font.italic())
            body_.append("\\i");
        if (font.underline())
            body_.append("\\ul");
        if (const qsizetype colour = colourIndex(format))
            body_.append("\\cf").append(QByteArray::number(colour));
        body_.append(' ');
    }

    void writeParagraph(const QTextBlock& block)
    {
        body_.append("\\pard");
        if (block.textList()) {
            // Word 6's bullets: the \pntext group shows the bullet to readers that know
            // no lists, the \pn group makes it a list for those that do.
            body_.append(
                "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
                "\\fi-360\\li720");
        }
        const QTextBlockFormat format = block.blockFormat();
        if (startsPage(block))
            body_.append("\\pagebb");
        if (format.boolProperty(PageBlock::KeepWithNext))
            body_.append("\\keepn");
        if (format.boolProperty(PageBlock::KeepTogether))
            body_.append("\\keep");
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            body_.append("\\qc");
        else if (align & Qt::AlignRight)
            body_.append("\\qr");
        else if (align & Qt::AlignJustify)
            body_.append("\\qj");
        else
            body_.append("\\ql");
        body_.append("\\plain");
        writeCharFormat(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            body_.append('{');
            writeCharFormat(fragment.charFormat());
            appendText(body_, fragment.text());
            body_.append('}');
        }
        body_.append("\\par\r\n");
    }

    const QTextDocument& document_;
    QFont defaultFont_;
    QByteArray body_;
    QStringList fonts_;
    QHash<QString, qsizetype> fontIndices_;
    QList<QColor> colours_;
    QHash<QRgb, qsizetype> colourIndices_;
};

} // namespace

QByteArray writeRtf(const QTextDocument& document)
{
    return RtfWriter(document).write();
}
