// "Корректировать " on a bank of 100,000 questions (131 MB, 700,000 lines of text): the
// largest bank the program reads must open in the memo in seconds and in memory of the
// order of the file, not several times more. A program of its own, so that its peak memory
// is this work's alone.
#include <QFileInfo>
#include <QPlainTextEdit>

#include "bench_app.h"
#include "resident_memory.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int BankSize = 100000;

void BM_CorrectLargeBank(benchmark::State& state)
{
    BenchApp app(BankSize);
    const double fileMegabytes = double(QFileInfo(QStringLiteral("danye.dat")).size()) / 1048576.0;
    const double before = residentMegabytes();
    auto* memo = app.program.Form1()->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    for (auto _ : state) {
        // The press always meets an empty memo: a save or a start empties it.
        state.PauseTiming();
        memo->clear();
        state.ResumeTiming();
        pressPanel(app.program, 2);
        benchmark::DoNotOptimize(memo->document()->blockCount());
    }
    if (memo->document()->blockCount() != 7 * BankSize + 1)
        state.SkipWithError("the memo does not hold the bank");
    state.counters["file_MB"] = fileMegabytes;
    // The whole program's peak, windows and all, against the file it shows.
    state.counters["peak_MB"] = peakResidentMegabytes();
    state.counters["peak_MB_above_before"] = peakResidentMegabytes() - before;
    state.counters["peak_per_file_size"] = peakResidentMegabytes() / fileMegabytes;
}
BENCHMARK(BM_CorrectLargeBank)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
