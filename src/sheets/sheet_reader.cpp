#include "sheets/sheet_reader.h"

#include "common/file_check.h"
#include "common/picture_header.h"
#include "sheets/sheet_layout.h"
#include "sheets/sheet_markers.h"

#include <QFile>

#include <poppler-qt6.h>

// The decoded text as UTF-8, not as wide characters.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace
{

namespace L = SheetLayout;
using SheetMarkers::distance;

// The resolution the page is straightened to: about 200 dpi, enough for a circle of 5 mm.
constexpr double CanonicalPxPerMm = 8.0;
// Larger pictures are reduced to this before anything else: a 50-megapixel photo reads
// no better than a 200 dpi scan and ten times slower.
constexpr int WorkingLongSide = 2400;
constexpr qint64 MaxPicturePixels = 120'000'000;
constexpr qint64 MaxFileBytes = 400ll * 1024 * 1024;

const QString NotASheet =
    QStringLiteral("не бланк ответов: QR-код бланка не найден или не читается");

PageReading refused(const QString& file, int page, const QString& reason)
{
    PageReading reading;
    reading.file = file;
    reading.page = page;
    reading.refusal = reason;
    return reading;
}

cv::Mat grayOf(const QImage& picture)
{
    QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    cv::Mat view(gray.height(), gray.width(), CV_8UC1, const_cast<uchar*>(gray.constBits()),
                 size_t(gray.bytesPerLine()));
    return view.clone();
}

// The page divided by its own paper brightness, so that uneven light, a grey copier and
// a shadow across a photo all come out as ink on white.
cv::Mat evenedLight(const cv::Mat& gray)
{
    cv::Mat small;
    const double f = 0.25;
    cv::resize(gray, small, cv::Size(), f, f, cv::INTER_AREA);
    cv::Mat paper;
    // Closing takes away the ink narrower than the window and keeps the light's own slope,
    // so that the edge of a shadow is not taken for ink next to it.
    cv::morphologyEx(small, paper, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(21, 21)));
    cv::blur(paper, paper, cv::Size(15, 15));
    cv::resize(paper, paper, gray.size(), 0, 0, cv::INTER_LINEAR);
    cv::Mat evened;
    cv::divide(gray, paper, evened, 255.0, CV_8U);
    return evened;
}

struct QrFound {
    std::vector<cv::Point2f> corners;
    std::string text;
};

std::optional<QrFound> findQr(const cv::Mat& gray, const cv::Mat& evened)
{
    // Quick first, then harder: most scans give their code at the first look.
    for (const bool harder : {false, true}) {
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        hints.setTryRotate(false);
        hints.setTryHarder(harder);
        for (const cv::Mat* image : {&gray, &evened}) {
            const ZXing::ImageView view(image->data, image->cols, image->rows,
                                        ZXing::ImageFormat::Lum, int(image->step));
            for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
                if (!result.isValid())
                    continue;
                const auto& at = result.position();
                QrFound found;
                for (const ZXing::PointI& p :
                     {at.topLeft(), at.topRight(), at.bottomRight(), at.bottomLeft()})
                    found.corners.emplace_back(float(p.x), float(p.y));
                found.text = result.text();
                // Another code on the page (a textbook's, a poster's) is passed over.
                if (found.text.rfind("ZS1-", 0) == 0)
                    return found;
            }
        }
    }
    return std::nullopt;
}

struct CircleInk {
    double inside = 0;
    double around = 0;
};

