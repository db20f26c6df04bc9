/*
 * Makes synthetic answer-sheet scans for the tests. samplePaperTest builds a seeded test,
 * renderSheets draws its sheets into an in-memory PDF and renders the pages back as RGB images,
 * and fill or fillAtRandom paint pupil marks onto those images with Qt. toMat then moves a page
 * into an 8-bit grayscale OpenCV matrix, where rotated, scaled, blurred, noisy, jpeg, unevenLight,
 * shadow and perspective each return a new spoiled copy that can be chained. toImage and
 * pdfOfScans bring the results back into Qt images or a PDF. Every random choice comes from a
 * caller's std::mt19937, so the same seed gives the same pages.
 */
#include "scan_maker.h"

#include "sheets/sheet_layout.h"
#include "sheets/sheet_pdf.h"
#include "sheets/sheet_reader.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace scans
{

namespace L = SheetLayout;

PaperTest samplePaperTest(int variants, int tasks, unsigned seed)
{
    // All draws come from this one generator, so a given seed always yields the same id and codes.
    std::mt19937 random(seed);
    PaperTest test;
    // The value stays within 0x10000000 to 0x10FFFFFE, so it always prints as eight hex digits;
    // for example, seed 3 gives "10000003".
    test.id = QStringLiteral("%1").arg(seed % 0xFFFFFFu + 0x10000000u, 8, 16).toUpper();
    test.made = QDate(2026, 12, 16);
    test.topic = QStringLiteral("Физика. 7 класс");
    for (int v = 0; v < variants; ++v) {
        std::vector<PaperTask> list;
        for (int t = 0; t < tasks; ++t) {
            PaperTask task;
            task.question = QStringLiteral("Вопрос %1").arg(t + 1);
            // An mt19937 draw taken modulo 4, plus 1, gives an answer from 1 to 4.
            const int first = int(random() % 4) + 1;
            int second = int(random() % 4) + 1;
            // Every fifth task gets a two-answer code, smaller digit first, when the two draws
            // differ; for example, draws 3 and 1 give 13, while equal draws fall back to the
            // single answer. The second draw is taken either way, so the later tasks see the same
            // sequence.
            task.rightCode = (t % 5 == 4 && second != first)
                                 ? std::min(first, second) * 10 + std::max(first, second)
                                 : first;
            // The identity is the task's index as text, so tasks at the same place in different
            // variants share it.
            task.identity = QByteArray::number(t);
            list.push_back(task);
        }
        test.variants.push_back(list);
    }
    return test;
}

// Draws the sheets as vector PDF at 600 dpi on margin-free A4, then rasterises that PDF at `dpi`
// with the program's own page renderer.
std::vector<QImage> renderSheets(const PaperTest& test, double dpi)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only in this block, so the PDF is finished before the buffer's bytes
        // are read.
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        paintAnswerSheets(writer, test);
    }
    std::vector<QImage> pages = renderPdfPages(buffer.data(), dpi);
    // Gives every page one known colour format before fill paints on it and toMat converts it.
    for (QImage& page : pages)
        page = page.convertToFormat(QImage::Format_RGB32);
    return pages;
}

