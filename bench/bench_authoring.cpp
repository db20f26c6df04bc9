// "Корректировать " and "Сохранить" of the main window on a bank of 10,000 questions
// (70,000 lines of text): both must stay well under a second.
#include <QApplication>
#include <QPlainTextEdit>

#include "bench_app.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int BankSize = 10000;

// The one app both benchmarks share; main builds it after the QApplication, because its
// constructor creates the windows, and deletes it before the QApplication goes away.
BenchApp* app = nullptr;

void BM_CorrectFillsMemo(benchmark::State& state)
{
    for (auto _ : state) {
        pressPanel(app->program, 2);
        benchmark::DoNotOptimize(app->program.Form1()
                                     ->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
                                     ->document()
                                     ->blockCount());
    }
    // A bank keeps seven lines per question, and the memo's document counts one block more: 10,000
    // questions give 7 × 10,000 + 1 = 70,001 blocks.
    if (app->program.Form1()
            ->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
            ->document()
            ->blockCount() != 7 * BankSize + 1)
        state.SkipWithError("the memo does not hold the bank");
    pressPanel(app->program, 3);
}
BENCHMARK(BM_CorrectFillsMemo)->Unit(benchmark::kMillisecond);

void BM_SaveParsesAndWrites(benchmark::State& state)
{
    for (auto _ : state) {
        // Only panel 3's press is timed; panel 2's press refills the memo untimed, so every timed
        // press starts from a memo freshly filled from the file.
        state.PauseTiming();
        pressPanel(app->program, 2);
        state.ResumeTiming();
        pressPanel(app->program, 3);
    }
    // After all the saves, the file must still hold all 10,000 questions.
    if (countBankQuestions(QStringLiteral("danye.dat")) != BankSize)
        state.SkipWithError("the save lost questions");
}
BENCHMARK(BM_SaveParsesAndWrites)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before the QApplication is built, so the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    app = new BenchApp(BankSize);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete app;
    return 0;
}
