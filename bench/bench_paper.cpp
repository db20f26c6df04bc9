// Paper tests from a large bank: 100 variants of 30 tasks drawn from 10,000 questions and
// laid out in a document, then that document saved as RTF and read back.
#include "common/random.h"
#include "content/bank_files.h"
#include "papertest/paper_tasks.h"
#include "papertest/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include "sample_bank.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int BankSize = 10000;
constexpr int Variants = 100;
constexpr int TasksPerVariant = 30;
// About the editor's page width, so that the layout wraps lines as it would on screen.
constexpr int TextWidth = 950;

struct Bank {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("danye.dat"));
    Bank() { writeQuestions(file, sampleBank(BankSize, true)); }
};

// What one press of "Генератор" and one "OK" do, up to the text laid out in the editor's
// document.
void generate(const QString& bankFile, QTextDocument& document)
{
    RandomSource random;
    random.seedFromCounter();
    const PaperTaskTable table = buildPaperTasks(bankFile, random);
    random.seedFromCounter();
    const QStringList lines = paperTestLines(table, Variants, TasksPerVariant, true, random);
    document.setPlainText(lines.join(u'\n'));
    document.setTextWidth(TextWidth);
    benchmark::DoNotOptimize(document.size());
}

void BM_GenerateIntoDocument(benchmark::State& state)
{
    Bank bank;
    for (auto _ : state) {
        QTextDocument document;
        generate(bank.file, document);
        if (document.blockCount() < Variants * TasksPerVariant * 6)
            state.SkipWithError("too few paragraphs");
    }
}
BENCHMARK(BM_GenerateIntoDocument)->Unit(benchmark::kMillisecond);

void BM_SaveAsRtfAndReadBack(benchmark::State& state)
{
    Bank bank;
    QTextDocument generated;
    generate(bank.file, generated);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray rtf = writeRtf(generated);
        QTextDocument read;
        readRtf(rtf, read);
        read.setTextWidth(TextWidth);
        benchmark::DoNotOptimize(read.size());
        bytes = rtf.size();
        if (read.blockCount() != generated.blockCount())
            state.SkipWithError("the paragraphs read back differ");
    }
    state.counters["rtf_bytes"] = double(bytes);
}
BENCHMARK(BM_SaveAsRtfAndReadBack)->Unit(benchmark::kMillisecond);

void BM_SaveAsRtf(benchmark::State& state)
{
    Bank bank;
    QTextDocument generated;
    generate(bank.file, generated);
    for (auto _ : state)
        benchmark::DoNotOptimize(writeRtf(generated));
}
BENCHMARK(BM_SaveAsRtf)->Unit(benchmark::kMillisecond);

// The reading alone, without the layout the editor then does.
void BM_ReadRtf(benchmark::State& state)
{
    Bank bank;
    QTextDocument generated;
    generate(bank.file, generated);
    const QByteArray rtf = writeRtf(generated);
    for (auto _ : state) {
        QTextDocument read;
        readRtf(rtf, read);
        benchmark::DoNotOptimize(read.blockCount());
    }
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

// A hostile or damaged file: one paragraph of alternating bold and italic runs, as large as
// `bytes`, opened as the editor opens it and laid out at the editor's width; the largest
// is the largest file the editor accepts.
QByteArray alternatingRuns(qsizetype bytes)
{
    QByteArray rtf("{\\rtf1\\ansi ");
    while (rtf.size() < bytes)
        rtf.append("{\\b x}{\\i y}");
    rtf.append("\\par}");
    return rtf;
}

void BM_OpenAlternatingRuns(benchmark::State& state)
{
    const QByteArray rtf = alternatingRuns(state.range(0));
    for (auto _ : state) {
        QTextDocument document;
        loadEditorDocument(rtf, document);
        document.setTextWidth(TextWidth);
        benchmark::DoNotOptimize(document.size());
    }
    state.counters["rtf_bytes"] = double(rtf.size());
}
BENCHMARK(BM_OpenAlternatingRuns)
    ->Arg(600 * 1024)
    ->Arg(8 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond);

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
