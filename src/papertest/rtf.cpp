/*
 * Converts between the editor's QTextDocument and RTF, and loads an editor file that holds either
 * RTF or plain text. RtfWriter walks the blocks once to build the body, gathering along the way
 * the font and colour tables that the header written afterwards must list. RtfReader tokenises the
 * input against a stack of group states and decodes byte runs by the code page of the current
 * font. It collects formatted runs into paragraphs, together with the font and colour tables, and
 * only after the whole input is read does build turn them into the document. Both directions use
 * the program's own Windows-1251 conversion.
 */
#include "papertest/rtf.h"

#include "common/short_text.h"

#include <QColor>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------

namespace
{

constexpr int Cp1251 = 1251;
// Font 0 is the document's default font, font 1 the bullets' font; it is kept apart from a
// "Symbol" the text itself may use, which is written as Cyrillic like any other.
constexpr int SymbolFont = 1;

// Windows-1251 byte of a character, 0 when the code page lacks it. Built once from the
// program's own table so that the editor and the record files agree on every byte.
const std::array<quint8, 0x10000>& cp1251Bytes()
{
    // Each byte from 1 to 255 is decoded once, and the table is indexed by the resulting UTF-16
    // unit. Byte 0 is never stored, so 0 can mean "not in the code page". The 64 KiB array lives
    // on the heap, and the function-local static builds it once, on first use.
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
    const auto& bytes = cp1251Bytes();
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
        // Every line break inside a block becomes \line, so that one block stays one RTF
        // paragraph.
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
        else if (const quint8 b = bytes[c])
            appendHex(out, b);
        else
            out.append("\\u").append(QByteArray::number(qint16(c))).append('?');
    }
}

