// The marked sheets of a class handed back: 30 pupils' sheets of 30 tasks, straightened as
// the reader keeps them, marked and written as one PDF with the teacher's summary (31
// pages). The floor is the plain answer sheets of 30 variants written as a PDF, the
// drawing the program does anyway before a paper test.
#include "scan_maker.h"

#include "sheets/marked_sheets.h"
#include "sheets/sheet_layout.h"
#include "sheets/sheet_pdf.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

constexpr int Pupils = 30;
constexpr int Tasks = 30;

struct Class {
    PaperTest test = scans::samplePaperTest(Pupils, Tasks, 5);
    std::vector<MarkedSheet> sheets;
};

const Class& sampleClass()
{
    static const Class made = [] {
        Class c;
        // The straightened page of the review: 4 pixels a millimetre.
        const double dpi = SheetLayout::ReviewPxPerMm * 25.4;
        const std::vector<QImage> pages = scans::renderSheets(c.test, dpi);
        std::mt19937 random(9);
        std::vector<PageReading> readings;
        for (int i = 0; i < Pupils; ++i) {
            QImage page = pages[size_t(i)];
            PageReading reading;
            reading.code = {c.test.id, i + 1, 1, Tasks};
            reading.rows = scans::fillAtRandom(page, dpi, Tasks, {scans::Stroke::Full}, random);
            reading.straightened = page.convertToFormat(QImage::Format_Grayscale8);
            reading.scan = QByteArray::number(i);
            readings.push_back(reading);
        }
        int n = 0;
        for (const MarkedPage& page : markPages(readings, {c.test}, nastroika{}))
            c.sheets.push_back({QStringLiteral("Ученик %1").arg(++n), page});
        return c;
    }();
    return made;
}

void BM_WriteMarkedSheets(benchmark::State& state)
{
    const Class& c = sampleClass();
    QTemporaryDir folder;
    for (auto _ : state)
        writeMarkedSheetsPdf(folder.filePath(QStringLiteral("marked.pdf")), c.sheets, {c.test});
}
BENCHMARK(BM_WriteMarkedSheets)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteAnswerSheetsFloor(benchmark::State& state)
{
    const Class& c = sampleClass();
    QTemporaryDir folder;
    for (auto _ : state)
        writeAnswerSheetsPdf(folder.filePath(QStringLiteral("sheets.pdf")), c.test);
}
BENCHMARK(BM_WriteAnswerSheetsFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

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