// The share of ink inside a circle (well within its printed line), and the most ink in any
// of eight sectors of a ring around it (well beyond the line): a pupil's mark fills the
// inside; a crossing-out or a stray line runs on into the ring, where a thin stroke shows
// in the sector it crosses though hardly in the ring as a whole.
CircleInk measure(const cv::Mat& ink, cv::Point2d centre, double radius)
{
    constexpr int Sectors = 8;
    const double inner = 0.75 * radius;
    const double ringFrom = 1.45 * radius;
    const double ringTo = 2.1 * radius;
    const int reach = int(std::ceil(ringTo));
    double insideSum = 0;
    double insideCount = 0;
    std::array<double, Sectors> sectorSum{};
    std::array<double, Sectors> sectorCount{};
    const int cx = int(std::lround(centre.x));
    const int cy = int(std::lround(centre.y));
    for (int y = std::max(cy - reach, 0); y <= std::min(cy + reach, ink.rows - 1); ++y) {
        const float* row = ink.ptr<float>(y);
        for (int x = std::max(cx - reach, 0); x <= std::min(cx + reach, ink.cols - 1); ++x) {
            const double dx = x - centre.x;
            const double dy = y - centre.y;
            const double d = std::hypot(dx, dy);
            if (d <= inner) {
                insideSum += row[x];
                insideCount += 1;
            } else if (d >= ringFrom && d <= ringTo) {
                const double turn = (std::atan2(dy, dx) + M_PI) / (2 * M_PI);
                const int sector = std::min(int(turn * Sectors), Sectors - 1);
                sectorSum[size_t(sector)] += row[x];
                sectorCount[size_t(sector)] += 1;
            }
        }
    }
    CircleInk result;
    result.inside = insideCount > 0 ? insideSum / insideCount : 1.0;
    for (int s = 0; s < Sectors; ++s)
        result.around = std::max(result.around, sectorCount[size_t(s)] > 0
                                                    ? sectorSum[size_t(s)] / sectorCount[size_t(s)]
                                                    : 1.0);
    return result;
}

CircleState decide(const CircleInk& ink)
{
    if (ink.inside >= 0.40)
        return ink.around < 0.06 ? CircleState::Filled : CircleState::Unsure;
    if (ink.inside <= 0.05)
        return CircleState::Empty;
    // A tick or a cross kept to the circle counts; a line that runs on past it may be a
    // slip of the pencil, and the teacher decides.
    if (ink.inside >= 0.10 && ink.around < 0.03)
        return CircleState::Filled;
    return CircleState::Unsure;
}

// The mean ink along the printed outlines of the circles of task `slot`.
double slotLineShare(const cv::Mat& ink, int slot, double radius)
{
    constexpr int Points = 24;
    double sum = 0;
    int count = 0;
    for (int answer = 1; answer <= 4; ++answer) {
        const QPointF c = L::circleCentre(slot, answer) * CanonicalPxPerMm;
        for (int k = 0; k < Points; ++k) {
            const double angle = 2 * M_PI * k / Points;
            const int x = int(std::lround(c.x() + radius * std::cos(angle)));
            const int y = int(std::lround(c.y() + radius * std::sin(angle)));
            if (x >= 0 && y >= 0 && x < ink.cols && y < ink.rows)
                sum += ink.at<float>(y, x);
            ++count;
        }
    }
    return sum / count;
}

// The mean of the first `tasks` tasks' outlines.
double printedLineShare(const cv::Mat& ink, int tasks)
{
    const double radius = L::CircleRadius * CanonicalPxPerMm;
    double sum = 0;
    for (int slot = 0; slot < tasks; ++slot)
        sum += slotLineShare(ink, slot, radius);
    return tasks > 0 ? sum / tasks : 0.0;
}

// The straightening of the picture that takes `markers` (in page order) to the layout's
// corners at CanonicalPxPerMm.
cv::Mat straighteningOf(const std::array<cv::Point2f, 4>& markers)
{
    std::vector<cv::Point2f> to;
    for (const QPointF& m : L::MarkerCentres)
        to.emplace_back(float(m.x() * CanonicalPxPerMm), float(m.y() * CanonicalPxPerMm));
    const std::vector<cv::Point2f> from(markers.begin(), markers.end());
    return cv::getPerspectiveTransform(from, to);
}

struct Straight {
    cv::Mat grey; // the page straightened to the layout, paper white
    cv::Mat ink;  // from 0 (paper) to 1 (full black); a light pencil stroke counts in part
};

