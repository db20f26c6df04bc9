/*
 * Draws a dashed line across the editor's viewport above each visible paragraph for which
 * startsPage is true, from a transparent overlay that is a child of the viewport. An event filter
 * keeps the overlay the size of the viewport, and it repaints on any content, layout or scroll
 * change, so the lines follow the text.
 */
#include "papertest/page_break_marks.h"

#include "papertest/page_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

PageBreakMarks::PageBreakMarks(QTextEdit* editor) : QWidget(editor->viewport()), editor_(editor)
{
    setObjectName(QStringLiteral("PageBreakMarks"));
    // Mouse events pass through to the editor and no background is painted, so the text below
    // stays visible and clickable.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(editor->viewport()->rect());
    editor->viewport()->installEventFilter(this);
    const auto repaint = [this] { update(); };
    connect(editor->document(), &QTextDocument::contentsChanged, this, repaint);
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
            this, repaint);
}

bool PageBreakMarks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_->viewport() && event->type() == QEvent::Resize)
        setGeometry(editor_->viewport()->rect());
    return QWidget::eventFilter(watched, event);
}

void PageBreakMarks::paintEvent(QPaintEvent*)
{
    const QTextDocument* document = editor_->document();
    const QAbstractTextDocumentLayout* layout = document->documentLayout();
    const int scrolled = editor_->verticalScrollBar()->value();
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 0, 160), 1, Qt::DashLine));
    // Only the paragraphs on screen: a long document would otherwise be walked whole on
    // every repaint.
    for (QTextBlock block = editor_->cursorForPosition(QPoint(0, 0)).block(); block.isValid();
         block = block.next()) {
        // Layout positions are in document coordinates; subtracting the vertical scroll value
        // turns them into overlay pixels, and the walk stops at the first block below the overlay.
        const qreal top = layout->blockBoundingRect(block).top() - scrolled;
        if (top > height())
            break;
        // The document's first block gets no line, since it has no page above it.
        if (startsPage(block) && block != document->begin()) {
            const int y = qRound(top) - 1;
            painter.drawLine(0, y, width(), y);
        }
    }
}
