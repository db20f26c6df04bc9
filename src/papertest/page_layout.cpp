#include "papertest/page_layout.h"

#include "papertest/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

namespace
{

constexpr qreal PageWidthMm = 210 - 2 * 20;
constexpr qreal PageHeightMm = 297 - 2 * 20;

bool keepsWithNext(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(PageBlock::KeepWithNext);
}

bool keptTogether(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(PageBlock::KeepTogether);
}

// A block the layout moved to the top of a page starts there up to the rounding of the
// page heights added up.
int pageAt(qreal y, qreal pageHeight)
{
    return int((y + 0.5) / pageHeight);
}

enum class Line { Heading, Task, KeyLine, Other };

Line kindOf(const QString& line)
{
    if (line.startsWith(QStringLiteral("Вариант  ")))
        return Line::Heading;
    if (line.startsWith(QStringLiteral("Задача  ")))
        return Line::KeyLine;
    if (line.startsWith(QStringLiteral("Задача ")))
        return Line::Task;
    return Line::Other;
}

} // namespace

bool startsPage(const QTextBlock& block)
{
    return block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

void setGeneratedText(QTextDocument& document, const QStringList& paragraphs)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.setPlainText(paragraphs.join(u'\n'));
    // A text whose lines are not the generator's own paragraphs one to one gets no pages.
    if (document.blockCount() != paragraphs.size()) {
        document.setUndoRedoEnabled(undo);
        return;
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    int headings = 0;
    bool inKey = false;
    int answersLeft = 0;
    QTextBlock block = document.begin();
    for (qsizetype i = 0; i < paragraphs.size(); ++i, block = block.next()) {
        const Line kind = kindOf(paragraphs[i]);
        const Line next = i + 1 < paragraphs.size() ? kindOf(paragraphs[i + 1]) : Line::Other;
        QTextBlockFormat format;
        bool changed = false;
        if (answersLeft > 0) {
            // The four answers after a task line; the last one ends the task.
            --answersLeft;
            if (answersLeft > 0) {
                format.setProperty(PageBlock::KeepWithNext, true);
                changed = true;
            }
        } else if (kind == Line::Heading) {
            // Every variant opens a page, and so does the key, whose headings count from 1
            // again; the key's further variants follow on its pages.
            ++headings;
            const bool keyStarts = headings > 1 && paragraphs[i] == QStringLiteral("Вариант  1");
            if (keyStarts || (headings > 1 && !inKey))
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            inKey = inKey || keyStarts;
            if (next == Line::Task || next == Line::KeyLine)
                format.setProperty(PageBlock::KeepWithNext, true);
            changed = true;
        } else if (kind == Line::Task) {
            format.setProperty(PageBlock::KeepWithNext, true);
            format.setProperty(PageBlock::KeepTogether, true);
            answersLeft = 4;
            changed = true;
        } else if (kind == Line::KeyLine && next == Line::KeyLine) {
            format.setProperty(PageBlock::KeepWithNext, true);
            changed = true;
        }
        if (changed) {
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(format);
        }
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

QFont editorDocumentFont()
{
    QFont font;
    // Liberation Sans keeps Tahoma's widths best where Tahoma is missing.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(10);
    return font;
}

void setPaperTestDocument(QTextDocument& document, const QStringList& paragraphs)
{
    document.setDefaultFont(editorDocumentFont());
    setGeneratedText(document, paragraphs);
}

QByteArray paperTestRtf(const QStringList& paragraphs)
{
    QTextDocument document;
    setPaperTestDocument(document, paragraphs);
    return writeRtf(document);
}

void insertPageBreak(QTextCursor& cursor)
{
    cursor.beginEditBlock();
    // At the start of a paragraph the paragraph itself moves to the next page; an empty
    // one left behind would print as a blank line at the top of nothing.
    if (!cursor.atBlockStart() || cursor.block() == cursor.document()->begin())
        cursor.insertBlock();
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.mergeBlockFormat(format);
    cursor.endEditBlock();
}

QSizeF printedPageSize()
{
    // Documents are laid out in pixels of the screen's logical resolution, as their fonts
    // are.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96;
    return QSizeF(PageWidthMm / 25.4 * dpi, PageHeightMm / 25.4 * dpi);
}

namespace
{

// The last block of the group that starts at `block`: the paragraphs kept with the next.
QTextBlock groupEnd(QTextBlock block)
{
    while (keepsWithNext(block) && block.next().isValid())
        block = block.next();
    return block;
}

// Where the layout of a paginated document puts the paragraphs: lines one below the other,
// a line that does not fit at the foot of a page at the top of the next, and a paragraph
// that asks for it at the top of a new page. Run over the heights of one unpaginated layout
// at the page's width, it finds the groups to move without laying the document out again
// after every move.
QList<QTextBlock> groupsToMove(const QTextDocument& flowing, qreal pageHeight)
{
    QList<QTextBlock> moved;
    int page = 0;
    qreal y = 0;
    const auto nextPage = [&] { y = ++page * pageHeight; };
    // As the layout does: what does not fit moves down, unless it starts the page anyway.
    const auto fits = [&](qreal height) {
        return y + height <= (page + 1) * pageHeight + 0.001 || y <= page * pageHeight + 0.001;
    };
    QAbstractTextDocumentLayout* layout = flowing.documentLayout();
    const auto place = [&](const QTextBlock& block) {
        layout->blockBoundingRect(block); // lays the block out: the layout is done lazily
        const QTextBlockFormat format = block.blockFormat();
        y += format.topMargin();
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const qreal height = lines->lineAt(i).height();
            if (!fits(height))
                nextPage();
            y += height;
        }
        y += format.bottomMargin();
    };
    for (QTextBlock block = flowing.begin(); block.isValid();) {
        const QTextBlock last = groupEnd(block);
        const bool first = block == flowing.begin();
        if (startsPage(block) && !first) {
            nextPage();
        } else if ((last != block || keptTogether(block)) && !first) {
            const qreal height =
                layout->blockBoundingRect(last).bottom() - layout->blockBoundingRect(block).top();
            if (height <= pageHeight && !fits(height)) {
                moved.append(block);
                nextPage();
            }
        }
        for (QTextBlock b = block; b.isValid(); b = b.next()) {
            place(b);
            if (b == last)
                break;
        }
        block = last.next();
    }
    return moved;
}

// The first group that the paginated layout still lets cross the end of a page.
QTextBlock firstSplitGroup(const QTextDocument& paginated)
{
    const qreal height = paginated.pageSize().height();
    QAbstractTextDocumentLayout* layout = paginated.documentLayout();
    for (QTextBlock block = paginated.begin(); block.isValid();) {
        const QTextBlock last = groupEnd(block);
        if ((last != block || keptTogether(block)) && block != paginated.begin() &&
            !startsPage(block)) {
            const qreal top = layout->blockBoundingRect(block).top();
            const qreal bottom = layout->blockBoundingRect(last).bottom();
            if (bottom - top <= height && pageAt(top, height) != pageAt(bottom - 1, height))
                return block;
        }
        block = last.next();
    }
    return {};
}

} // namespace

std::unique_ptr<QTextDocument> paginatedForPrint(const QTextDocument& document)
{
    std::unique_ptr<QTextDocument> pages(document.clone());
    QTextFrameFormat root = pages->rootFrame()->frameFormat();
    root.setMargin(0);
    pages->rootFrame()->setFrameFormat(root);
    const QSizeF page = printedPageSize();
    pages->setTextWidth(page.width());

    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    const QList<QTextBlock> moved = groupsToMove(*pages, page.height());
    QTextCursor cursor(pages.get());
    cursor.beginEditBlock();
    for (const QTextBlock& block : moved) {
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(breakBefore);
    }
    cursor.endEditBlock();
    pages->setPageSize(page);

    // Should the layout place a line otherwise than reckoned above, the group it splits
    // moves too; each move is laid out afresh, so only a few are tried.
    for (int tries = 0; tries < 3; ++tries) {
        const QTextBlock split = firstSplitGroup(*pages);
        if (!split.isValid())
            break;
        QTextCursor(split).mergeBlockFormat(breakBefore);
        pages->setPageSize(QSizeF());
        pages->setPageSize(page);
    }
    return pages;
}

QList<int> blockPages(const QTextDocument& paginated)
{
    QList<int> pages;
    pages.reserve(paginated.blockCount());
    const qreal height = paginated.pageSize().height();
    QAbstractTextDocumentLayout* layout = paginated.documentLayout();
    for (QTextBlock block = paginated.begin(); block.isValid(); block = block.next())
        pages.append(pageAt(layout->blockBoundingRect(block).top(), height));
    return pages;
}
