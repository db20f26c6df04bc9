/*
 * Draws four stock pictures as QImage values: a clock face, a school building, a block on a
 * hatched table with two force arrows, and a measuring cylinder partly filled with water. Each
 * public function gets its own canvas from canvas(), paints on it with an antialiased QPainter,
 * and returns the image. No state is shared between calls, so they can run in any order. arrow()
 * takes its head colour from the painter's current pen, so callers set the pen before calling it.
 */
#include "pictures.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace
{

// Format_RGB32 has no alpha channel, so the fill gives every pixel the opaque background colour.
QImage canvas(int width, int height, const QColor& background)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

void arrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    // d is the unit direction from the start to the tip. The two points must differ, because the
    // segment's length is the divisor.
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    // n is d turned a quarter turn. Stepping 12 px back along d and 6 px to each side of n gives a
    // head 12 px long and 12 px wide.
    const QPointF n(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - d * 12 + n * 6);
    head.lineTo(to - d * 12 - n * 6);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

} // namespace

QImage drawClock()
{
    QImage image = canvas(193, 121, QColor(166, 202, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(96, 60);
    p.setPen(QPen(QColor(40, 40, 90), 4));
    p.setBrush(Qt::white);
    p.drawEllipse(c, 52, 52);
    p.setPen(QPen(QColor(40, 40, 90), 2));
    // Hour marks run from radius 42 inwards. At 12, 3, 6 and 9 they are 8 px long; the rest are 4
    // px.
    for (int h = 0; h < 12; ++h) {
        const double a = h * M_PI / 6;
        const QPointF dir(std::sin(a), -std::cos(a));
        p.drawLine(c + dir * 42, c + dir * (h % 3 == 0 ? 34 : 38));
    }
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(0, -30));
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(24, 10));
    p.setPen(QPen(QColor(200, 0, 0), 1.5));
    p.drawLine(c, c + QPointF(-28, 28));
    p.setBrush(Qt::black);
    p.drawEllipse(c, 3, 3);
    return image;
}

QImage drawSchool()
{
    QImage image = canvas(240, 160, QColor(200, 228, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 130, 240, 30, QColor(90, 160, 70));
    p.setPen(QPen(QColor(110, 50, 40), 2));
    p.setBrush(QColor(200, 90, 70));
    p.drawRect(30, 60, 180, 72);
    p.setBrush(QColor(120, 60, 50));
    p.drawPolygon(QPolygonF({QPointF(20, 62), QPointF(120, 20), QPointF(220, 62)}));
    p.setBrush(QColor(230, 240, 255));
    // Two rows of five windows are laid 34 px apart and 28 px down. The slot at row 1, column 2 (x
    // 112, y 100) is skipped because the door drawn next covers it.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col)
            if (!(row == 1 && col == 2))
                p.drawRect(44 + col * 34, 72 + row * 28, 18, 18);
    p.setBrush(QColor(90, 60, 40));
    p.drawRect(110, 102, 20, 30);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
    p.drawText(QRectF(60, 38, 120, 18), Qt::AlignCenter, QStringLiteral("ШКОЛА"));
    return image;
}

QImage drawBlockOnTable()
{
    QImage image = canvas(320, 240, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(20, 170, 300, 170);
    // Hatching strokes start every 14 px along the table edge and slant 10 px left and 12 px down
    // beneath it.
    for (int x = 20; x < 300; x += 14)
        p.drawLine(x, 170, x - 10, 182);
    p.setBrush(QColor(190, 140, 80));
    p.drawRect(90, 110, 90, 60);
    p.setPen(QPen(QColor(200, 0, 0), 3));
    // The red arrow starts at the block's right edge (x 180). The blue one starts at its left edge
    // (x 90), 5 px above the table line.
    arrow(p, QPointF(180, 140), QPointF(270, 140));
    p.setPen(QPen(QColor(0, 0, 180), 3));
    arrow(p, QPointF(90, 165), QPointF(30, 165));
    p.setPen(Qt::black);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    p.drawText(QPointF(230, 128), QStringLiteral("F"));
    p.drawText(QPointF(36, 155), QStringLiteral("Fтр ?"));
    return image;
}

QImage drawMeasuringCylinder()
{
    QImage image = canvas(320, 240, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF glass(130, 30, 60, 190);
    p.fillRect(QRectF(131, 120, 58, 99), QColor(150, 200, 255));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(glass.topLeft(), glass.bottomLeft());
    p.drawLine(glass.topRight(), glass.bottomRight());
    p.drawLine(glass.bottomLeft(), glass.bottomRight());
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    // One division is 10 ml; the water stands at the fifth mark.
    for (int i = 0; i <= 8; ++i) {
        // Marks are 18 px apart, rising from y 210, so mark 5 lands at y 120, the water's top.
        // Even marks are longer and labelled 0, 20, 40, 60, 80.
        const double y = 210 - i * 18;
        p.drawLine(QPointF(190, y), QPointF(i % 2 == 0 ? 170 : 178, y));
        if (i % 2 == 0)
            p.drawText(QPointF(198, y + 4), QString::number(i * 10));
    }
    p.setPen(QPen(QColor(200, 0, 0), 2));
    arrow(p, QPointF(90, 120), QPointF(128, 120));
    p.drawText(QPointF(20, 124), QStringLiteral("мл"));
    return image;
}
