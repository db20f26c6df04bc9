/*
 * Turns RTF bytes into a QTextDocument in two stages. parse walks the input once and keeps group
 * state on a stack. It gathers raw bytes that flushBytes decodes by code page, and putText appends
 * the result as runs to the current paragraph, which endParagraph then stores. build afterwards
 * turns the stored paragraphs into blocks, joining runs whose formats come out equal and putting
 * consecutive bulleted paragraphs into one disc list. Caps on group depth, characters, paragraphs
 * and runs bound the work on damaged input, and loadEditorDocument chooses between this reader and
 * plain text by the file's leading bytes.
 */
#include "papertest/rtf.h"

#include "papertest/rtf_reader.h"

#include "papertest/page_layout.h"

#include "common/short_text.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <limits>

namespace rtf_reading
{

namespace
{

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isBulletText(QString text)
{
    text = text.trimmed();
    // Exactly one character that is not a digit after trimming: "·" or "-" counts as a bullet,
    // while "1" or "a." does not.
    return text.size() == 1 && !text[0].isDigit();
}

// Cuts lines longer than `maxLength` into lines of that length, as the reader of RTF cuts
// paragraphs.
QString withLinesAtMost(const QString& text, qsizetype maxLength)
{
    // A first pass looks for any line over the limit, so that the usual text comes back without a
    // copy; letting i reach text.size() closes the last line.
    qsizetype lineStart = 0;
    bool tooLong = false;
    for (qsizetype i = 0; i <= text.size() && !tooLong; ++i) {
        if (i == text.size() || text[i] == u'\n') {
            tooLong = i - lineStart > maxLength;
            lineStart = i + 1;
        }
    }
    if (!tooLong)
        return text;
    QString out;
    // At most one added newline per maxLength characters.
    out.reserve(text.size() + text.size() / maxLength + 1);
    qsizetype length = 0;
    // Example with maxLength 4: "abcdefghij" becomes "abcd\nefgh\nij"; with length 3 a high
    // surrogate breaks first, since 3 + 2 > 4.
    for (const QChar c : text) {
        if (c == u'\n') {
            length = 0;
        } else if (!c.isLowSurrogate() &&
                   (length >= maxLength || (c.isHighSurrogate() && length + 2 > maxLength))) {
            // A pair of surrogates stays on one line.
            out.append(u'\n');
            length = 0;
        }
        out.append(c);
        if (c != u'\n')
            ++length;
    }
    return out;
}

} // namespace

void RtfReader::read(QTextDocument& document)
{
    parse();
    // Bytes still buffered after the last token must be decoded before the final paragraph is
    // stored; endParagraph(false) keeps text that no \par ended.
    flushBytes();
    endParagraph(false);
    build(document);
}

void RtfReader::parse()
{
    const qsizetype size = in_.size();
    // Once a limit is reached, the rest of the input is not read.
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
            // Bare line breaks in RTF are layout of the file, not content; only \par and its kin
            // end paragraphs.
            if (c == '\r' || c == '\n' || c == '\0')
                continue;
            if (c == '\t')
                tab();
            else
                addByte(c);
        }
    }
}

bool RtfReader::full() const
{
    // chars_ also counts one per ended paragraph, so empty paragraphs still use up the budget.
    return chars_ >= MaxDocumentChars || qsizetype(paragraphs_.size()) >= MaxParagraphs;
}

void RtfReader::openGroup()
{
    flushBytes();
    ignorableNext_ = false;
    // Past the depth limit, groups are only counted: nothing is pushed, skipping() holds, and the
    // matching closes just count down.
    if (tooDeep_ > 0 || stack_.size() >= MaxGroupDepth) {
        ++tooDeep_;
        return;
    }
    stack_.push_back(state_);
    skipAfterUnicode_ = 0;
}

void RtfReader::closeGroup()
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
    // The list text ends only when its outermost group closes, not when a group nested inside it
    // closes.
    if (ending == Destination::ListText && outer != Destination::ListText)
        endListText();
    if (ending == Destination::FontTable && outer != Destination::FontTable)
        endFontEntry();
    state_ = stack_.back();
    stack_.pop_back();
}

void RtfReader::controlWord()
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
    // A minus counts as a sign only before a digit.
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
    // A single space ends a control word and is part of it, not text.
    if (pos_ < size && in_[pos_] == ' ')
        ++pos_;
    const int value =
        int(std::clamp<qint64>(negative ? -parameter : parameter, std::numeric_limits<int>::min(),
                               std::numeric_limits<int>::max()));
    keyword(word, hasParameter, value);
}