void fill(QImage& page, double dpi, const std::vector<Mark>& marks, std::mt19937& random)
{
    // Pixels per millimetre, which turns layout millimetres into pixels; at 150 dpi it is about
    // 5.91.
    const double mm = dpi / 25.4;
    const double r = L::CircleRadius * mm;
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each point of a stroke is moved by up to 12% of the radius on each axis, so no two marks
    // come out identical.
    std::uniform_real_distribution<double> jitter(-0.12, 0.12);
    std::uniform_int_distribution<int> shade(20, 70);
    for (const Mark& mark : marks) {
        const QPointF c = L::circleCentre(mark.slot, mark.answer) * mm;
        // The channels are drawn from 20 to 70 and blue gets 10 more, which gives a dark, slightly
        // bluish ink.
        const QColor ink(shade(random), shade(random), shade(random) + 10);
        const QPen pen(ink, 0.5 * mm, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        const auto p = [&](double x, double y) {
            return c + QPointF((x + jitter(random)) * r, (y + jitter(random)) * r);
        };
        switch (mark.stroke) {
        case Stroke::Full:
        case Stroke::FilledThenCrossedOut:
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            // The fill is drawn slightly inside the radius and slightly flattened, as a hand would
            // leave it.
            painter.drawEllipse(p(0, 0), 0.95 * r, 0.92 * r);
            if (mark.stroke == Stroke::FilledThenCrossedOut) {
                painter.setPen(pen);
                // The cross lines reach 1.9 radii from the centre, well past the circle's edge.
                painter.drawLine(p(-1.9, -1.8), p(1.9, 1.8));
                painter.drawLine(p(-1.9, 1.8), p(1.9, -1.8));
            }
            break;
        case Stroke::Partial: {
            // Scribbled most of the way, a light rim left.
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            // Only about 70% of the radius is covered and the fill is set off-centre, so part of
            // the printed ring stays bare.
            painter.drawEllipse(p(0.1, 0.05), 0.7 * r, 0.65 * r);
            break;
        }
        case Stroke::Tick: {
            painter.setPen(pen);
            QPainterPath tick;
            tick.moveTo(p(-0.7, 0));
            tick.lineTo(p(-0.15, 0.65));
            tick.lineTo(p(0.85, -0.8));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
            break;
        }
        case Stroke::Cross:
            painter.setPen(pen);
            painter.drawLine(p(-0.75, -0.75), p(0.75, 0.75));
            painter.drawLine(p(-0.75, 0.75), p(0.75, -0.75));
            break;
        case Stroke::StrayLine: {
            // A slip of the pencil running through the circle and on past it.
            painter.setPen(QPen(ink, 0.35 * mm, Qt::SolidLine, Qt::RoundCap));
            // The line spans 3.2 radii on each side, so it crosses the neighbouring area as well.
            painter.drawLine(p(-3.2, 0.9), p(3.2, -0.6));
            break;
        }
        }
    }
}

// Builds the marks and the expected states together, then paints all the marks in one call to
// fill.
std::vector<std::array<CircleState, 4>> fillAtRandom(QImage& page, double dpi, int tasks,
                                                     const std::vector<Stroke>& strokes,
                                                     std::mt19937& random)
{
    std::vector<Mark> marks;
    std::vector<std::array<CircleState, 4>> expected(static_cast<size_t>(tasks));
    size_t next = 0;
    for (int slot = 0; slot < tasks; ++slot) {
        expected[size_t(slot)].fill(CircleState::Empty);
        // Mostly one answer, sometimes two, now and then none.
        const int chosen = slot % 7 == 6 ? 0 : (slot % 5 == 4 ? 2 : 1);
        std::array<int, 4> order = {1, 2, 3, 4};
        // A shuffled order means the two circles chosen for a slot are always different.
        std::shuffle(order.begin(), order.end(), random);
        for (int k = 0; k < chosen; ++k) {
            // Strokes cycle across the whole page and do not restart for each slot, so `strokes`
            // must not be empty whenever any mark is made.
            const Stroke stroke = strokes[next++ % strokes.size()];
            marks.push_back({slot, order[size_t(k)], stroke});
            // Every chosen circle is recorded as Filled, whatever stroke draws it.
            expected[size_t(slot)][size_t(order[size_t(k)] - 1)] = CircleState::Filled;
        }
    }
    // The same generator then drives fill's jitter and ink, so the layout and the look both depend
    // on the one seed.
    fill(page, dpi, marks, random);
    return expected;
}

cv::Mat toMat(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The matrix only wraps the temporary gray image's rows, padding included; clone gives it its
    // own pixels before that image is destroyed.
    return cv::Mat(gray.height(), gray.width(), CV_8UC1, const_cast<uchar*>(gray.constBits()),
                   size_t(gray.bytesPerLine()))
        .clone();
}

QImage toImage(const cv::Mat& gray)
{
    // The QImage only wraps the matrix's buffer, so copy makes a deep copy that owns its data.
    return QImage(gray.data, gray.cols, gray.rows, int(gray.step), QImage::Format_Grayscale8)
        .copy();
}

QByteArray pdfOfScans(const std::vector<cv::Mat>& scans, double dpi)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // The resolution equals the scans' dpi, so one device unit is one scan pixel and each
        // picture fills its page exactly.
        writer.setResolution(int(dpi));
        const auto pageOf = [&](const cv::Mat& scan) {
            // The page size comes from the pixel count over dpi; for example, 1240 px at 150 dpi
            // is 210 mm.
            return QPageLayout(QPageSize(QSizeF(scan.cols * 25.4 / dpi, scan.rows * 25.4 / dpi),
                                         QPageSize::Millimeter),
                               QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        };
        // `scans` must not be empty, because the first page's layout is taken from its front
        // element.
        writer.setPageLayout(pageOf(scans.front()));
        QPainter painter(&writer);
        for (size_t i = 0; i < scans.size(); ++i) {
            if (i > 0) {
                // The layout is set before newPage, so each new page takes the size of its own
                // scan.
                writer.setPageLayout(pageOf(scans[i]));
                writer.newPage();
            }
            // Without the lossless hint the picture goes in as a JPEG, as a copier's does.
            painter.drawImage(QRect(0, 0, scans[i].cols, scans[i].rows), toImage(scans[i]));
        }
    }
    return buffer.data();
}