Straight straightened(const cv::Mat& evened, const cv::Mat& straighten)
{
    Straight page;
    cv::warpPerspective(
        evened, page.grey, straighten,
        cv::Size(int(L::PageWidth * CanonicalPxPerMm), int(L::PageHeight * CanonicalPxPerMm)),
        cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
    page.grey.convertTo(page.ink, CV_32F, -1.0 / 120.0, 200.0 / 120.0);
    cv::min(page.ink, 1.0, page.ink);
    cv::max(page.ink, 0.0, page.ink);
    return page;
}

// The circles of the first `tasks` tasks, the name box and the page for the review.
void readCircles(const Straight& page, int tasks, PageReading& reading)
{
    const double radius = L::CircleRadius * CanonicalPxPerMm;
    for (int slot = 0; slot < tasks; ++slot) {
        std::array<CircleState, 4> row{};
        for (int answer = 1; answer <= 4; ++answer) {
            const QPointF at = L::circleCentre(slot, answer) * CanonicalPxPerMm;
            row[size_t(answer - 1)] = decide(measure(page.ink, {at.x(), at.y()}, radius));
        }
        reading.rows.push_back(row);
    }

    const QRectF box(L::NameBox.topLeft() * CanonicalPxPerMm, L::NameBox.size() * CanonicalPxPerMm);
    cv::Mat name;
    cv::resize(page.ink(cv::Rect(int(box.x()), int(box.y()), int(box.width()), int(box.height()))),
               name, cv::Size(48, 6), 0, 0, cv::INTER_AREA);
    reading.nameBox.assign(name.begin<float>(), name.end<float>());

    cv::Mat small;
    cv::resize(page.grey, small, cv::Size(), L::ReviewPxPerMm / CanonicalPxPerMm,
               L::ReviewPxPerMm / CanonicalPxPerMm, cv::INTER_AREA);
    reading.straightened =
        QImage(small.data, small.cols, small.rows, int(small.step), QImage::Format_Grayscale8)
            .copy();
}

// A sheet whose QR code is torn, smudged or scribbled over: found by its corner markers and
// its printed circles alone, so that the teacher types only the variant. Of the ways up the
// markers allow, the one whose printed circles run on from the first task the furthest is
// the page; a page with no printed circle where ours has them is not one of our sheets.
PageReading readWithoutCode(const cv::Mat& evened, const QString& file, int page)
{
    const double radius = L::CircleRadius * CanonicalPxPerMm;
    std::optional<Straight> best;
    int bestTasks = 0;
    double bestQrInk = 0;
    for (const auto& markers : SheetMarkers::markersWithoutCode(evened)) {
        Straight candidate = straightened(evened, straighteningOf(markers));
        // The tasks are printed from the first place on: the rows printed up to the first
        // one missing. A row creased or covered ends them early and the variant typed then
        // does not fit, so the teacher types the answers too.
        int tasks = 0;
        while (tasks < L::TasksPerPage && slotLineShare(candidate.ink, tasks, radius) >= 0.4)
            ++tasks;
        const QRectF qr(L::QrCode.topLeft() * CanonicalPxPerMm,
                        L::QrCode.size() * CanonicalPxPerMm);
        const double qrInk = cv::mean(candidate.ink(
            cv::Rect(int(qr.x()), int(qr.y()), int(qr.width()), int(qr.height()))))[0];
        if (tasks > bestTasks || (tasks == bestTasks && tasks > 0 && qrInk > bestQrInk)) {
            best = std::move(candidate);
            bestTasks = tasks;
            bestQrInk = qrInk;
        }
    }
    if (!best)
        return refused(file, page, NotASheet);
    PageReading reading = refused(file, page, CodeUnreadRefusal);
    reading.codeUnread = true;
    reading.code.tasks = bestTasks;
    readCircles(*best, bestTasks, reading);
    return reading;
}

PageReading readGray(const cv::Mat& original, const QString& file, int page)
{
    if (original.empty() || original.cols < 200 || original.rows < 200)
        return refused(file, page, QStringLiteral("картинка слишком мала для бланка"));
    cv::Mat gray = original;
    const int longSide = std::max(original.cols, original.rows);
    if (longSide > WorkingLongSide) {
        const double f = double(WorkingLongSide) / longSide;
        cv::resize(original, gray, cv::Size(), f, f, cv::INTER_AREA);
    }
    const cv::Mat evened = evenedLight(gray);

    // Only our own codes are taken (findQr passes others over): one that fails its checksum
    // is ours, damaged.
    const auto qr = findQr(gray, evened);
    const auto code =
        qr ? decodeSheetCode(QString::fromLatin1(qr->text.data(), qsizetype(qr->text.size())))
           : std::nullopt;
    if (!code)
        return readWithoutCode(evened, file, page);
    PageReading reading;
    reading.file = file;
    reading.page = page;
    reading.code = *code;

    const auto& c = qr->corners;
    const double qrSide = (distance(c[0], c[1]) + distance(c[1], c[2]) + distance(c[2], c[3]) +
                           distance(c[3], c[0])) /
                          4.0;
    const double pxPerMm = qrSide / L::QrCode.width();
    const auto markers =
        SheetMarkers::findMarkers(c, SheetMarkers::markerCandidates(evened, pxPerMm), pxPerMm);
    if (!markers)
        return refused(file, page,
                       QStringLiteral("не найдены угловые метки: лист неполный, сложен или "
                                      "закрыт"));

    const cv::Mat straighten = straighteningOf(*markers);
    // The QR code must land where it is printed: four solid squares in the right places
    // around someone else's QR code are not our sheet.
    std::vector<cv::Point2f> qrStraight;
    cv::perspectiveTransform(qr->corners, qrStraight, straighten);
    cv::Point2f qrCentre(0, 0);
    for (const auto& p : qrStraight)
        qrCentre += p * 0.25f;
    const QPointF printed = L::QrCode.center() * CanonicalPxPerMm;
    if (distance(qrCentre, cv::Point2f(float(printed.x()), float(printed.y()))) >
        4.0 * CanonicalPxPerMm)
        return refused(file, page,
                       QStringLiteral("угловые метки не на своих местах: лист смят или не бланк"));

    const Straight straight = straightened(evened, straighten);
    // The printed circles must lie where the layout puts them: a page bent or creased so
    // that the corners no longer tell where the circles are is refused, not read amiss.
    if (code->tasks > 0 && printedLineShare(straight.ink, code->tasks) < 0.4)
        return refused(file, page,
                       QStringLiteral("кружки не на своих местах: лист смят, согнут или не бланк"));
    readCircles(straight, code->tasks, reading);
    return reading;
}

// The pages Poppler has rendered and the readers have not taken yet. The renderer waits
// while it is full, so that a pile of a hundred pages never sits in memory at once.
class RenderedPages
{
public:
    explicit RenderedPages(size_t capacity) : capacity_(capacity) {}

    void push(int page, QImage picture)
    {
        std::unique_lock lock(mutex_);
        taken_.wait(lock, [this] { return waiting_.size() < capacity_; });
        waiting_.push_back({page, std::move(picture)});
        rendered_.notify_one();
    }

    // The next page in the order rendered; none once the renderer is done and all are taken.
    std::optional<std::pair<int, QImage>> pop()
    {
        std::unique_lock lock(mutex_);
        rendered_.wait(lock, [this] { return !waiting_.empty() || done_; });
        if (waiting_.empty())
            return std::nullopt;
        auto next = std::move(waiting_.front());
        waiting_.pop_front();
        taken_.notify_one();
        return next;
    }

    void finish()
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
        rendered_.notify_all();
    }

private:
    const size_t capacity_;
    std::mutex mutex_;
    std::condition_variable rendered_;
    std::condition_variable taken_;
    std::deque<std::pair<int, QImage>> waiting_;
    bool done_ = false;
};

