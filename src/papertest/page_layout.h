#pragma once

#include <QByteArray>
#include <QFont>
#include <QStringList>
#include <QTextFormat>

#include <memory>

class QSizeF;
class QTextBlock;
class QTextCursor;
class QTextDocument;

// Pages of the editor's documents: the breaks a paragraph asks for and the paragraphs kept
// together, as the saved RTF says them (\pagebb, \keepn, \keep) and as printing lays them
// out on the program's paper (A4 with margins of 2 cm).

// Block properties beside Qt's own page-break policy.
namespace PageBlock
{
// The paragraph stays on the page of the next one (RTF \keepn).
inline constexpr int KeepWithNext = QTextFormat::UserProperty + 0x100;
// The paragraph's lines stay on one page (RTF \keep).
inline constexpr int KeepTogether = QTextFormat::UserProperty + 0x101;
} // namespace PageBlock

// Whether the paragraph begins a new page.
bool startsPage(const QTextBlock& block);

// The generator's paragraphs into the document, in its default font: each variant from a
// new page, a task's question and answers kept together, the answer key from a page of its
// own. The lines are read by the shapes the generator writes ("Вариант  N" opens a
// variant, "Задача " a task with its four answer lines).
void setGeneratedText(QTextDocument& document, const QStringList& paragraphs);

// The editor's default font: Tahoma of a 13-pixel character height, that is 10 points, kept
// in points so that it goes into RTF as a size.
QFont editorDocumentFont();

// A generation's paper test, the same whether the editor shows it or the command line saves
// it: the generator's paragraphs in the editor's default font, in pages as setGeneratedText
// lays them out.
void setPaperTestDocument(QTextDocument& document, const QStringList& paragraphs);
// That document as RTF, as the editor saves it.
QByteArray paperTestRtf(const QStringList& paragraphs);

// Makes the text after the cursor start a page: the paragraph is split there, unless the
// cursor stands at its start.
void insertPageBreak(QTextCursor& cursor);

// The size of the text area of a page, in the units documents are laid out in.
QSizeF printedPageSize();

// A copy of the document laid out on the printed pages, with a page break before every
// group of paragraphs kept together that would otherwise cross the end of a page (a group
// longer than a page is left to flow).
std::unique_ptr<QTextDocument> paginatedForPrint(const QTextDocument& document);

// The page, counted from 0, on which each block of a paginated document begins.
QList<int> blockPages(const QTextDocument& paginated);