double pointSize(const QFont& font)
{
    // A pixel size is converted at 96 pixels per inch, so 13 px becomes 9.75 pt. A font with
    // neither size falls back to 12 pt.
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
        // Index 0 is the default family, and index 1 is set aside for bullets under the name
        // "Symbol". fontIndices_ maps only the default family, so a "Symbol" used by the text gets
        // an index of its own, from 2 upward.
        fonts_ = {defaultFont_.family(), QStringLiteral("Symbol")};
        fontIndices_.insert(defaultFont_.family(), 0);
    }

    QByteArray write()
    {
        // The body is written first because the font and colour tables are complete only once
        // every fragment has been seen.
        body_.reserve(document_.characterCount() * 3 + 1024);
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next())
            writeParagraph(block);

        QByteArray out;
        out.reserve(body_.size() + 1024);
        out.append("{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\r\n{\\fonttbl");
        for (qsizetype i = 0; i < fonts_.size(); ++i) {
            out.append("{\\f").append(QByteArray::number(i));
            // Font 1 is declared with the symbol charset 2. Every other font uses the Cyrillic
            // charset 204, matching \ansicpg1251.
            out.append(i == SymbolFont ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset204 ");
            appendText(out, fonts_[i]);
            out.append(";}");
        }
        // The colour table opens with an empty entry, the reader's automatic colour, so
        // colourIndex hands out indices from 1.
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
        // A format with no foreground, or with NoBrush, keeps the automatic colour and writes no
        // \cf.
        if (!format.hasProperty(QTextFormat::ForegroundBrush) ||
            format.foreground().style() == Qt::NoBrush)
            return 0;
        const QRgb rgb = format.foreground().color().rgb();
        const auto it = colourIndices_.constFind(rgb);
        if (it != colourIndices_.cend())
            return *it;
        colours_.append(QColor::fromRgb(rgb));
        // The stored index is the count after appending, so the first colour gets 1, its place
        // after the table's empty first entry.
        colourIndices_.insert(rgb, colours_.size());
        return colours_.size();
    }

    void writeCharFormat(const QTextCharFormat& format)
    {
        // Properties the fragment leaves unset come from the document's default font, so every run
        // states its font and size in full.
        const QFont font = format.font().resolve(defaultFont_);
        body_.append("\\f").append(QByteArray::number(fontIndex(font.family())));
        // \fs counts half points. 10 pt is written as \fs20, and 9.75 pt also rounds to \fs20.
        body_.append("\\fs").append(QByteArray::number(qRound(pointSize(font) * 2)));
        if (font.bold())
            body_.append("\\b");
        if (font.italic())
            body_.append("\\i");
        if (font.underline())
            body_.append("\\ul");
        if (const qsizetype colour = colourIndex(format))
            body_.append("\\cf").append(QByteArray::number(colour));
        // The space ends the last control word, so the text that follows is not read as part of
        // it.
        body_.append(' ');
    }

    void writeParagraph(const QTextBlock& block)
    {
        // \pard resets the paragraph properties, so nothing carries over from the previous
        // paragraph.
        body_.append("\\pard");
        // Any block in a QTextList is written with a bullet, whatever the list's style. The first
        // line hangs 360 twips left of the text's 720-twip indent.
        if (block.textList()) {
            // Word 6's bullets: the \pntext group shows the bullet to readers that know
            // no lists, the \pn group makes it a list for those that do.
            body_.append(
                "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
                "\\fi-360\\li720");
        }
        // Alignment is tested in this order, and a block with no horizontal alignment set writes
        // \ql.
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            body_.append("\\qc");
        else if (align & Qt::AlignRight)
            body_.append("\\qr");
        else if (align & Qt::AlignJustify)
            body_.append("\\qj");
        else
            body_.append("\\ql");
        // \plain plus the block's char format set the state that stands at \par, which the reader
        // keeps as the paragraph mark's format.
        body_.append("\\plain");
        writeCharFormat(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            // Each fragment is a group, so its format ends at the closing brace and the next
            // fragment starts again from the mark's format.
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

// ---------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------

namespace
{

// Beyond these a file is damaged or hostile: deeper groups are skipped, and reading stops
// once the document holds this many characters or paragraphs (far more than any test the
// generator writes).
constexpr int MaxGroupDepth = 200;
constexpr qsizetype MaxDocumentChars = 8 * 1024 * 1024;
constexpr qsizetype MaxParagraphs = 250000;
constexpr int MaxSkipAfterUnicode = 16;
// Text runs are decoded in pieces of this size, so that the limits above are checked often.
constexpr qsizetype FlushBytesAt = 64 * 1024;

// 24 half points, that is 12 pt, as RTF assumes when no \fs is given.
constexpr int DefaultHalfPoints = 24;

// Windows-1252's bytes 0x80 to 0x9F, where it differs from Latin-1; 0 where unassigned.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Maps a font's \fcharset to a Windows code page. Any other charset falls back to ansiCodePage,
// which fontTableWord passes as 0, so such a font decodes with the document's page.
int codePageOfCharset(int charset, int ansiCodePage)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        // 0 is "ANSI", which writers use for whatever the document's code page is.
        return ansiCodePage;
    }
}

class Decoders
{
public:
    QString decode(const QByteArray& bytes, int codePage)
    {
        // Page 1252, and pages of 0 or below, decode as Latin-1, with 0x80 to 0x9F replaced from
        // Cp1252High where it has an entry. Other pages get a QStringDecoder, created once per
        // page and then cached.
        if (codePage == Cp1251)
            return fromCp1251(bytes);
        if (codePage == 1252 || codePage <= 0) {
            QString out = QString::fromLatin1(bytes);
            for (QChar& c : out)
                if (c.unicode() >= 0x80 && c.unicode() < 0xA0 && Cp1252High[c.unicode() - 0x80])
                    c = QChar(Cp1252High[c.unicode() - 0x80]);
            return out;
        }
        if (codePage == 65001)
            return QString::fromUtf8(bytes);
        auto it = decoders_.find(codePage);
        if (it == decoders_.end()) {
            // The code pages go to Qt by name: the DOS pages as IBMnnn and the rest as
            // windows-nnnn. A name Qt cannot use gives an invalid decoder, and the bytes then
            // decode as Latin-1.
            QByteArray name;
            switch (codePage) {
            case 10000:
                name = "macintosh";
                break;
            case 932:
                name = "Shift_JIS";
                break;
            case 936:
                name = "GBK";
                break;
            case 949:
                name = "windows-949";
                break;
            case 950:
                name = "Big5";
                break;
            case 437:
            case 850:
            case 866:
                name = "IBM" + QByteArray::number(codePage);
                break;
            default:
                name = "windows-" + QByteArray::number(codePage);
            }
            // Stateless: each flushed batch is decoded on its own, with nothing carried over from
            // the batch before.
            it = decoders_
                     .emplace(codePage, std::make_unique<QStringDecoder>(
                                            name.constData(), QStringDecoder::Flag::Stateless))
                     .first;
        }
        if (!it->second->isValid())
            return QString::fromLatin1(bytes);
        return it->second->decode(bytes);
    }

private:
    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
};

// The character format a run carries. The defaulted comparisons let it key formats_ and decide
// whether new text joins the last run.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = -1; // -1: the document's default font
    int halfPoints = DefaultHalfPoints;
    int colour = 0;
    bool operator==(const CharState&) const = default;
    auto operator<=>(const CharState&) const = default;
};

struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    bool bullet = false; // from a \pn group's \pnlvlblt
};

// Where the current group's text and control words go. A group starts with its parent's
// destination, since openGroup saves a copy of the state.
enum class Destination {
    Text,
    Skip,
    FontTable,
    ColourTable,
    ListText,   // \pntext and \listtext: the number or bullet of a list paragraph
    ListFormat, // \pn
};

// Pushed at each '{' and restored at the matching '}', so formatting set inside a group ends with
// that group.
struct GroupState {
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
    bool hidden = false; // \v: field codes and other text a word processor does not show
};

struct Font {
    QString name;
    int codePage = 0; // 0: the document's
};

struct Run {
    CharState chars;
    QString text;
};

// mark is the character state at the paragraph's end. It formats the block itself, which is what
// an empty paragraph shows.
struct Paragraph {
    ParaState para;
    CharState mark;
    bool bullet = false;
    std::vector<Run> runs;
};

bool isBulletText(QString text)
{
    // A single non-digit character after trimming counts as a bullet: "\t·" does, while "1." does
    // not.
    text = text.trimmed();
    return text.size() == 1 && !text[0].isDigit();
}

class RtfReader
{
public:
    explicit RtfReader(const QByteArray& rtf) : in_(rtf) {}

    void read(QTextDocument& document)
    {
        parse();
        flushBytes();
        // Text after the last \par still forms a paragraph. endParagraph(false) adds it and adds
        // nothing when no runs are pending.
        endParagraph(false);
        build(document);
    }

private:
    // --- tokens ---

