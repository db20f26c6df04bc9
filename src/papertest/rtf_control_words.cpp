// The control words the reader understands, each with what it does where it may stand.

#include "papertest/rtf_reader.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace rtf_reading
{

namespace
{

// One row of the word list; a word may have several rows with different scopes, and each scope
// fills its own slot in that word's WordActions.
struct WordEntry {
    std::string_view word;
    WordScope scope;
    WordAction action;
};

// Scope for words met inside a destination; list text, skipped groups and plain body all fall back
// to Body.
WordScope scopeOf(Destination destination)
{
    switch (destination) {
    case Destination::FontTable:
        return WordScope::FontTable;
    case Destination::ColourTable:
        return WordScope::ColourTable;
    case Destination::ListFormat:
        return WordScope::ListFormat;
    default:
        return WordScope::Body;
    }
}

} // namespace

const std::unordered_map<std::string_view, WordActions>& RtfReader::controlWords()
{
    // Built once, on the first call; the keys are string_views into the string literals listed
    // here, which live for the whole program.
    static const auto table = [] {
        using S = WordScope;
        // Shared by every group listed at the end whose content is no document text; it only marks
        // the current group as Skip.
        const auto skip = [](RtfReader& r, Parameter) { r.state_.destination = Destination::Skip; };
        const auto underline = [](RtfReader& r, Parameter p) { r.state_.chars.underline = p.on(); };
        const auto space = [](RtfReader& r, Parameter) { r.addCharacter(u' '); };
        const auto paragraph = [](RtfReader& r, Parameter) { r.paragraph(); };

        std::vector<WordEntry> entries = {
            // Destinations.
            {"fonttbl", S::Destination,
             [](RtfReader& r, Parameter) { r.state_.destination = Destination::FontTable; }},
            {"colortbl", S::Destination,
             [](RtfReader& r, Parameter) {
                 r.state_.destination = Destination::ColourTable;
                 // Reset to invalid, so the table's first entry does not carry over a colour from
                 // an earlier colour table.
                 r.colourEntry_ = QColor();
             }},
            {"pntext", S::Destination,
             [](RtfReader& r, Parameter) {
                 r.state_.destination = Destination::ListText;
                 // Cleared so that a list label from an earlier paragraph does not run into this
                 // one.
                 r.listText_.clear();
             }},
            {"listtext", S::Destination,
             [](RtfReader& r, Parameter) {
                 r.state_.destination = Destination::ListText;
                 r.listText_.clear();
             }},
            {"pn", S::Destination,
             [](RtfReader& r, Parameter) { r.state_.destination = Destination::ListFormat; }},

            // Document settings.
            {"ansicpg", S::Anywhere,
             [](RtfReader& r, Parameter p) {
                 // A missing, zero or negative parameter leaves the current ANSI code page as it
                 // is.
                 if (p.given && p.value > 0)
                     r.ansiCodePage_ = p.value;
             }},
            {"ansi", S::Anywhere, [](RtfReader& r, Parameter) { r.ansiCodePage_ = 1252; }},
            {"mac", S::Anywhere, [](RtfReader& r, Parameter) { r.ansiCodePage_ = 10000; }},
            {"pc", S::Anywhere, [](RtfReader& r, Parameter) { r.ansiCodePage_ = 437; }},
            {"pca", S::Anywhere, [](RtfReader& r, Parameter) { r.ansiCodePage_ = 850; }},
            {"deff", S::Anywhere, [](RtfReader& r, Parameter p) { r.defaultFont_ = p.value; }},
            {"uc", S::Anywhere,
             [](RtfReader& r, Parameter p) {
                 r.state_.unicodeSkip = std::clamp(p.value, 0, MaxSkipAfterUnicode);
             }},
            {"u", S::Anywhere, [](RtfReader& r, Parameter p) { r.addUnicode(p.value); }},

            // The font table, the colour table and the Word 6 list format.
            {"f", S::FontTable,
             [](RtfReader& r, Parameter p) {
                 // Inside the font table, \fN closes the entry being read before its number starts
                 // a new one; in the body the same word picks the font instead.
                 r.endFontEntry();
                 r.fontEntry_ = p.value;
             }},
            {"fcharset", S::FontTable,
             [](RtfReader& r, Parameter p) { r.fontCodePage_ = codePageOfCharset(p.value, 0); }},
            {"cpg", S::FontTable, [](RtfReader& r, Parameter p) { r.fontCodePage_ = p.value; }},
            {"red", S::ColourTable,
             [](RtfReader& r, Parameter p) {
                 r.startColourEntry();
                 // For example, \red255\green128\blue0 makes the entry black on \red, then sets
                 // 255, 128 and 0; values above 255 clamp to 255 and negatives clamp to 0.
                 r.colourEntry_.setRed(std::clamp(p.value, 0, 255));
             }},
            {"green", S::ColourTable,
             [](RtfReader& r, Parameter p) {
                 r.startColourEntry();
                 r.colourEntry_.setGreen(std::clamp(p.value, 0, 255));
             }},
            {"blue", S::ColourTable,
             [](RtfReader& r, Parameter p) {
                 r.startColourEntry();
                 r.colourEntry_.setBlue(std::clamp(p.value, 0, 255));
             }},
            {"pnlvlblt", S::ListFormat, [](RtfReader& r, Parameter) { r.markBulletList(); }},

            // Paragraphs.
            {"par", S::Body, paragraph},
            {"sect", S::Body, paragraph},
            {"page", S::Body, [](RtfReader& r, Parameter) { r.pageBreak(); }},
            {"pagebb", S::Body,
             [](RtfReader& r, Parameter p) { r.state_.para.pageBreakBefore = p.on(); }},
            {"keepn", S::Body,
             [](RtfReader& r, Parameter p) { r.state_.para.keepWithNext = p.on(); }},
            {"keep", S::Body,
             [](RtfReader& r, Parameter p) { r.state_.para.keepTogether = p.on(); }},
            {"row", S::Body, paragraph},
            {"pard", S::Body, [](RtfReader& r, Parameter) { r.state_.para = ParaState(); }},
            {"ql", S::Body,
             [](RtfReader& r, Parameter) { r.state_.para.alignment = Qt::AlignLeft; }},
            {"qc", S::Body,
             [](RtfReader& r, Parameter) { r.state_.para.alignment = Qt::AlignHCenter; }},
            {"qr", S::Body,
             [](RtfReader& r, Parameter) { r.state_.para.alignment = Qt::AlignRight; }},
            {"qj", S::Body,
             [](RtfReader& r, Parameter) { r.state_.para.alignment = Qt::AlignJustify; }},
            {"qd", S::Body,
             [](RtfReader& r, Parameter) { r.state_.para.alignment = Qt::AlignJustify; }},

            // Characters.
            {"plain", S::Body,
             [](RtfReader& r, Parameter) {
                 // \plain puts every character field back to CharState's defaults and also ends \v
                 // hidden text.
                 r.state_.chars = CharState();
                 r.state_.hidden = false;
             }},
            {"v", S::Body, [](RtfReader& r, Parameter p) { r.state_.hidden = p.on(); }},
            {"b", S::Body, [](RtfReader& r, Parameter p) { r.state_.chars.bold = p.on(); }},
            {"i", S::Body, [](RtfReader& r, Parameter p) { r.state_.chars.italic = p.on(); }},
            {"ulnone", S::Body, [](RtfReader& r, Parameter) { r.state_.chars.underline = false; }},
            {"f", S::Body, [](RtfReader& r, Parameter p) { r.state_.chars.font = p.value; }},
            {"fs", S::Body,
             [](RtfReader& r, Parameter p) {
                 // \fs with no parameter or a non-positive one is ignored; otherwise the size in
                 // half-points is capped, so \fs24 gives 24 and \fs9999 gives 3276.
                 if (p.given && p.value > 0)
                     r.state_.chars.halfPoints = std::min(p.value, 3276);
             }},
            {"cf", S::Body,
             [](RtfReader& r, Parameter p) { r.state_.chars.colour = std::max(p.value, 0); }},

            // Special characters.
            {"line", S::Body,
             [](RtfReader& r, Parameter) { r.addCharacter(QChar::LineSeparator); }},
            {"tab", S::Body, [](RtfReader& r, Parameter) { r.tab(); }},
            {"cell", S::Body, [](RtfReader& r, Parameter) { r.tab(); }},
            {"emdash", S::Body, [](RtfReader& r, Parameter) { r.addCharacter(u'\u2014'); }},
            {"endash", S::Body, [](RtfReader& r, Parameter) { r.addCharacter(u'\u2013'); }},
            {"bullet", S::Body, [](RtfReader& r, Parameter) { r.addCharacter(u'\u2022'); }},
            {"lquote", S::Body, [](RtfReader& r, Parameter) { r.addCharacter(u'\u2018'); }},
            {"rquote", S::Body, [](RtfReader& r, Parameter) { r.addCharacter(u'\u2019'); }},
            {"ldblquote", S::Body, [](RtfReader& r, Parameter) { r.addCharacter(u'\u201C'); }},
            {"rdblquote", S::Body, [](RtfReader& r, Parameter) { r.addCharacter(u'\u201D'); }},
            {"emspace", S::Body, space},
            {"enspace", S::Body, space},
            {"qmspace", S::Body, space},
        };
        // Every kind of underline shows as the one the editor has.
        for (const std::string_view word :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulth", "ulw",
              "ulwave", "ulthd", "ulthdash"})
            entries.push_back({word, S::Body, underline});
        // Groups whose content is no text of the document.
        for (const std::string_view word :
             {"stylesheet",   "info",      "pict",      "object",     "header",
              "headerl",      "headerr",   "headerf",   "footer",     "footerl",
              "footerr",      "footerf",   "footnote",  "annotation", "fldinst",
              "xe",           "tc",        "txe",       "listtable",  "listoverridetable",
              "revtbl",       "rsidtbl",   "generator", "themedata",  "colorschememapping",
              "latentstyles", "datastore", "xmlnstbl",  "mmathPr",    "pgdsctbl",
              "nonshppict",   "shp",       "shpinst",   "docvar",     "template",
              "filetbl",      "userprops", "pntxta",    "pntxtb"})
            entries.push_back({word, S::Destination, skip});

        // A later row for the same word and scope overwrites an earlier one; a slot with no row
        // stays empty, which keyword treats as no action there.
        std::unordered_map<std::string_view, WordActions> byWord;
        for (const WordEntry& entry : entries)
            byWord[entry.word][size_t(entry.scope)] = entry.action;
        return byWord;
    }();
    return table;
}

