/*
 * Tests the RTF reader, the RTF writer and the loader that takes plain text or RTF, all driven
 * through QTextDocument. Each document is reduced to a list of lines by describe(), or to bare
 * block texts by blockTexts(), and the tests compare those lists. generatedAndFormatted() builds a
 * document from the paper-test generator and then formats it by hand. That document serves both
 * the round trip and the byte-level checks of the writer. The reader tests cover fixtures from
 * word processors, small hand-written RTF, malformed and truncated input, size limits and random
 * token soup.
 */
#include "common/random.h"
#include "papertest/paper_tasks.h"
#include "papertest/rtf.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <functional>
#include <random>

namespace
{

// A block as one line: its alignment (L, C, R, J), "•" for a bullet, then its runs of equal
// formatting, each as «text» followed by what sets it apart. With `fonts` a run also names
// its font and size, resolved against the document's default font.
QString describe(const QTextBlock& block, bool fonts)
{
    QString line;
    // Masking off the vertical flags keeps a block that also carries, say, AlignVCenter from
    // changing its letter.
    const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    // The checks run in this order, so a value with several horizontal bits maps to one letter.
    // Anything else, AlignLeft or no alignment at all, becomes L.
    line += a & Qt::AlignHCenter   ? u'C'
            : a & Qt::AlignRight   ? u'R'
            : a & Qt::AlignJustify ? u'J'
                                   : u'L';
    if (block.textList())
        line += QStringLiteral(" •");
    QString text;
    QString format;
    // A run is written only when it holds text. The first call, made before any text exists, and
    // an empty block therefore add nothing, and an empty block describes as its letter alone, e.g.
    // "L".
    const auto flush = [&] {
        if (!text.isEmpty())
            line += QStringLiteral(" «%1»%2").arg(text, format);
        text.clear();
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        // Resolving against the default font makes a fragment that sets no family or size report
        // the document's own. In generatedAndFormatted that is "Tahoma 10".
        const QFont font = f.font().resolve(block.document()->defaultFont());
        QString s;
        // With fonts the description starts with the family; without, it starts with a space. The
        // run «b» with bold therefore reads " «b» b", as the read_text rows expect.
        if (fonts)
            s += QStringLiteral("%1 %2").arg(font.family()).arg(font.pointSizeF());
        if (font.bold())
            s += QStringLiteral(" b");
        if (font.italic())
            s += QStringLiteral(" i");
        if (font.underline())
            s += QStringLiteral(" u");
        // Only an explicit foreground is listed. In the "colours" row, \cf0 and the out-of-range
        // \cf9 both leave none, so "c" and "d" merge into «cd».
        if (f.hasProperty(QTextFormat::ForegroundBrush))
            s += QStringLiteral(" ") + f.foreground().color().name();
        // Adjacent fragments with equal descriptions join into one run, so fragment splits caused
        // by properties not listed here never show.
        if (s != format)
            flush();
        format = s;
        text += it.fragment().text();
    }
    flush();
    return line;
}

// Fonts are on by default, so families and sizes take part in the comparison unless a caller turns
// them off.
QStringList describe(const QTextDocument& document, bool fonts = true)
{
    QStringList lines;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        lines.append(describe(b, fonts));
    return lines;
}

// Compares bare text only, for cases where formatting does not matter, such as malformed input.
QStringList blockTexts(const QTextDocument& document)
{
    QStringList texts;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        texts.append(b.text());
    return texts;
}

// PAPERTEST_DATA supplies the directory. A missing file aborts the whole run through qFatal, not
// just one test.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(PAPERTEST_DATA "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

QTextBlock blockAt(QTextDocument& document, int number)
{
    return document.findBlockByNumber(number);
}

// from and length count characters inside block blockNumber. mergeCharFormat keeps every property
// that change() does not set, so calls on overlapping ranges add up.
void format(QTextDocument& document, int blockNumber, int from, int length,
            const std::function<void(QTextCharFormat&)>& change)
{
    QTextCursor cursor(blockAt(document, blockNumber));
    cursor.setPosition(cursor.block().position() + from);
    cursor.setPosition(cursor.block().position() + from + length, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    change(f);
    cursor.mergeCharFormat(f);
}

// Merges only the alignment into the block the cursor sits in, leaving its other block properties
// as they were.
void align(QTextDocument& document, int blockNumber, Qt::Alignment alignment)
{
    QTextCursor cursor(blockAt(document, blockNumber));
    QTextBlockFormat f;
    f.setAlignment(alignment);
    cursor.mergeBlockFormat(f);
}

// The generator's output for a small bank, then formatted the ways the editor can.
void generatedAndFormatted(QTextDocument& document)
{
    // Six questions whose text and answers mix braces, a backslash, "≤", an emoji, tabs,
    // guillemets, "ё" and "№". Together they reach every escaping path the writer checks test for.
    PaperTaskTable table;
    for (int i = 1; i <= 6; ++i) {
        vopros q;
        q.question = QStringLiteral("Сколько будет %1 + %1? {скобки} \\ ≤ 😀").arg(i);
        for (int slot = 1; slot <= 4; ++slot)
            q.setAnswer(slot, QStringLiteral("Ответ «%1»\tёЁ №%2").arg(slot).arg(i));
        q.rightAnswerCode = 13;
        q.pictureFile = QStringLiteral("n");
        table.tasks.push_back(q);
    }
    // A fixed seed gives the same lines on every run. The block numbers and character offsets used
    // below rely on that.
    RandomSource random;
    random.seed(11);
    document.setDefaultFont(QFont(QStringLiteral("Tahoma"), 10));
    // Joining with '\n' makes each generated line its own block, so block numbers below are line
    // numbers.
    document.setPlainText(paperTestLines(table, 2, 3, true, random).join(u'\n'));

    align(document, 0, Qt::AlignHCenter);
    // The first 7 characters of block 0 become bold. roundTrip expects them to read "Вариант".
    format(document, 0, 0, 7, [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    format(document, 1, 0, 6, [](QTextCharFormat& f) { f.setFontItalic(true); });
    format(document, 1, 9, 8, [](QTextCharFormat& f) {
        f.setForeground(QColor(200, 0, 0));
        f.setFontUnderline(true);
    });
    align(document, 2, Qt::AlignRight);
    format(document, 2, 2, 3, [](QTextCharFormat& f) {
        f.setFontPointSize(14);
        f.setFontFamilies({QStringLiteral("Times New Roman")});
    });
    align(document, 5, Qt::AlignJustify);
    // createList makes block 3 a disc list, and add() puts block 4 in the same list. Both then
    // describe as "L •".
    QTextCursor list(blockAt(document, 3));
    list.createList(QTextListFormat::ListDisc);
    blockAt(document, 3).textList()->add(blockAt(document, 4));
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    // U+2028 keeps "строка" and "вторая" in one block; the writer must emit it as \line.
    // insertBlock leaves an empty last block, which roundTrip checks as the bare "L".
    end.insertText(QStringLiteral("строка\u2028вторая"));
    end.insertBlock();
}

} // namespace

class TestRtf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_keepsParagraphsAndFormatting()
    {
        QTextDocument original;
        generatedAndFormatted(original);
        QTextDocument read;
        // The reader fills a separate document, so equality of the two descriptions covers
        // everything describe() shows: alignment, list bullets, runs, fonts, sizes, styles and
        // colours.
        readRtf(writeRtf(original), read);
        QCOMPARE(describe(read), describe(original));
        // The formatting above really is in the document being compared.
        const QStringList lines = describe(original);
        QVERIFY(lines[0].startsWith(QStringLiteral("C «Вариант»Tahoma 10 b")));
        QVERIFY(lines[3].startsWith(QStringLiteral("L •")));
        QVERIFY(lines.last() == QStringLiteral("L"));
    }

    void write_isAsciiRtfInWindows1251()
    {
        QTextDocument document;
        generatedAndFormatted(document);
        const QByteArray rtf = writeRtf(document);
        QVERIFY(std::all_of(rtf.begin(), rtf.end(), [](char c) { return uchar(c) < 0x80; }));
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251\\deff0"));
        QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset204 Tahoma;}"));
        QVERIFY(rtf.contains("Times New Roman;}"));
        QVERIFY(rtf.contains("\\red200\\green0\\blue0;"));
        QVERIFY(rtf.contains("\\'ce\\'f2\\'e2\\'e5\\'f2 \\'ab")); // "Ответ «"
        QVERIFY(rtf.contains("\\'b9"));                           // "№" is in the code page
        QVERIFY(rtf.contains("\\u8804?"));                        // "≤" is not
        QVERIFY(rtf.contains("\\u-10179?\\u-8704?")); // nor is a character beyond 16 bits
        QVERIFY(rtf.contains("\\{\\'f1\\'ea\\'ee\\'e1\\'ea\\'e8\\} \\\\"));
        QVERIFY(rtf.contains("\\tab "));
        QVERIFY(rtf.contains("\\line "));
        QVERIFY(rtf.contains("\\pntext"));
        // \fs counts half-points, so the 14-point run gives 14 × 2 = 28. \cf1 refers to the colour
        // table's first real entry, the 200/0/0 red.
        for (const char* word : {"\\qc", "\\qr", "\\qj", "\\b", "\\i", "\\ul", "\\fs28", "\\cf1"})
            QVERIFY2(rtf.contains(word), word);
    }

    // The image object sits between "a" and "b". Reading back "ab" shows the writer emitted no
    // character or picture for it.
    void write_leavesOutPastedImages()
    {
        QTextDocument pasted;
        QTextCursor cursor(&pasted);
        cursor.insertText(QStringLiteral("a"));
        QTextImageFormat image;
        image.setName(QStringLiteral("picture.png"));
        cursor.insertImage(image);
        cursor.insertText(QStringLiteral("b"));
        QTextDocument read;
        readRtf(writeRtf(pasted), read);
        QCOMPARE(read.toPlainText(), QStringLiteral("ab"));
    }

    // Each row pairs a fixture file with the full description expected after reading it, fonts
    // included.
    void read_wordProcessorFiles_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Word") << fixture("word.rtf")
                              << QStringList{
                                     QStringLiteral("C «Привет, »Tahoma 12 b «мир»Times New "
                                                    "Roman 12 i #ff0000"),
                                     QStringLiteral("R «Пр »Times New Roman 12 «English»Times "
                                                    "New Roman 12 u"),
                                     QStringLiteral("L • «первый»Times New Roman 12"),
                                     QStringLiteral("L • «второй»Times New Roman 12"),
                                     QStringLiteral("L «ссылка»Times New Roman 12 u #0000ff"),
                                 };
        QTest::newRow("WordPad") << fixture("wordpad.rtf")
                                 << QStringList{
                                        QStringLiteral("L «Задача 1»Calibri 11"),
                                        QStringLiteral("L • «один»Calibri 11 b #00b050"),
                                        QStringLiteral("L • «два»Calibri 11"),
                                        QStringLiteral("C «три»Calibri 11 u"),
                                    };
        QTest::newRow("LibreOffice")
            << fixture("libreoffice.rtf")
            << QStringList{
                   QStringLiteral("C «Задача»Liberation Serif 12"),
                   QStringLiteral("L • «Bold red»Liberation Serif 12 b #c9211e"),
                   QStringLiteral("L «Tab\tend\u2028next»Liberation Serif 14"),
                   QStringLiteral("L «1.\tSecond»Liberation Serif 12"),
               };
    }
    void read_wordProcessorFiles()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, expected);
        QTextDocument document;
        readRtf(rtf, document);
        QCOMPARE(describe(document), expected);
    }

    void read_text_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("expected");
        // Rows are compared without fonts, so the expectations show only alignment, bullets,
        // styles and colours.
        const auto row = [](const char* name, const char* rtf, QStringList expected) {
            QTest::newRow(name) << QByteArray(rtf) << expected;
        };
        row("Cyrillic by \\'xx", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2\par})",
            {QStringLiteral("L «Привет»")});
        row("Cyrillic by \\u", R"({\rtf1\ansi \u1055?\u1088?})", {QStringLiteral("L «Пр»")});
        row("\\uc2 skips two", R"({\rtf1\ansi\uc2 \u1055\'cf\'cfx})", {QStringLiteral("L «Пx»")});
        row("\\uc0 skips none", R"({\rtf1\uc0 \u1055 x})", {QStringLiteral("L «Пx»")});
        row("\\uc ends with its group", R"({\rtf1 {\uc2\u1055??}\u1088?a})",
            {QStringLiteral("L «Прa»")});
        row("surrogates", R"({\rtf1 \u-10179?\u-8704?})", {QStringLiteral("L «😀»")});
        // The same \'xx bytes decode by the code page of the current font's \fcharset, as the
        // expected text for \f0 and \f1 shows.
        row("code page from \\fcharset",
            R"({\rtf1\ansi{\fonttbl{\f0\fcharset204 A;}{\f1\fcharset0 A;}}\f0\'cf\'f0 \f1 caf\'e9 \'80\par})",
            {QStringLiteral("L «Пр café €»")});
        row("Windows-1250", R"({\rtf1\ansi\ansicpg1250 \'e8\'9a})", {QStringLiteral("L «čš»")});
        row("nested groups restore formatting", R"({\rtf1 a{\b b{\i c}d}e\par})",
            {QStringLiteral("L «a» «b» b «c» b i «d» b «e»")});
        row("switches off", R"({\rtf1\b a\b0 b\ul c\ul0 d\uldb e\ulnone f\i g\plain h})",
            {QStringLiteral("L «a» b «b» «c» u «d» «e» u «f» «g» i «h»")});
        row("colours",
            R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green128\blue0;}\cf1 a\cf2 b\cf0 c\cf9 d})",
            {QStringLiteral("L «a» #ff0000 «b» #008000 «cd»")});
        row("unknown destinations",
            R"({\rtf1{\*\unknowndest secret}{\*\foo{\bar nested}}visible\par})",
            {QStringLiteral("L «visible»")});
        row("unknown words", R"({\rtf1\foo\bar12 \baz-3 x\par})", {QStringLiteral("L «x»")});
        row("picture", R"({\rtf1 a{\pict\pngblip 89504e470d0a}b})", {QStringLiteral("L «ab»")});
        // After \bin5 and its delimiting space, the five raw bytes "}}}{{" are data, not braces.
        // Then "b" still lies inside the \pict group and is dropped, "}" closes that group, and
        // only "c" survives.
        row("binary data", "{\\rtf1 a{\\pict\\bin5 }}}{{b}c}", {QStringLiteral("L «ac»")});
        row("breaks", R"({\rtf1 a\tab b\line c\par d})",
            {QStringLiteral("L «a\tb\u2028c»"), QStringLiteral("L «d»")});
        row("symbols", R"({\rtf1 \{\}\\\~\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet})",
            {QStringLiteral("L «{}\\\u00a0—–‘’“”•»")});
        row("alignment", R"({\rtf1\qc a\par\qr b\par\pard c\par\qj d\par})",
            {QStringLiteral("C «a»"), QStringLiteral("R «b»"), QStringLiteral("L «c»"),
             QStringLiteral("J «d»")});
        row("empty paragraphs", R"({\rtf1 a\par\par b})",
            {QStringLiteral("L «a»"), QStringLiteral("L"), QStringLiteral("L «b»")});
        // A raw CR/LF in the source is ignored. A backslash followed by a newline ends the
        // paragraph like \par, so "ab" and "c" land in two blocks.
        row("line ends in the source", "{\\rtf1 a\r\nb\\\nc}",
            {QStringLiteral("L «ab»"), QStringLiteral("L «c»")});
        // \v hides text until \v0 or \plain, or until its group closes.
        row("hidden text", R"({\rtf1 a{\v hidden}b\v c\v0 d\v e\plain f})",
            {QStringLiteral("L «abdf»")});
        row("field result kept, instruction skipped",
            R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})",
            {QStringLiteral("L «link»")});
    }
    void read_text()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, expected);
        QTextDocument document;
        readRtf(rtf, document);
        QCOMPARE(describe(document, false), expected);
    }

    void read_malformed_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char* name, const QByteArray& rtf, QStringList expected) {
            QTest::newRow(name) << rtf << expected;
        };
        // A QTextDocument always keeps one block, so empty input yields one empty text.
        row("empty", "", {QString()});
        row("unclosed", R"({\rtf1 Hello)", {QStringLiteral("Hello")});
        row("stray closing braces", R"({\rtf1 Hello}}}} world)", {QStringLiteral("Hello world")});
        row("cut in \\'", R"({\rtf1 a\'c)", {QStringLiteral("a")});
        row("bad hex", R"({\rtf1 ab\'zz c})", {QStringLiteral("ab c")});
        row("cut after backslash", "{\\rtf1 a\\", {QStringLiteral("a")});
        row("cut in \\u", R"({\rtf1 a\u)", {QStringLiteral("a")});
        row("control character by \\u", R"({\rtf1 a\u7?b})", {QStringLiteral("ab")});
        row("huge parameter", R"({\rtf1 \fs99999999999999999999999 a\u99999999999999 b})",
            {QStringLiteral("a\uFFFD")});
        row("huge \\bin", R"({\rtf1 a\bin99999999999 b})", {QStringLiteral("a")});
        row("huge \\uc", R"({\rtf1 {\uc99999999 \u1055 abc}d})", {QStringLiteral("Пd")});
        row("colours out of range", R"({\rtf1{\colortbl;\red999\green-5;}\cf1 a\cf-1 b})",
            {QStringLiteral("ab")});
        row("cut in the font table", R"({\rtf1{\fonttbl{\f0\fcharset204 Ar)", {QString()});
        row("unknown font", R"({\rtf1\f99999 a})", {QStringLiteral("a")});
        // Text nested past the reader's depth limit is dropped, but reading resumes once the
        // braces close. 150 levels is still inside the limit.
        row("deep nesting",
            "{\\rtf1 " + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "top}",
            {QStringLiteral("top")});
        row("nesting within the limit",
            "{\\rtf1 " + QByteArray(150, '{') + "kept" + QByteArray(150, '}') + "}",
            {QStringLiteral("kept")});
        // A million unmatched opening braces must not exhaust the stack or memory, and they leave
        // one empty block.
        row("only opening braces", QByteArray(1000000, '{'), {QString()});
    }
    void read_malformed()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, expected);
        QTextDocument document;
        readRtf(rtf, document);
        QCOMPARE(blockTexts(document), expected);
    }

    // 300000 \par produce more than 1000 blocks but fewer than 300000, so the paragraph count is
    // capped rather than the input rejected.
    void read_isBoundedInSize()
    {
        QTextDocument document;
        QByteArray paragraphs = "{\\rtf1 ";
        for (int i = 0; i < 300000; ++i)
            paragraphs += "\\par ";
        readRtf(paragraphs, document);
        QVERIFY(document.blockCount() > 1000);
        QVERIFY(document.blockCount() < 300000);

        // 20 MiB of text is cut to between one million and 10 MiB characters. The same document is
        // reused, so this read also replaces the earlier content.
        readRtf("{\\rtf1 " + QByteArray(20 * 1024 * 1024, 'a') + "}", document);
        QVERIFY(document.characterCount() > 1000000);
        QVERIFY(document.characterCount() < 10 * 1024 * 1024);
    }

    // A paragraph is laid out whole, and its layout grows with its length times its changes
    // of format: a huge one, from RTF or plain text, comes in as paragraphs of bounded
    // length and format changes, with all of its text.
    void read_boundsWhatOneParagraphHolds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // 30000 repetitions give 60000 alternating format runs inside one \par.
        QByteArray alternating("{\\rtf1\\ansi ");
        for (int i = 0; i < 30000; ++i)
            alternating += "{\\b x}{\\i y}";
        alternating += "\\par}";
        QTest::newRow("alternating bold and italic")
            << alternating << QStringLiteral("xy").repeated(30000);
        QTest::newRow("one long word")
            << "{\\rtf1 " + QByteArray(50000, 'w') + "}" << QString(50000, u'w');
        QTest::newRow("a plain text line")
            << QStringLiteral("ё").repeated(50000).toUtf8() << QStringLiteral("ё").repeated(50000);
        // Pairs that straddle the place where the line is cut.
        const QString emoji = u'a' + QStringLiteral("😀").repeated(5000);
        QTest::newRow("a plain text line of surrogate pairs") << emoji.toUtf8() << emoji;
    }
    void read_boundsWhatOneParagraphHolds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTextDocument document;
        loadEditorDocument(bytes, document);
        QString read;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // QTextBlock::length counts the block separator, so 4001 allows 4000 characters of
            // text.
            QVERIFY2(block.length() <= 4001, qPrintable(QString::number(block.length())));
            int formats = 0;
            for (auto it = block.begin(); !it.atEnd(); ++it)
                ++formats;
            QVERIFY2(formats <= 100, qPrintable(QString::number(formats)));
            // No character is cut in two between paragraphs.
            QVERIFY(block.text().isEmpty() || !block.text().front().isLowSurrogate());
            read += block.text();
        }
        QVERIFY(document.blockCount() > 1);
        QCOMPARE(read, text);
    }

    void read_truncatedAndScrambledInputNeverFails()
    {
        // Every prefix of the word processors' files, then token soup.
        for (const char* name : {"word.rtf", "wordpad.rtf", "libreoffice.rtf"}) {
            const QByteArray rtf = fixture(name);
            // Every third prefix, including the empty one, is read. The only check is that reading
            // returns.
            for (qsizetype n = 0; n < rtf.size(); n += 3) {
                QTextDocument document;
                readRtf(rtf.left(n), document);
            }
        }
        static const char* const Tokens[] = {
            "{",          "}",        "\\",         "\\par ", "\\'",           "c",
            "f",          "\\u",      "-",          "12",     "\\uc3",         "\\b",
            "\\*",        "\\pntext", "\\listtext", "\\pn",   "\\pnlvlblt",    "\\fonttbl",
            "\\colortbl", ";",        "\\bin",      "\\f1",   "\\fcharset204", "x",
            "\\cf2",      "\\red9",   " ",          "\r\n",   "\\pard",        "\\qc",
            "\\line",     "\\tab",    "\xff",       "\\'e9",  "\\plain",       "\\deff7",
        };
        // The fixed seed makes a failing token sequence reproducible.
        std::mt19937 engine(20240611);
        for (int i = 0; i < 500; ++i) {
            QByteArray rtf = "{\\rtf1";
            const int length = int(engine() % 300);
            for (int t = 0; t < length; ++t)
                rtf += Tokens[engine() % std::size(Tokens)];
            QTextDocument document;
            readRtf(rtf, document);
            // characterCount includes the final paragraph separator, hence the +1. The reader must
            // never produce more characters than it was given bytes.
            QVERIFY(document.characterCount() <= rtf.size() + 1);
        }
    }

    void load_plainTextOrRtf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8") << QStringLiteral("Привет\nмир").toUtf8()
                               << QStringLiteral("Привет\nмир");
        // The byte order mark is stripped and not shown as text.
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Ёж").toUtf8() << QStringLiteral("Ёж");
        // Bytes that are not valid UTF-8 are read as Windows-1251, and CR LF becomes a single
        // '\n'.
        QTest::newRow("Windows-1251")
            << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\r\n\xb9 1") << QStringLiteral("Привет\n№ 1");
        QTest::newRow("RTF") << QByteArray("{\\rtf1\\ansi \\b x\\par}") << QStringLiteral("x");
        // RTF is recognised even after leading spaces and line ends.
        QTest::newRow("RTF after blank lines")
            << QByteArray(" \r\n{\\rtf1\\ansi\\ansicpg1251 \\'cf}") << QStringLiteral("П");
        // Only the complete "{\rtf" prefix selects RTF; "{\rt" stays literal text.
        QTest::newRow("text that only starts like RTF")
            << QByteArray("{\\rt x}") << QStringLiteral("{\\rt x}");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void load_plainTextOrRtf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTextDocument document;
        loadEditorDocument(bytes, document);
        QCOMPARE(document.toPlainText(), text);
    }
};

QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
