// Reading a class's pile of scanned answer sheets: 100 sheets of 30 tasks at 200 dpi, as
// picture files in a folder, read with every core. The argument is the share in percent of
// sheets whose QR code is torn off: those are found by their corners and circles alone.
#include "resident_memory.h"
#include "scan_maker.h"

#include "sheets/sheet_layout.h"
#include "sheets/sheet_reader.h"
#include "sheets/sheets_commands.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>

namespace
{

constexpr int Sheets = 100;
constexpr int Tasks = 30;
constexpr double Dpi = 200.0;

void readFile(const QString* path, std::vector<PageReading>* pages)
{
    for (auto& page : readSheetFile(*path))
        pages->push_back(std::move(page));
}

void BM_ReadHundredSheets(benchmark::State& state)
{
    QTemporaryDir folder;
    // Ten variants drawn once; every pupil fills a copy. The peak memory then stays the
    // reading's own, not the making of the pile's.
    const PaperTest test = scans::samplePaperTest(10, Tasks, 21);
    const std::vector<QImage> variants = scans::renderSheets(test, Dpi);
    std::mt19937 random(4);
    for (int i = 0; i < Sheets; ++i) {
        QImage page = variants[size_t(i) % variants.size()];
        scans::fillAtRandom(page, Dpi, Tasks,
                            {scans::Stroke::Full, scans::Stroke::Partial, scans::Stroke::Tick},
                            random);
        if (i < state.range(0)) {
            const double mm = Dpi / 25.4;
            QPainter(&page).fillRect(
                QRectF(SheetLayout::QrCode.topLeft() * mm, SheetLayout::QrCode.size() * mm * 0.6),
                Qt::white);
        }
        cv::Mat scan = scans::rotated(scans::toMat(page), double(i % 7) - 3.0);
        cv::imwrite(folder.filePath(QStringLiteral("scan%1.png").arg(i, 3, 10, QLatin1Char('0')))
                        .toStdString(),
                    scan);
    }
    qint64 read = 0;
    for (auto _ : state) {
        const std::vector<PageReading> readings = readSheetPaths({folder.path()}, readFile);
        read = std::count_if(readings.begin(), readings.end(),
                             [](const PageReading& r) { return r.read() || r.codeUnread; });
        benchmark::DoNotOptimize(readings.data());
    }
    state.counters["sheets_read"] = double(read);
    state.counters["peak_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_ReadHundredSheets)->Arg(0)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);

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
