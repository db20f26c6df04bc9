// Reading and writing a large question bank.
#include "content/bank_files.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

std::vector<vopros> bank(int size)
{
    std::vector<vopros> questions;
    for (int i = 0; i < size; ++i) {
        vopros q;
        q.question = QStringLiteral("Сколько будет %1 + %1?").arg(i);
        for (int slot = 1; slot <= 4; ++slot)
            q.setAnswer(slot, QStringLiteral("Ответ номер %1").arg(slot * i));
        q.rightAnswerCode = 134;
        q.pictureFile = QStringLiteral("n");
        questions.push_back(q);
    }
    return questions;
}

void BM_ReadBank(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("danye.dat"));
    writeQuestions(file, bank(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(readQuestions(file));
}
BENCHMARK(BM_ReadBank)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriteBank(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("danye.dat"));
    const auto questions = bank(int(state.range(0)));
    for (auto _ : state)
        writeQuestions(file, questions);
}
BENCHMARK(BM_WriteBank)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