// Runs one control word in this order: \bin first, then Unicode fallback counting, then skipped
// groups. After that comes the word's action, chosen by precedence: Destination, then unknown \*
// groups, then Anywhere, then the scope of the current destination.
void RtfReader::keyword(QByteArrayView word, bool hasParameter, int value)
{
    // Flushing comes before any early return, so it happens for every control word, including \bin
    // and words in skipped groups.
    flushBytes();
    // The \* flag applies only to the word right after it, and it is cleared whichever path this
    // call takes.
    const bool ignorable = std::exchange(ignorableNext_, false);
    // Checked before any skipping, so binary data is stepped over even inside skipped groups. The
    // jump is capped at the bytes left, so \bin999999 near the end moves pos_ to the end of the
    // input, not past it.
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
    if (skipping())
        return;

    const auto& words = controlWords();
    const auto found = words.find(std::string_view(word.data(), size_t(word.size())));
    const WordActions* actions = found != words.end() ? &found->second : nullptr;
    const auto actionFor = [actions](WordScope scope) {
        return actions ? (*actions)[size_t(scope)] : nullptr;
    };
    const Parameter parameter{hasParameter, value};
    // Destination words take priority even after \*, so a known destination such as fonttbl runs
    // its own action instead of being skipped.
    if (const WordAction destination = actionFor(WordScope::Destination)) {
        destination(*this, parameter);
        return;
    }
    // A \* group this reader does not know is skipped whole.
    if (ignorable) {
        state_.destination = Destination::Skip;
        return;
    }
    if (const WordAction anywhere = actionFor(WordScope::Anywhere)) {
        anywhere(*this, parameter);
        return;
    }
    // Words with no slot for the current scope are ignored, so \b inside the font table and \red
    // in the body do nothing.
    const WordScope scope = scopeOf(state_.destination);
    if (const WordAction action = actionFor(scope))
        action(*this, parameter);
    else if (scope == WordScope::ColourTable)
        startColourEntry(); // any word makes an entry, black until its colours are read
}

// Only an invalid entry becomes black, so a later \green or \blue keeps the red already set.
void RtfReader::startColourEntry()
{
    if (!colourEntry_.isValid())
        colourEntry_ = QColor(0, 0, 0);
}

// Walks the saved group states from the innermost outward and sets bullet on the first one that is
// not a list format group. The flag therefore lands on a paragraph state outside the \pn groups;
// if every saved state is list format, nothing changes.
void RtfReader::markBulletList()
{
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (it->destination != Destination::ListFormat) {
            it->para.bullet = true;
            return;
        }
    }
}

} // namespace rtf_reading
