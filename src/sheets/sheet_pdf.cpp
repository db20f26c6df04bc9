/*
 * Draws paper answer sheets, and saves them as a PDF. Each variant, or each pupil's variant, gets
 * as many pages as its task count needs. Every page carries corner markers, a QR code of the test,
 * variant, page, task count and pupil, and the headings. It then shows a numbered row of four
 * circles per task, at the millimetre positions the layout gives. Pages are painted in order
 * through one painter, and the painter is ended after the last one.
 */
#include "sheets/sheet_pdf.h"

#include "common/errors.h"
#include "common/export_target.h"
#include "common/qr_code.h"
#include "common/record_file.h"
#include "sheets/sheet_code.h"
#include "sheets/sheet_layout.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

namespace
{

namespace L = SheetLayout;

// Paints in layout millimetres. It turns them into device units through perMm_, the device size
// divided by the layout page size. This assumes the device covers the whole page with no margins.
class SheetPainter
{
public:
    explicit SheetPainter(QPagedPaintDevice& device)
        : device_(device), painter_(&device),
          perMm_(device.width() / L::PageWidth, device.height() / L::PageHeight)
    {
        // An inactive painter means the device could not be opened for painting.
        if (!painter_.isActive())
            throwIo(IoText::AccessDenied);
        painter_.setRenderHint(QPainter::Antialiasing);
    }

    QPointF at(QPointF mm) const { return {mm.x() * perMm_.x(), mm.y() * perMm_.y()}; }
    QRectF at(QRectF mm) const { return {at(mm.topLeft()), at(mm.bottomRight())}; }

    void page(const PaperTest& test, int variant, int page, int pages, int firstTask, int tasks,
              const QString& pupil)
    {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(Qt::black);
        for (const QPointF& c : L::MarkerCentres) {
            const double h = L::MarkerSide / 2;
            painter_.drawRect(at(QRectF(c - QPointF(h, h), c + QPointF(h, h))));
        }
        // The markers and the QR code are filled shapes, so they are drawn with no outline pen.
        qr(encodeSheetCode({test.id, variant, page, tasks, pupil}));

        painter_.setPen(Qt::black);
        painter_.setBrush(Qt::NoBrush);
        text(L::Title, 12, false, Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Бланк ответов  ·  %1").arg(test.topic));
        text(L::VariantText, 20, true, Qt::AlignLeft | Qt::AlignVCenter,
             pages > 1
                 ? QStringLiteral("Вариант %1    лист %2 из %3").arg(variant).arg(page).arg(pages)
                 : QStringLiteral("Вариант %1").arg(variant));
        text(L::NameCaption, 8, false, Qt::AlignLeft | Qt::AlignBottom,
             QStringLiteral("Фамилия, имя, класс"));
        // Pen widths scale with the x factor only, and this pen outlines the name box.
        painter_.setPen(QPen(Qt::black, 0.3 * perMm_.x()));
        painter_.drawRect(at(L::NameBox));
        if (!pupil.isEmpty())
            text(L::NameBox.adjusted(3, 0, -3, 0), 14, false, Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("%1, %2").arg(pupil, test.className));
        text(L::Instruction, 9, false, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             QStringLiteral("Закрасьте кружок верного ответа целиком, ручкой или мягким "
                            "карандашом; если верных ответов несколько, закрасьте несколько "
                            "кружков. Не пишите ничего в кружках и рядом с ними. Чтобы отменить "
                            "ответ, перечеркните кружок крестом, выходящим за кружок."));

        // Ceiling division, so a part-filled last column still gets its 1–4 header: with
        // RowsPerColumn 10, 21 tasks make (21 + 9) / 10 = 3 columns.
        const int columns = (tasks + L::RowsPerColumn - 1) / L::RowsPerColumn;
        for (int column = 0; column < columns; ++column) {
            for (int answer = 1; answer <= 4; ++answer) {
                // Each header number sits above its answer's circle in the column's first row.
                const QPointF c(L::circleCentre(column * L::RowsPerColumn, answer).x(),
                                L::HeaderRow);
                text(QRectF(c - QPointF(3, 2.5), QSizeF(6, 5)), 9, true, Qt::AlignCenter,
                     QString::number(answer));
            }
        }
        for (int slot = 0; slot < tasks; ++slot) {
            const QPointF first = L::circleCentre(slot, 1);
            // The task number is right-aligned in a box 8.5 mm wide that starts FirstCircle mm
            // left of the first circle's centre.
            text(QRectF(first.x() - L::FirstCircle, first.y() - 2.5, 8.5, 5), 10, false,
                 Qt::AlignRight | Qt::AlignVCenter, QString::number(firstTask + slot + 1));
            painter_.setPen(QPen(Qt::black, L::CircleLine * perMm_.x()));
            painter_.setBrush(Qt::NoBrush);
            for (int answer = 1; answer <= 4; ++answer) {
                const QPointF c = at(L::circleCentre(slot, answer));
                painter_.drawEllipse(c, L::CircleRadius * perMm_.x(), L::CircleRadius * perMm_.y());
            }
        }
    }

    void newPage()
    {
        // A device that cannot start a new page is reported as a full disk.
        if (!device_.newPage())
            throwIo(IoText::DiskFull);
    }

    void end()
    {
        if (!painter_.end())
            throwIo(IoText::DiskFull);
    }

private:
    void text(QRectF mm, double points, bool bold, int flags, const QString& value)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(points);
        font.setBold(bold);
        painter_.setFont(font);
        // text() resets the pen, so callers set their outline pen again after it.
        painter_.setPen(Qt::black);
        painter_.drawText(at(mm), flags, value);
    }

