/*
 * Draws the editor's tool bar icons in code. Each picture is painted on a 16-unit grid and scaled
 * to the pixmap size, and editorIcon adds four sizes of it to one QIcon. paintIcon picks the
 * drawing by index, and drawDocument, drawLetter and drawLines are pieces shared by several
 * pictures.
 */
#include "papertest/editor_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace
{

// Drawn on a grid of 16 units, so that every picture keeps its proportions at any size.
constexpr int Grid = 16;

const QColor Ink(40, 40, 40);
const QColor Paper(255, 255, 255);

void drawDocument(QPainter& p, const QRectF& r)
{
    QPainterPath page;
    // A fold of 3 units cuts the top right corner.
    const qreal fold = 3;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(QPen(Ink, 0.8));
    p.setBrush(Paper);
    p.drawPath(page);
    p.setPen(QPen(QColor(120, 140, 170), 0.8));
    // Ruled lines every 2 units from 4 below the top, stopping one unit short of the bottom; for
    // the Copy page at top 1.5 and height 10, lines fall at 5.5, 7.5 and 9.5.
    for (qreal y = r.top() + 4; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 1.8, y), QPointF(r.right() - 1.8, y));
}

void drawLetter(QPainter& p, const QString& letter, bool bold, bool italic, bool underline)
{
    // A serif style hint gives a fallback when that face is missing.
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(13);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(Ink);
    // The letter box is raised one unit and kept two units shorter than the grid, leaving room for
    // the underline at 14.
    p.drawText(QRectF(0, -1, Grid, Grid - 2), Qt::AlignCenter, letter);
    if (underline)
        p.fillRect(QRectF(3.5, 14, 9, 1.2), Ink);
}

void drawLines(QPainter& p, Qt::Alignment alignment)
{
    // Long and short lines alternate.
    const qreal widths[] = {12, 8, 12, 8, 12};
    for (int i = 0; i < 5; ++i) {
        const qreal w = widths[i];
        qreal x = 2;
        // For a line of width 8: left starts at 2, centred at (16 - 8) / 2 = 4, right at 16 - 2 -
        // 8 = 6.
        if (alignment == Qt::AlignHCenter)
            x = (Grid - w) / 2;
        else if (alignment == Qt::AlignRight)
            x = Grid - 2 - w;
        // Lines step 2.6 units from 2.5, so the fifth starts at 12.9.
        p.fillRect(QRectF(x, 2.5 + i * 2.6, w, 1.3), Ink);
    }
}

void paintIcon(QPainter& p, int index)
{
    // With no pen by default, cases that only fill, such as Bullets, draw without outlines.
    p.setPen(Qt::NoPen);
    switch (index) {
    case EditorIcon::Open: {
        p.setPen(QPen(QColor(150, 110, 20), 0.8));
        p.setBrush(QColor(230, 190, 80));
        p.drawRect(QRectF(1.5, 4.5, 12, 9));
        p.drawRect(QRectF(1.5, 3, 5, 2));
        QPainterPath front;
        front.moveTo(3.5, 7.5);
        front.lineTo(15, 7.5);
        front.lineTo(13.5, 13.5);
        front.lineTo(1.5, 13.5);
        front.closeSubpath();
        p.setBrush(QColor(250, 215, 110));
        p.drawPath(front);
        break;
    }
    case EditorIcon::Save:
        p.setPen(QPen(QColor(20, 40, 90), 0.8));
        p.setBrush(QColor(50, 90, 170));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Paper);
        p.drawRect(QRectF(3.5, 1.5, 9, 6));
        p.setBrush(QColor(190, 190, 200));
        p.drawRect(QRectF(4.5, 10, 7, 4.5));
        p.fillRect(QRectF(9.5, 10.8, 1.4, 3), QColor(20, 40, 90));
        break;
    case EditorIcon::Paste:
        p.setPen(QPen(QColor(100, 70, 30), 0.8));
        p.setBrush(QColor(180, 130, 70));
        p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4, 1.5, 5, 2.5));
        drawDocument(p, QRectF(6.5, 6.5, 8, 9));
        break;
    case EditorIcon::Print:
        drawDocument(p, QRectF(4.5, 1.5, 7, 6));
        p.setPen(QPen(Ink, 0.8));
        p.setBrush(QColor(170, 170, 175));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
        p.setBrush(Paper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4.5));
        p.fillRect(QRectF(12, 8, 1.5, 1.2), QColor(60, 170, 60));
        break;
    case EditorIcon::Cut:
        p.setPen(QPen(Ink, 1.2));
        p.drawLine(QPointF(4, 1.5), QPointF(10.5, 11));
        p.drawLine(QPointF(12, 1.5), QPointF(5.5, 11));
        p.setPen(QPen(QColor(180, 30, 30), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(4.5, 12.5), 2.2, 2.2);
        p.drawEllipse(QPointF(11.5, 12.5), 2.2, 2.2);
        break;
    case EditorIcon::Copy:
        drawDocument(p, QRectF(1.5, 1.5, 8, 10));
        drawDocument(p, QRectF(6.5, 5, 8, 10));
        break;
    case EditorIcon::Bold:
        // The letters are the Cyrillic initials of the style names.
        drawLetter(p, QStringLiteral("Ж"), true, false, false);
        break;
    case EditorIcon::Italic:
        drawLetter(p, QStringLiteral("К"), false, true, false);
        break;
    case EditorIcon::Underline:
        drawLetter(p, QStringLiteral("Ч"), false, false, true);
        break;
    case EditorIcon::AlignLeft:
        drawLines(p, Qt::AlignLeft);
        break;
    case EditorIcon::AlignCenter:
        drawLines(p, Qt::AlignHCenter);
        break;
    case EditorIcon::AlignRight:
        drawLines(p, Qt::AlignRight);
        break;
    case EditorIcon::Bullets:
        for (int i = 0; i < 3; ++i) {
            const qreal y = 3 + i * 4.5;
            p.setBrush(Ink);
            p.drawEllipse(QPointF(3, y + 0.6), 1.3, 1.3);
            p.fillRect(QRectF(6, y, 8.5, 1.3), Ink);
        }
        break;
    // An unknown index paints nothing.
    default:
        break;
    }
}

QPixmap picture(int index, int size)
{
    QPixmap pixmap(size, size);
    // A transparent fill lets unpainted parts show through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Scaling by size / 16 lets each drawing use grid units; at size 48, one unit is 3 pixels.
    p.scale(qreal(size) / Grid, qreal(size) / Grid);
    paintIcon(p, index);
    return pixmap;
}

} // namespace

QIcon editorIcon(int index)
{
    // The enum has no member 6, so that place gets an empty icon, as do indexes outside Open to
    // Bullets.
    if (index < EditorIcon::Open || index > EditorIcon::Bullets || index == 6)
        return {};
    QIcon icon;
    // Four sizes let QIcon pick the nearest for each use.
    for (const int size : {16, 24, 32, 48})
        icon.addPixmap(picture(index, size));
    return icon;
}
