// Reading a class's pile of scanned answer sheets: 100 sheets of 30 tasks scanned at
// 200 dpi, read with every core, as picture files in a folder and as the one PDF a copier
// makes of the same scans. pdftoppm rendering that PDF, grey at the resolution the reader
// renders at, is the floor the PDF route is measured against, beside the picture route.
// The argument of the picture pile is the share in percent of sheets whose QR code is torn
// off: those are found by their corners and circles alone.
#include "resident_memory.h"
#include "scan_maker.h"

#include "sheets/sheet_layout.h"
#include "sheets/sheet_reader.h"
#include "sheets/sheets_commands.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>

#include <map>
#include <memory>

namespace
{

constexpr int Sheets = 100;
constexpr int Tasks = 30;
constexpr double Dpi = 200.0;

struct Pile {
    QTemporaryDir folder;
    QString pictures; // the scans as PNG files
    QString pdf;      // the same scans as one PDF
};

// The pile with `torn` sheets in a hundred whose QR code is torn off, made once for all the
// benchmarks that read it.
const Pile& pile(int torn)
{
    static std::map<int, std::unique_ptr<Pile>> piles;
    auto& made = piles[torn];
    if (made)
        return *made;
    made = std::make_unique<Pile>();
    made->pictures = made->folder.filePath(QStringLiteral("scans"));
    QDir().mkpath(made->pictures);
    // Ten variants drawn once; every pupil fills a copy. The peak memory then stays the
    // reading's own, not the making of the pile's.
    const PaperTest test = scans::samplePaperTest(10, Tasks, 21);
    const std::vector<QImage> variants = scans::renderSheets(test, Dpi);
    std::mt19937 random(4);
    std::vector<cv::Mat> pages;
    for (int i = 0; i < Sheets; ++i) {
        QImage page = variants[size_t(i) % variants.size()];
        scans::fillAtRandom(page, Dpi, Tasks,
                            {scans::Stroke::Full, scans::Stroke::Partial, scans::Stroke::Tick},
                            random);
        if (i < torn) {
            const double mm = Dpi / 25.4;
            QPainter(&page).fillRect(
                QRectF(SheetLayout::QrCode.topLeft() * mm, SheetLayout::QrCode.size() * mm * 0.6),
                Qt::white);
        }
        pages.push_back(scans::rotated(scans::toMat(page), double(i % 7) - 3.0));
        cv::imwrite(QDir(made->pictures)
                        .filePath(QStringLiteral("scan%1.png").arg(i, 3, 10, QLatin1Char('0')))
                        .toStdString(),
                    pages.back());
    }
    made->pdf = made->folder.filePath(QStringLiteral("scans.pdf"));
    QFile pdf(made->pdf);
    if (!pdf.open(QIODevice::WriteOnly) || pdf.write(scans::pdfOfScans(pages, Dpi)) < 0)
        qFatal("the pile's PDF could not be written");
    return *made;
}

void readFile(const QString* path, std::vector<PageReading>* pages)
{
    for (auto& page : readSheetFile(*path))
        pages->push_back(std::move(page));
}

void readPile(benchmark::State& state, const QString& path)
{
    resetPeakResident();
    qint64 read = 0;
    for (auto _ : state) {
        const std::vector<PageReading> readings = readSheetPaths({path}, readFile);
        read = std::count_if(readings.begin(), readings.end(),
                             [](const PageReading& r) { return r.read() || r.codeUnread; });
        benchmark::DoNotOptimize(readings.data());
    }
    state.counters["sheets_read"] = double(read);
    state.counters["peak_MB"] = peakResidentMegabytesSinceReset();
}

void BM_ReadHundredSheets(benchmark::State& state)
{
    readPile(state, pile(int(state.range(0))).pictures);
}
BENCHMARK(BM_ReadHundredSheets)->Arg(0)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ReadHundredSheetsPdf(benchmark::State& state)
{
    readPile(state, pile(0).pdf);
}
BENCHMARK(BM_ReadHundredSheetsPdf)->Unit(benchmark::kSecond)->Iterations(1);

// The floor of the PDF route's rendering: Poppler's own tool, grey, at the reader's
// resolution, its pictures thrown away.
void BM_PdftoppmHundredPages(benchmark::State& state)
{
    const QString pdf = pile(0).pdf;
    for (auto _ : state) {
        QProcess render;
        render.setStandardOutputFile(QProcess::nullDevice());
        render.start(
            QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(PdfReadingDpi), QStringLiteral("-gray"), pdf});
        if (!render.waitForFinished(-1) || render.exitStatus() != QProcess::NormalExit ||
            render.exitCode() != 0) {
            state.SkipWithError("pdftoppm did not run (poppler-utils)");
            return;
        }
    }
}
BENCHMARK(BM_PdftoppmHundredPages)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