    void qr(const QString& payload)
    {
        const QrCode code = encodeQrCode(payload.toLatin1());
        // A code that cannot be built stops the whole document rather than printing a sheet that
        // cannot be read back.
        if (code.isNull())
            throw AppError(QStringLiteral("QR-код бланка не построен"));
        const int n = code.width();
        // With n modules across, each module is the QR area's width over n: a 30 mm area with 29
        // modules gives about 1.03 mm.
        const double module = L::QrCode.width() / n;
        // One path for all dark modules, so that no hairline shows between neighbours.
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (code.dark(x, y))
                    path.addRect(at(QRectF(L::QrCode.left() + x * module,
                                           L::QrCode.top() + y * module, module, module)));
        painter_.fillPath(path, Qt::black);
    }

    QPagedPaintDevice& device_;
    QPainter painter_;
    QPointF perMm_;
};

} // namespace

void paintAnswerSheets(QPagedPaintDevice& device, const PaperTest& test)
{
    SheetPainter painter(device);
    bool first = true;
    // Paints all pages of one variant for one pupil, or blank-named. The variant is 1-based into
    // test.variants.
    const auto sheet = [&](int variant, const QString& pupil) {
        const int tasks = int(test.variants[size_t(variant - 1)].size());
        const int pages = L::pagesFor(tasks);
        for (int p = 1; p <= pages; ++p) {
            // New pages come only between pages, because the device already holds the first one;
            // otherwise the document would open with a blank page.
            if (!first)
                painter.newPage();
            first = false;
            painter.page(test, variant, p, pages, L::firstTaskOf(p), L::tasksOnPage(tasks, p),
                         pupil);
        }
    };
    // Without a pupil list, one unnamed set is drawn per variant. With no variants, no page is
    // drawn at all.
    if (test.pupils.isEmpty() || test.variants.empty()) {
        for (size_t v = 0; v < test.variants.size(); ++v)
            sheet(int(v + 1), QString());
    } else {
        for (qsizetype i = 0; i < test.pupils.size(); ++i)
            sheet(test.variantOfPupil(i), test.pupils[i]);
    }
    painter.end();
}

void writeAnswerSheetsPdf(const QString& fileName, const PaperTest& test)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only in this block, so it is destroyed before the buffer's bytes are
        // taken.
        QPdfWriter writer(&buffer);
        // At 600 dpi, perMm_ comes to about 600 / 25.4 ≈ 23.6 device units per millimetre.
        writer.setResolution(600);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(QStringLiteral("Бланки ответов"));
        paintAnswerSheets(writer, test);
    }
    // The PDF is built whole in memory first, so an exception while painting leaves the file
    // untouched.
    writeExportFile(fileName, buffer.data());
}