    void parse()
    {
        const qsizetype size = in_.size();
        // Parsing stops at the end of the input or once full() reports a limit reached. What was
        // read up to then is still built.
        while (pos_ < size && !full()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                openGroup();
            } else if (c == '}') {
                ++pos_;
                closeGroup();
            } else if (c == '\\') {
                ++pos_;
                controlWord();
            } else {
                ++pos_;
                // Raw line breaks and NULs lay out the file and are not text; paragraphs come only
                // from control words.
                if (c == '\r' || c == '\n' || c == '\0')
                    continue;
                if (c == '\t')
                    tab();
                else
                    byte(c);
            }
        }
    }

    bool full() const
    {
        return chars_ >= MaxDocumentChars || qsizetype(paragraphs_.size()) >= MaxParagraphs;
    }

    void openGroup()
    {
        // Pending bytes are decoded before the state changes, so they use the font and destination
        // they were read under. closeGroup does the same.
        flushBytes();
        ignorableNext_ = false;
        // Groups past MaxGroupDepth are only counted in tooDeep_ and push nothing. closeGroup
        // undoes those counts first, and skipping() drops their content.
        if (tooDeep_ > 0 || stack_.size() >= MaxGroupDepth) {
            ++tooDeep_;
            return;
        }
        stack_.push_back(state_);
        skipAfterUnicode_ = 0;
    }

    void closeGroup()
    {
        flushBytes();
        ignorableNext_ = false;
        skipAfterUnicode_ = 0;
        if (tooDeep_ > 0) {
            --tooDeep_;
            return;
        }
        if (stack_.empty())
            return; // a stray brace: nothing to close
        const Destination ending = state_.destination;
        const Destination outer = stack_.back().destination;
        // A list-text or font-table destination ends only when its outermost group closes, because
        // inner groups inherit the destination. In {\fonttbl{\f0 Tahoma;}} the entry ends at ';',
        // and closing the table finishes any entry left without one.
        if (ending == Destination::ListText && outer != Destination::ListText)
            endListText();
        if (ending == Destination::FontTable && outer != Destination::FontTable)
            endFontEntry();
        state_ = stack_.back();
        stack_.pop_back();
    }

    bool skipping() const { return tooDeep_ > 0 || state_.destination == Destination::Skip; }

    void controlWord()
    {
        const qsizetype size = in_.size();
        if (pos_ >= size)
            return;
        const char first = in_[pos_];
        if (!isAsciiLetter(first)) {
            ++pos_;
            controlSymbol(first);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < size && isAsciiLetter(in_[pos_]))
            ++pos_;
        const QByteArrayView word(in_.constData() + start, pos_ - start);
        bool hasParameter = false;
        qint64 parameter = 0;
        bool negative = false;
        // A '-' counts as a sign only when a digit follows it; otherwise it is left for the next
        // token.
        if (pos_ < size && in_[pos_] == '-' && pos_ + 1 < size && isDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < size && isDigit(in_[pos_])) {
            hasParameter = true;
            // Parameters are 16- or 32-bit; a longer run of digits must not overflow.
            parameter = std::min<qint64>(parameter * 10 + (in_[pos_] - '0'), 1LL << 32);
            ++pos_;
        }
        // One space after a control word is its delimiter, not text: "\b bold" gives the word
        // "bold" in bold.
        if (pos_ < size && in_[pos_] == ' ')
            ++pos_;
        // The saturated parameter is clamped to int, so \fs99999999999 becomes INT_MAX, and the
        // \fs handling then caps it at 3276.
        const int value = int(std::clamp<qint64>(negative ? -parameter : parameter,
                                                 std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
        keyword(word, hasParameter, value);
    }

    static bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            // A \' with fewer than two characters left ends the input.
            if (pos_ + 1 >= in_.size()) {
                pos_ = in_.size();
                return;
            }
            const int high = hexValue(in_[pos_]);
            const int low = hexValue(in_[pos_ + 1]);
            pos_ += 2;
            // Two hex digits form one byte, which is decoded later together with its neighbours;
            // \'e9 under page 1252 gives é. A bad digit drops the byte, but both characters are
            // still consumed.
            if (high >= 0 && low >= 0)
                byte(char(high * 16 + low));
            return;
        }
        case '\\':
        case '{':
        case '}':
            // An escaped brace or backslash becomes a byte of the text run like any other.
            byte(c);
            return;
        case '~':
            character(QChar::Nbsp);
            return;
        case '_':
            character(u'\u2011');
            return;
        case '*':
            // Marks the next control word as optional, and keyword skips that group unless it
            // knows the word.
            ignorableNext_ = true;
            return;
        case '\r':
        case '\n':
            paragraph();
            return;
        default:
            // \- (optional hyphen), \: (index entry) and unknown symbols show nothing.
            if (skipAfterUnicode_ > 0)
                --skipAfterUnicode_;
            return;
        }
    }

    void keyword(QByteArrayView word, bool hasParameter, int value)
    {
        // Bytes before a control word are decoded first, since the word may change the font or the
        // destination.
        flushBytes();
        const bool ignorable = std::exchange(ignorableNext_, false);
        // \binN is handled before any skip check, so its N raw bytes are never read as tokens,
        // even inside skipped groups. N is cut to the bytes that are left.
        if (word == "bin") {
            // Binary data of the given length follows; it is no text at all.
            if (hasParameter && value > 0)
                pos_ += std::min<qint64>(value, in_.size() - pos_);
            return;
        }
        if (skipAfterUnicode_ > 0) {
            --skipAfterUnicode_;
            return;
        }
        if (tooDeep_ > 0 || state_.destination == Destination::Skip)
            return;

        // Destinations.
        if (word == "fonttbl") {
            state_.destination = Destination::FontTable;
            return;
        }
        if (word == "colortbl") {
            state_.destination = Destination::ColourTable;
            colourEntry_ = QColor();
            return;
        }
        if (word == "pntext" || word == "listtext") {
            state_.destination = Destination::ListText;
            listText_.clear();
            return;
        }
        if (word == "pn") {
            state_.destination = Destination::ListFormat;
            return;
        }
        // The content of these groups is not document text. Nested groups inherit Skip, so the
        // whole group is dropped up to its closing brace.
        static const std::array<QByteArrayView, 39> SkippedDestinations = {
            "stylesheet",   "info",      "pict",      "object",     "header",
            "headerl",      "headerr",   "headerf",   "footer",     "footerl",
            "footerr",      "footerf",   "footnote",  "annotation", "fldinst",
            "xe",           "tc",        "txe",       "listtable",  "listoverridetable",
            "revtbl",       "rsidtbl",   "generator", "themedata",  "colorschememapping",
            "latentstyles", "datastore", "xmlnstbl",  "mmathPr",    "pgdsctbl",
            "nonshppict",   "shp",       "shpinst",   "docvar",     "template",
            "filetbl",      "userprops", "pntxta",    "pntxtb",
        };
        if (std::find(SkippedDestinations.begin(), SkippedDestinations.end(), word) !=
            SkippedDestinations.end()) {
            state_.destination = Destination::Skip;
            return;
        }
        // An unknown word marked by \* skips its group; \pn is the one such word this reader
        // handles.
        if (ignorable && !isKnownInsideDestination(word)) {
            state_.destination = Destination::Skip;
            return;
        }
        // Document settings.
        if (word == "ansicpg") {
            if (hasParameter && value > 0)
                ansiCodePage_ = value;
        } else if (word == "ansi") {
            ansiCodePage_ = 1252;
        } else if (word == "mac") {
            ansiCodePage_ = 10000;
        } else if (word == "pc") {
            ansiCodePage_ = 437;
        } else if (word == "pca") {
            ansiCodePage_ = 850;
        } else if (word == "deff") {
            // \deffN names the font used while a run's \f is unset (-1).
            defaultFont_ = value;
        } else if (word == "uc") {
            state_.unicodeSkip = std::clamp(value, 0, MaxSkipAfterUnicode);
        } else if (word == "u") {
            unicode(value);
        }
        // Tables.
        else if (state_.destination == Destination::FontTable) {
            fontTableWord(word, value);
        } else if (state_.destination == Destination::ColourTable) {
            colourTableWord(word, value);
        } else if (state_.destination == Destination::ListFormat) {
            // \pnlvlblt marks the state saved for the nearest enclosing group outside the \pn
            // destination. When the \pn group closes, that state is restored with the bullet set,
            // and the bullet lasts until \pard.
            if (word == "pnlvlblt")
                for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
                    if (it->destination != Destination::ListFormat) {
                        it->para.bullet = true;
                        break;
                    }
                }
        }
        // Paragraphs.
        else if (word == "par" || word == "sect" || word == "page" || word == "row") {
            // \sect, \page and \row end a paragraph just as \par does. Since \cell becomes a tab,
            // each table row comes out as one paragraph.
            paragraph();
        } else if (word == "pard") {
            // \pard also clears the bullet, so a list ends at the first paragraph that does not
            // state the bullet again.
            state_.para = ParaState();
        } else if (word == "ql") {
            state_.para.alignment = Qt::AlignLeft;
        } else if (word == "qc") {
            state_.para.alignment = Qt::AlignHCenter;
        } else if (word == "qr") {
            state_.para.alignment = Qt::AlignRight;
        } else if (word == "qj" || word == "qd") {
            state_.para.alignment = Qt::AlignJustify;
        }
        // Characters.
        else if (word == "plain") {
            // \plain resets the character state and shows hidden text again, but leaves the
            // alignment as it is.
            state_.chars = CharState();
            state_.hidden = false;
        } else if (word == "v") {
            // \v hides text until \v0 or \plain, and putText drops the hidden text.
            state_.hidden = !hasParameter || value != 0;
        } else if (word == "b") {
            state_.chars.bold = !hasParameter || value != 0;
        } else if (word == "i") {
            state_.chars.italic = !hasParameter || value != 0;
        } else if (word == "ul" || word == "uld" || word == "uldash" || word == "uldashd" ||
                   word == "uldashdd" || word == "uldb" || word == "ulhwave" || word == "ulth" ||
                   word == "ulw" || word == "ulwave" || word == "ulthd" || word == "ulthdash") {
            state_.chars.underline = !hasParameter || value != 0;
        } else if (word == "ulnone") {
            state_.chars.underline = false;
        } else if (word == "f") {
            state_.chars.font = value;
        } else if (word == "fs") {
            // \fs0, or \fs without a number, keeps the current size. The cap of 3276 half points
            // is 1638 pt.
            if (hasParameter && value > 0)
                state_.chars.halfPoints = std::min(value, 3276);
        } else if (word == "cf") {
            state_.chars.colour = std::max(value, 0);
        }
        // Special characters.
        else if (word == "line") {
            character(QChar::LineSeparator);
        } else if (word == "tab" || word == "cell") {
            tab();
        } else if (word == "emdash") {
            character(u'\u2014');
        } else if (word == "endash") {
            character(u'\u2013');
        } else if (word == "bullet") {
            character(u'\u2022');
        } else if (word == "lquote") {
            character(u'\u2018');
        } else if (word == "rquote") {
            character(u'\u2019');
        } else if (word == "ldblquote") {
            character(u'\u201C');
        } else if (word == "rdblquote") {
            character(u'\u201D');
        } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
            character(u' ');
        }
    }

    // \*\ words this reader understands where they stand; other \* groups are skipped.
    static bool isKnownInsideDestination(QByteArrayView word) { return word == "pn"; }

    void fontTableWord(QByteArrayView word, int value)
    {
        // A new \fN closes the entry before it, which matters when entries are not separated by
        // ';'.
        if (word == "f") {
            endFontEntry();
            fontEntry_ = value;
        } else if (word == "fcharset") {
            // \fcharset yields a page, or 0 for the document's page. A \cpg in the same entry sets
            // the page directly.
            fontCodePage_ = codePageOfCharset(value, 0);
        } else if (word == "cpg") {
            fontCodePage_ = value;
        }
    }

    void endFontEntry()
    {
        flushBytes();
        // -1 means no entry is open. A second \fN with the same number replaces the earlier entry.
        if (fontEntry_ < 0)
            return;
        Font& font = fonts_[fontEntry_];
        font.name = fontName_.trimmed();
        font.codePage = fontCodePage_;
        fontEntry_ = -1;
        fontCodePage_ = 0;
        fontName_.clear();
    }

    void colourTableWord(QByteArrayView word, int value)
    {
        // The first component of an entry starts it as black, so "\red255;" gives (255, 0, 0). An
        // entry with no components stays invalid, like the table's leading automatic one.
        const int v = std::clamp(value, 0, 255);
        if (!colourEntry_.isValid())
            colourEntry_ = QColor(0, 0, 0);
        if (word == "red")
            colourEntry_.setRed(v);
        else if (word == "green")
            colourEntry_.setGreen(v);
        else if (word == "blue")
            colourEntry_.setBlue(v);
    }

    // --- text ---

    int currentCodePage() const
    {
        // Inside the font table, a font's name is decoded by that entry's own charset, or else by
        // the document's page.
        if (state_.destination == Destination::FontTable)
            return fontCodePage_ > 0 ? fontCodePage_ : ansiCodePage_;
        // Outside the font table, text uses the current font's page, or the \deff font's page when
        // no \f is set. The document's page applies when that font is unknown or has no page of
        // its own.
        const int font = state_.chars.font >= 0 ? state_.chars.font : defaultFont_;
        const auto it = fonts_.find(font);
        if (it != fonts_.end() && it->second.codePage > 0)
            return it->second.codePage;
        return ansiCodePage_;
    }

    void byte(char c)
    {
        if (skipAfterUnicode_ > 0) {
            --skipAfterUnicode_;
            return;
        }
        if (skipping())
            return;
        // In the colour table only ';' matters, since it closes the entry; the component values
        // come as control words.
        if (state_.destination == Destination::ColourTable) {
            if (c == ';') {
                colours_.push_back(colourEntry_);
                colourEntry_ = QColor();
            }
            return;
        }
        if (state_.destination == Destination::FontTable && c == ';') {
            endFontEntry();
            return;
        }
        if (state_.destination == Destination::ListFormat)
            return;
        const int codePage = currentCodePage();
        // A change of code page flushes first, so each batch decodes under a single page.
        if (!bytes_.isEmpty() && codePage != bytesCodePage_)
            flushBytes();
        bytesCodePage_ = codePage;
        bytes_.append(c);
        // Long runs are flushed at 64 KiB, so that putText checks the document limit often.
        if (bytes_.size() >= FlushBytesAt)
            flushBytes();
    }

    void flushBytes()
    {
        if (bytes_.isEmpty())
            return;
        const QString text = decoders_.decode(bytes_, bytesCodePage_);
        bytes_.clear();
        putText(text);
    }

    void character(QChar c)
    {
        if (skipping())
            return;
        flushBytes();
        putText(QString(c));
    }

    void tab() { character(u'\t'); }

    // \uN is a signed 16-bit number; some writers give code points above 32767 as they are.
    void unicode(int value)
    {
        if (value < 0)
            value += 0x10000;
        if (value >= 0 && value <= 0xFFFF) {
            character(QChar(char16_t(value)));
        } else if (!skipping()) {
            flushBytes();
            const char32_t code = value <= 0x10FFFF ? char32_t(value) : char32_t(0xFFFD);
            putText(QString::fromUcs4(&code, 1));
        }
        skipAfterUnicode_ = state_.unicodeSkip;
    }

    // Decoded text goes where the group's destination says.
    void putText(const QString& text)
    {
        switch (state_.destination) {
        case Destination::Text: {
            if (text.isEmpty() || state_.hidden)
                return;
            // Control characters other than tab are stripped and the remaining text is put again.
            // The stripped text has none left, so this recurses only once.
            if (std::any_of(text.begin(), text.end(),
                            [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; })) {
                QString printable = text;
                printable.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
                putText(printable);
                return;
            }
            // Text joins the last run while the character state is unchanged; any change opens a
            // new run.
            if (current_.runs.empty() || !(current_.runs.back().chars == state_.chars))
                current_.runs.push_back({state_.chars, {}});
            // Text beyond MaxDocumentChars is cut off, and the count reaching that limit makes
            // full() stop the parse.
            const qsizetype room = std::max<qsizetype>(MaxDocumentChars - chars_, 0);
            current_.runs.back().text += QStringView(text).first(std::min(text.size(), room));
            chars_ += std::min(text.size(), room);
            return;
        }
        case Destination::FontTable:
            // Font names and list texts are collected only up to a fixed length, so a damaged
            // table cannot grow them without end.
            if (fontName_.size() < 256)
                fontName_ += text;
            return;
        case Destination::ListText:
            if (listText_.size() < 64)
                listText_ += text;
            return;
        default:
            return;
        }
    }

    void endListText()
    {
        flushBytes();
        // A bullet makes a bulleted paragraph; a number or letter stays in the text, so
        // that a numbered list keeps its numbers.
        if (isBulletText(listText_)) {
            listBullet_ = true;
        } else if (!listText_.isEmpty()) {
            // The destination is switched to Text only for this call, so a list number goes into
            // the paragraph with the list-text group's character format.
            const Destination d = std::exchange(state_.destination, Destination::Text);
            putText(listText_);
            state_.destination = d;
        }
        listText_.clear();
    }

    void paragraph()
    {
        // Outside document text, such as in the font table or a \pn group, \par ends nothing.
        if (skipping() || state_.destination != Destination::Text)
            return;
        flushBytes();
        endParagraph(true);
    }

    void endParagraph(bool ended)
    {
        if (!ended && current_.runs.empty())
            return; // nothing after the last \par
        current_.para = state_.para;
        current_.mark = state_.chars;
        // A bullet comes from a \pn group's \pnlvlblt or from list text that looked like a bullet.
        // The second kind is reset for the next paragraph.
        current_.bullet = state_.para.bullet || listBullet_;
        listBullet_ = false;
        paragraphs_.push_back(std::move(current_));
        current_ = Paragraph();
        // Each paragraph break counts as one character towards MaxDocumentChars.
        ++chars_;
    }

    // --- document ---

    QTextCharFormat charFormat(const CharState& chars)
    {
        // Formats are cached per character state, so runs that share a state also share one built
        // QTextCharFormat.
        const auto it = formats_.find(chars);
        if (it != formats_.end())
            return it->second;
        QTextCharFormat format;
        const auto font = fonts_.find(chars.font >= 0 ? chars.font : defaultFont_);
        if (font != fonts_.end() && !font->second.name.isEmpty())
            format.setFontFamilies({font->second.name});
        format.setFontPointSize(chars.halfPoints / 2.0);
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        // \cfN counts from the table's first real colour, because build has dropped the automatic
        // entry: \cf1 reads colours_[0]. A missing or invalid entry leaves the default colour.
        if (chars.colour > 0 && size_t(chars.colour) <= colours_.size() &&
            colours_[size_t(chars.colour - 1)].isValid())
            format.setForeground(colours_[size_t(chars.colour - 1)]);
        formats_.emplace(chars, format);
        return format;
    }

    void build(QTextDocument& document)
    {
        // The colour table's first entry is the automatic colour; \cfN counts from it.
        if (!colours_.empty())
            colours_.erase(colours_.begin());

        const bool undo = document.isUndoRedoEnabled();
        // Undo is switched off while loading, so the loaded text is not an undoable edit, and the
        // earlier setting is restored at the end.
        document.setUndoRedoEnabled(false);
        document.clear();
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        QTextList* list = nullptr;
        bool first = true;
        for (const Paragraph& p : paragraphs_) {
            QTextBlockFormat block;
            block.setAlignment(p.para.alignment);
            const QTextCharFormat mark = charFormat(p.mark);
            // The cleared document already holds one block, and the first paragraph reuses it
            // instead of inserting a second.
            if (first) {
                cursor.setBlockFormat(block);
                cursor.setBlockCharFormat(mark);
                first = false;
            } else {
                cursor.insertBlock(block, mark);
            }
            // Consecutive bullet paragraphs join one disc list. A paragraph without a bullet ends
            // that list, so the next bullet starts a new one.
            if (p.bullet) {
                if (list)
                    list->add(cursor.block());
                else
                    list = cursor.createList(QTextListFormat::ListDisc);
            } else {
                list = nullptr;
            }
            for (const Run& run : p.runs)
                cursor.insertText(run.text, charFormat(run.chars));
        }
        cursor.endEditBlock();
        document.setUndoRedoEnabled(undo);
    }

    const QByteArray& in_;
    qsizetype pos_ = 0;
    qsizetype chars_ = 0;

    GroupState state_;
    std::vector<GroupState> stack_;
    int tooDeep_ = 0;
    bool ignorableNext_ = false;
    int skipAfterUnicode_ = 0;

    int ansiCodePage_ = 1252;
    int defaultFont_ = 0;
    std::map<int, Font> fonts_;
    int fontEntry_ = -1;
    int fontCodePage_ = 0;
    QString fontName_;
    std::vector<QColor> colours_;
    QColor colourEntry_;

    QByteArray bytes_;
    int bytesCodePage_ = 0;
    Decoders decoders_;

    QString listText_;
    bool listBullet_ = false;
    Paragraph current_;
    std::vector<Paragraph> paragraphs_;
    std::map<CharState, QTextCharFormat> formats_;
};

} // namespace

void readRtf(const QByteArray& rtf, QTextDocument& document)
{
    RtfReader(rtf).read(document);
}

void loadEditorDocument(const QByteArray& bytes, QTextDocument& document)
{
    QByteArrayView view(bytes);
    // Leading whitespace is skipped only to recognise RTF, and the RTF reader gets the input from
    // "{\rtf" on.
    while (!view.isEmpty() && (view.front() == ' ' || view.front() == '\r' ||
                               view.front() == '\n' || view.front() == '\t'))
        view = view.sliced(1);
    if (view.startsWith("{\\rtf")) {
        readRtf(view.toByteArray(), document);
        return;
    }
    // Plain text is read from the start again, keeping its leading whitespace but dropping a UTF-8
    // byte order mark.
    view = QByteArrayView(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // The text is tried as strict UTF-8 first; any invalid sequence makes the whole file read as
    // Windows-1251 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (utf8.hasError())
        text = fromCp1251(view);
    // Files from Windows end their lines with CR LF; a CR left in would show as a glyph.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.setPlainText(text);
    document.setUndoRedoEnabled(undo);
}
