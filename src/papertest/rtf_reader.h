#pragma once

// The RTF reader's inner parts, shared by its files; the module's users include rtf.h.

#include "papertest/rtf_code_pages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <QTextCharFormat>

#include <array>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

class QTextDocument;

namespace rtf_reading
{

// Beyond these a file is damaged or hostile: deeper groups are skipped, and reading stops
// once the document holds this many characters or paragraphs (far more than any test the
// generator writes).
inline constexpr int MaxGroupDepth = 200;
inline constexpr qsizetype MaxDocumentChars = 4 * 1024 * 1024;
inline constexpr qsizetype MaxParagraphs = 100000;
inline constexpr int MaxSkipAfterUnicode = 16;
// What one paragraph holds: a paragraph is laid out whole, in a time that grows with its
// length times its changes of format, and with the square of its length where it offers no
// place to break a line. A task of a paper test is far within both.
inline constexpr qsizetype MaxRunsPerParagraph = 100;
inline constexpr qsizetype MaxParagraphChars = 4000;
// Text runs are decoded in pieces of this size, so that the limits above are checked often.
inline constexpr qsizetype FlushBytesAt = 64 * 1024;

inline constexpr int DefaultHalfPoints = 24;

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
    bool pageBreakBefore = false;
    bool keepWithNext = false;
    bool keepTogether = false;
};

enum class Destination {
    Text,
    Skip,
    FontTable,
    ColourTable,
    ListText,   // \pntext and \listtext: the number or bullet of a list paragraph
    ListFormat, // \pn
};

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

struct Paragraph {
    ParaState para;
    CharState mark;
    bool bullet = false;
    bool pageBreakBefore = false;
    std::vector<Run> runs;
};

// Where a control word acts. Destinations and document settings act wherever they stand;
// the rest only inside the destination they belong to, the body counting list texts in.
enum class WordScope : quint8 {
    Destination,
    Anywhere,
    FontTable,
    ColourTable,
    ListFormat,
    Body,
    Count
};

struct Parameter {
    bool given = false;
    int value = 0;
    // A toggle such as \b is on without a figure and off with \b0.
    bool on() const { return !given || value != 0; }
};

class RtfReader;
using WordAction = void (*)(RtfReader&, Parameter);
using WordActions = std::array<WordAction, size_t(WordScope::Count)>;

class RtfReader
{
public:
    explicit RtfReader(const QByteArray& rtf) : in_(rtf) {}

    void read(QTextDocument& document);

private:
    // Tokens and groups.
    void parse();
    bool full() const;
    void openGroup();
    void closeGroup();
    bool skipping() const { return tooDeep_ > 0 || state_.destination == Destination::Skip; }
    void controlWord();
    void controlSymbol(char c);

    // Control words, dispatched through the table of their file.
    static const std::unordered_map<std::string_view, WordActions>& controlWords();
    void keyword(QByteArrayView word, bool hasParameter, int value);
    void startColourEntry();
    void endFontEntry();
    void markBulletList();

    // Text.
    int currentCodePage() const;
    void addByte(char c);
    void flushBytes();
    void addCharacter(QChar c);
    void tab() { addCharacter(u'\t'); }
    void addUnicode(int value);
    void putText(const QString& text);
    void endListText();
    void paragraph();
    void pageBreak();
    void endParagraph(bool ended);

    // The document.
    QTextCharFormat charFormat(const CharState& chars);
    void build(QTextDocument& document);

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
    RtfDecoders decoders_;

    QString listText_;
    bool listBullet_ = false;
    bool pageBreakPending_ = false; // a \page: the next paragraph starts a page
    Paragraph current_;
    qsizetype paragraphChars_ = 0;
    std::vector<Paragraph> paragraphs_;
    std::map<CharState, QTextCharFormat> formats_;
};

} // namespace rtf_reading