void RtfReader::controlSymbol(char c)
{
    switch (c) {
    case '\'': {
        // A \' with fewer than two characters after it ends the parse.
        if (pos_ + 1 >= in_.size()) {
            pos_ = in_.size();
            return;
        }
        const int high = hexValue(in_[pos_]);
        const int low = hexValue(in_[pos_ + 1]);
        pos_ += 2;
        // If either character is not a hex digit, both are dropped.
        if (high >= 0 && low >= 0)
            addByte(char(high * 16 + low));
        return;
    }
    case '\\':
    case '{':
    case '}':
        addByte(c);
        return;
    case '~':
        addCharacter(QChar::Nbsp);
        return;
    case '_':
        addCharacter(u'\u2011');
        return;
    case '*':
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

void RtfReader::endFontEntry()
{
    flushBytes();
    if (fontEntry_ < 0)
        return;
    // std::map's operator[] makes the entry if the table never named this number.
    Font& font = fonts_[fontEntry_];
    font.name = fontName_.trimmed();
    font.codePage = fontCodePage_;
    fontEntry_ = -1;
    fontCodePage_ = 0;
    fontName_.clear();
}

int RtfReader::currentCodePage() const
{
    if (state_.destination == Destination::FontTable)
        return fontCodePage_ > 0 ? fontCodePage_ : ansiCodePage_;
    // -1 means the document's default font; a font without its own code page falls back to the
    // document's.
    const int font = state_.chars.font >= 0 ? state_.chars.font : defaultFont_;
    const auto it = fonts_.find(font);
    if (it != fonts_.end() && it->second.codePage > 0)
        return it->second.codePage;
    return ansiCodePage_;
}

void RtfReader::addByte(char c)
{
    if (skipAfterUnicode_ > 0) {
        --skipAfterUnicode_;
        return;
    }
    if (skipping())
        return;
    // In the colour table, each ';' stores the entry being built, so the leading ';' stores an
    // invalid colour, the automatic one that build removes.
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
    // A buffer never mixes code pages: a change of font flushes what came before.
    if (!bytes_.isEmpty() && codePage != bytesCodePage_)
        flushBytes();
    bytesCodePage_ = codePage;
    bytes_.append(c);
    if (bytes_.size() >= FlushBytesAt)
        flushBytes();
}

void RtfReader::flushBytes()
{
    if (bytes_.isEmpty())
        return;
    const QString text = decoders_.decode(bytes_, bytesCodePage_);
    bytes_.clear();
    putText(text);
}

void RtfReader::addCharacter(QChar c)
{
    if (skipping())
        return;
    flushBytes();
    putText(QString(c));
}

void RtfReader::addUnicode(int value)
{
    if (value < 0)
        value += 0x10000;
    if (value >= 0 && value <= 0xFFFF) {
        addCharacter(QChar(char16_t(value)));
    } else if (!skipping()) {
        flushBytes();
        const char32_t code = value <= 0x10FFFF ? char32_t(value) : char32_t(0xFFFD);
        putText(QString::fromUcs4(&code, 1));
    }
    // Set after the character, so that the bytes that follow are skipped.
    skipAfterUnicode_ = state_.unicodeSkip;
}

void RtfReader::putText(const QString& text)
{
    switch (state_.destination) {
    case Destination::Text: {
        if (text.isEmpty() || state_.hidden)
            return;
        // Control characters other than tab are removed, and the rest goes through again.
        if (std::any_of(text.begin(), text.end(),
                        [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; })) {
            QString printable = text;
            printable.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
            putText(printable);
            return;
        }
        QStringView rest(text);
        while (!rest.isEmpty()) {
            // A longer paragraph goes on in a new one.
            if (paragraphChars_ >= MaxParagraphChars)
                endParagraph(true);
            // take is the least of what is left, the paragraph's room and the document's room.
            // Example: at 3990 paragraph characters, 30 left gives 10, and the loop starts a new
            // paragraph for the other 20.
            qsizetype take = std::min({rest.size(), MaxParagraphChars - paragraphChars_,
                                       std::max<qsizetype>(MaxDocumentChars - chars_, 0)});
            if (take <= 0)
                return;
            // take > 1 keeps the loop moving even when the cut falls on a pair.
            if (take < rest.size() && take > 1 && rest[take - 1].isHighSurrogate())
                --take; // a character is not cut in two
            // Past the bound, the paragraph's text goes on in the format of its last run.
            if (current_.runs.empty() || (!(current_.runs.back().chars == state_.chars) &&
                                          qsizetype(current_.runs.size()) < MaxRunsPerParagraph))
                current_.runs.push_back({state_.chars, {}});
            current_.runs.back().text += rest.first(take);
            chars_ += take;
            paragraphChars_ += take;
            rest = rest.sliced(take);
        }
        return;
    }
    case Destination::FontTable:
        // The font name and the list text are capped so that a damaged table cannot grow them
        // without bound.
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

void RtfReader::endListText()
{
    flushBytes();
    // A bullet makes a bulleted paragraph; a number or letter stays in the text, so
    // that a numbered list keeps its numbers.
    if (isBulletText(listText_)) {
        listBullet_ = true;
    } else if (!listText_.isEmpty()) {
        // The destination is Text for the moment, so that putText adds the number to the
        // paragraph's body.
        const Destination d = std::exchange(state_.destination, Destination::Text);
        putText(listText_);
        state_.destination = d;
    }
    listText_.clear();
}

void RtfReader::paragraph()
{
    if (skipping() || state_.destination != Destination::Text)
        return;
    flushBytes();
    endParagraph(true);
}

void RtfReader::pageBreak()
{
    if (skipping() || state_.destination != Destination::Text)
        return;
    paragraph();
    pageBreakPending_ = true;
}

void RtfReader::endParagraph(bool ended)
{
    // Called from read with ended false, an empty last paragraph is not stored.
    if (!ended && current_.runs.empty())
        return; // nothing after the last \par
    // The paragraph takes the group state in force at its end, as RTF gives paragraph properties
    // to the \par that closes them.
    current_.para = state_.para;
    current_.mark = state_.chars;
    current_.bullet = state_.para.bullet || listBullet_;
    current_.pageBreakBefore = state_.para.pageBreakBefore || pageBreakPending_;
    pageBreakPending_ = false;
    listBullet_ = false;
    paragraphs_.push_back(std::move(current_));
    current_ = Paragraph();
    paragraphChars_ = 0;
    ++chars_;
}

QTextCharFormat RtfReader::charFormat(const CharState& chars)
{
    // Formats are cached by CharState, whose ordering serves as the map's key.
    const auto it = formats_.find(chars);
    if (it != formats_.end())
        return it->second;
    QTextCharFormat format;
    const auto font = fonts_.find(chars.font >= 0 ? chars.font : defaultFont_);
    if (font != fonts_.end() && !font->second.name.isEmpty())
        format.setFontFamilies({font->second.name});
    // Example: the default 24 half-points give 12 pt.
    format.setFontPointSize(chars.halfPoints / 2.0);
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    // After build drops the automatic entry, \cf1 names colours_[0]; an index beyond the table or
    // an invalid entry leaves the foreground unset.
    if (chars.colour > 0 && size_t(chars.colour) <= colours_.size() &&
        colours_[size_t(chars.colour - 1)].isValid())
        format.setForeground(colours_[size_t(chars.colour - 1)]);
    formats_.emplace(chars, format);
    return format;
}

void RtfReader::build(QTextDocument& document)
{
    // The colour table's first entry is the automatic colour; \cfN counts from it.
    if (!colours_.empty())
        colours_.erase(colours_.begin());

    const bool undo = document.isUndoRedoEnabled();
    // Undo is off while loading, so that the load itself cannot be undone; the caller's setting
    // comes back at the end.
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    QTextList* list = nullptr;
    bool first = true;
    for (const Paragraph& p : paragraphs_) {
        QTextBlockFormat block;
        block.setAlignment(p.para.alignment);
        if (p.pageBreakBefore)
            block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (p.para.keepWithNext)
            block.setProperty(PageBlock::KeepWithNext, true);
        if (p.para.keepTogether)
            block.setProperty(PageBlock::KeepTogether, true);
        const QTextCharFormat mark = charFormat(p.mark);
        // A cleared document still holds one block, which the first paragraph reuses; each later
        // one inserts a block.
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(mark);
            first = false;
        } else {
            cursor.insertBlock(block, mark);
        }
        // Consecutive bulleted paragraphs share one list, and any other paragraph ends it, so the
        // next bullet starts a new list.
        if (p.bullet) {
            if (list)
                list->add(cursor.block());
            else
                list = cursor.createList(QTextListFormat::ListDisc);
        } else {
            list = nullptr;
        }
        // Runs that differ in the file but not on screen (an unknown font, a colour the
        // table lacks) go in as one, so that the layout sees no change of format there.
        QString text;
        QTextCharFormat format;
        for (const Run& run : p.runs) {
            const QTextCharFormat next = charFormat(run.chars);
            if (!text.isEmpty() && next != format) {
                cursor.insertText(text, format);
                text.clear();
            }
            format = next;
            text += run.text;
        }
        if (!text.isEmpty())
            cursor.insertText(text, format);
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

} // namespace rtf_reading

void readRtf(const QByteArray& rtf, QTextDocument& document)
{
    rtf_reading::RtfReader(rtf).read(document);
}

void loadEditorDocument(const QByteArray& bytes, QTextDocument& document)
{
    QByteArrayView view(bytes);
    // Whitespace before the header is skipped to recognise RTF, and the reader is given the bytes
    // from the header on.
    while (!view.isEmpty() && (view.front() == ' ' || view.front() == '\r' ||
                               view.front() == '\n' || view.front() == '\t'))
        view = view.sliced(1);
    if (view.startsWith("{\\rtf")) {
        readRtf(view.toByteArray(), document);
        return;
    }
    // Plain text starts over from the whole input, dropping only a UTF-8 byte order mark.
    view = QByteArrayView(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    // Input that is not valid UTF-8 is read as Windows-1251 instead.
    if (utf8.hasError())
        text = fromCp1251(view);
    // Files from Windows end their lines with CR LF; a CR left in would show as a glyph.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // Lines are cut to the RTF reader's paragraph limit, so both paths keep paragraphs the same
    // size.
    text = rtf_reading::withLinesAtMost(text, rtf_reading::MaxParagraphChars);
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.setPlainText(text);
    document.setUndoRedoEnabled(undo);
}