const QString UnreadablePdfPage = QStringLiteral("страница PDF не читается");

// The page at the resolution the reader needs; null when Poppler cannot render it. Poppler
// renders in colour only: the readers make it grey, so that this thread, which all the
// pages wait for, does no more than render.
QImage renderedPage(Poppler::Document& document, int index)
{
    std::unique_ptr<Poppler::Page> page = document.page(index);
    if (!page)
        return {};
    // A page far larger than A4 is rendered coarser, so that it fits in memory.
    const QSizeF points = page->pageSizeF();
    double dpi = PdfReadingDpi;
    const double pixels = points.width() * points.height() / (72.0 * 72.0) * dpi * dpi;
    if (pixels > 40e6)
        dpi *= std::sqrt(40e6 / pixels);
    return page->renderToImage(dpi, dpi);
}

std::vector<PageReading> readPdf(const QByteArray& bytes, const QString& file)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document || document->isLocked())
        return {refused(file, 0, QStringLiteral("PDF повреждён или защищён паролем"))};
    const int pages = document->numPages();
    if (pages <= 0)
        return {refused(file, 0, QStringLiteral("в PDF нет ни одной страницы"))};
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    std::vector<PageReading> readings(static_cast<size_t>(pages));
    // A Poppler document serves one thread: this one renders the pages in order while the
    // readers read those rendered, so that page n + 1 is rendered while page n is read.
    const unsigned readerCount = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    RenderedPages rendered(readerCount);
    std::vector<std::thread> readers;
    for (unsigned r = 0; r < std::min(readerCount, unsigned(pages)); ++r) {
        readers.emplace_back([&] {
            while (auto next = rendered.pop()) {
                const auto& [index, picture] = *next;
                PageReading& reading = readings[size_t(index)];
                try {
                    reading = readSheetPicture(picture, file, index + 1);
                } catch (const std::exception&) {
                    // Out of memory on one page: the others are still read.
                    reading = refused(file, index + 1, UnreadablePdfPage);
                }
            }
        });
    }
    for (int p = 0; p < pages; ++p) {
        QImage picture = renderedPage(*document, p);
        if (picture.isNull())
            readings[size_t(p)] = refused(file, p + 1, UnreadablePdfPage);
        else
            rendered.push(p, std::move(picture));
    }
    rendered.finish();
    for (auto& reader : readers)
        reader.join();
    return readings;
}

} // namespace