cv::Mat rotated(const cv::Mat& page, double degrees)
{
    const cv::Point2f centre(page.cols / 2.0f, page.rows / 2.0f);
    cv::Mat turn = cv::getRotationMatrix2D(centre, degrees, 1.0);
    // The canvas grows to the rotated page's bounding box; for example, a 1000 by 1000 page turned
    // 45 degrees needs about 1414 by 1414.
    const cv::Rect2f bounds = cv::RotatedRect(centre, page.size(), float(degrees)).boundingRect2f();
    // Moving the rotation's translation by the growth centres the page on the larger canvas, so no
    // corner is cut off.
    turn.at<double>(0, 2) += bounds.width / 2.0 - centre.x;
    turn.at<double>(1, 2) += bounds.height / 2.0 - centre.y;
    cv::Mat out;
    cv::warpAffine(page, out, turn, bounds.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar(235));
    return out;
}

cv::Mat scaled(const cv::Mat& page, double factor)
{
    cv::Mat out;
    cv::resize(page, out, cv::Size(), factor, factor,
               factor < 1 ? cv::INTER_AREA : cv::INTER_CUBIC);
    return out;
}

cv::Mat blurred(const cv::Mat& page, double sigma)
{
    cv::Mat out;
    cv::GaussianBlur(page, out, cv::Size(), sigma);
    return out;
}

cv::Mat noisy(const cv::Mat& page, double sigma, std::mt19937& random)
{
    cv::Mat noise(page.size(), CV_32F);
    // Seeding OpenCV's global generator from the caller's generator makes the noise repeat for
    // each seed; this changes cv::theRNG for any later OpenCV use on this thread.
    cv::theRNG().state = random();
    cv::randn(noise, 0.0, sigma);
    cv::Mat out;
    page.convertTo(out, CV_32F);
    out += noise;
    // Converting back to 8 bits saturates, so noise that pushes a value past 0 or 255 is clipped.
    out.convertTo(out, CV_8U);
    return out;
}

cv::Mat jpeg(const cv::Mat& page, int quality)
{
    std::vector<uchar> bytes;
    cv::imencode(".jpg", page, bytes, {cv::IMWRITE_JPEG_QUALITY, quality});
    // Encoding and decoding once leaves JPEG compression artefacts at the chosen quality.
    return cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
}

cv::Mat unevenLight(const cv::Mat& page)
{
    // Bright at one corner, dim at the opposite one, as under a desk lamp.
    cv::Mat light(page.size(), CV_32F);
    // The factor falls from 1.0 at the top-left to 0.55 at the bottom-right, and is 0.775 at the
    // centre.
    for (int y = 0; y < page.rows; ++y)
        for (int x = 0; x < page.cols; ++x)
            light.at<float>(y, x) =
                float(1.0 - 0.45 * (double(x) / page.cols + double(y) / page.rows) / 2.0);
    cv::Mat out;
    page.convertTo(out, CV_32F);
    out = out.mul(light);
    out.convertTo(out, CV_8U);
    return out;
}

cv::Mat shadow(const cv::Mat& page)
{
    cv::Mat light(page.size(), CV_32F);
    for (int y = 0; y < page.rows; ++y) {
        for (int x = 0; x < page.cols; ++x) {
            // Light ramps from full at 55% of the width to 45% at 63% of the width; for example,
            // on a 1000 px page, x = 590 gives into = 0.5 and a factor of 0.725.
            const double into = std::clamp((x - page.cols * 0.55) / (page.cols * 0.08), 0.0, 1.0);
            light.at<float>(y, x) = float(1.0 - 0.55 * into);
        }
    }
    cv::Mat out;
    page.convertTo(out, CV_32F);
    out = out.mul(light);
    out.convertTo(out, CV_8U);
    return out;
}

cv::Mat perspective(const cv::Mat& page, double share)
{
    const float w = float(page.cols);
    const float h = float(page.rows);
    const float dx = float(share) * w;
    const float dy = float(share) * h;
    const cv::Point2f from[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    // The bottom-right corner stays fixed. The top-left corner moves in by dx and dy, the
    // top-right corner moves left by 0.3 dx, and the bottom-left corner moves in by 0.6 dx and up
    // by 0.4 dy. With share 0.02 on a 1240 px page, dx is about 24.8 px.
    const cv::Point2f to[4] = {{dx, dy}, {w - dx * 0.3f, 0}, {w, h}, {dx * 0.6f, h - dy * 0.4f}};
    cv::Mat out;
    cv::warpPerspective(page, out, cv::getPerspectiveTransform(from, to), page.size(),
                        cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(90));
    return out;
}

} // namespace scans
