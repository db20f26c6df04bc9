// Reading and writing a large question bank.
#include "content/bank_files.h"

#include <QDir>
#include <QTemporaryDir>

#include "sample_bank.h"

#include <benchmark/benchmark.h>

namespace
{

// The bank of state.range(0) questions is written once, outside the loop, so only readQuestions is
// timed; DoNotOptimize keeps its result from being dropped.
void BM_ReadBank(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("danye.dat"));
    writeQuestions(file, sampleBank(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(readQuestions(file));
}
BENCHMARK(BM_ReadBank)->Arg(10000)->Unit(benchmark::kMillisecond);

// The questions are built once; each iteration rewrites the same file, so the timing holds
// writeQuestions alone.
void BM_WriteBank(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("danye.dat"));
    const auto questions = sampleBank(int(state.range(0)));
    for (auto _ : state)
        writeQuestions(file, questions);
}
BENCHMARK(BM_WriteBank)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