std::vector<QImage> renderPdfPages(const QByteArray& pdf, double dpi)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document || document->isLocked())
        return {};
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    std::vector<QImage> pages;
    for (int p = 0; p < document->numPages(); ++p) {
        std::unique_ptr<Poppler::Page> page = document->page(p);
        pages.push_back(page ? page->renderToImage(dpi, dpi) : QImage());
    }
    return pages;
}

PageReading readSheetPicture(const QImage& picture, const QString& file, int page)
{
    if (picture.isNull())
        return refused(file, page, QStringLiteral("картинка не читается"));
    try {
        return readGray(grayOf(picture), file, page);
    } catch (const cv::Exception&) {
        return refused(file, page, QStringLiteral("картинка не читается"));
    }
}

std::vector<PageReading> readSheetFile(const QString& path)
{
    // A pipe would keep the reading waiting and a device (a link to /dev/zero) never end.
    QFile input(path);
    switch (tryOpenChecked(input, path, QIODevice::ReadOnly,
                           {.maxSize = MaxFileBytes, .place = FilePlace::Given})
                .outcome) {
    case FileCheck::Opened:
        break;
    case FileCheck::Missing:
        return {refused(path, 0, QStringLiteral("файл не найден"))};
    case FileCheck::NotRegular:
        return {refused(path, 0, QStringLiteral("не файл, а папка, канал или устройство"))};
    case FileCheck::TooLarge:
        return {refused(path, 0, QStringLiteral("файл слишком велик для скана"))};
    default:
        return {refused(path, 0, QStringLiteral("файл не открывается"))};
    }
    const QByteArray bytes = input.read(input.size());
    input.close();
    if (bytes.startsWith("%PDF"))
        return readPdf(bytes, path);

    // The size from the header, before the decoder reserves the memory for it: only the
    // formats whose header is read here go to the decoder at all.
    const std::optional<PictureSize> size = pictureSizeFromHeader(bytes);
    if (!size)
        return {refused(path, 0, QStringLiteral("не картинка и не PDF"))};
    if (size->pixels() > quint64(MaxPicturePixels))
        return {refused(path, 0, QStringLiteral("картинка слишком велика"))};
    try {
        const cv::Mat raw(1, int(bytes.size()), CV_8UC1, const_cast<char*>(bytes.constData()));
        const cv::Mat gray = cv::imdecode(raw, cv::IMREAD_GRAYSCALE);
        if (gray.empty())
            return {refused(path, 0, QStringLiteral("не картинка и не PDF"))};
        return {readGray(gray, path, 0)};
    } catch (const cv::Exception&) {
        return {refused(path, 0, QStringLiteral("не картинка и не PDF"))};
    }
}
