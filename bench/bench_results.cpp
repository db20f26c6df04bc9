// The results on years of data: the statistics of 1,000,000 entries (284 MB, 5,000
// distinct questions) against merely reading the file, and a journal of 100,000 entries
// opening in its window.
#include "common/file_names.h"
#include "common/modal.h"
#include "common/panel_button.h"
#include "common/record_file.h"
#include "results/journal.h"
#include "results/journal_window.h"
#include "results/result_records.h"
#include "results/statistics.h"
#include "results/statistics_window.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "resident_memory.h"

#include <benchmark/benchmark.h>

namespace
{

// One million statistics entries over 5,000 question texts gives each question exactly 200
// entries, because the index formula below visits every question once in each run of 5,000.
constexpr int StatisticsEntries = 1000000;
constexpr int DistinctQuestions = 5000;
constexpr int JournalEntries = 100000;

// Question texts of the lengths a teacher writes, some up to the field's 255 characters.
QString questionText(int number)
{
    // The target length is 40 + (number × 37) mod 215, which lies between 40 and 254. For example,
    // number 0 aims at 40 characters and number 5 aims at 225.
    QString text = QStringLiteral("Вопрос %1. Какое из утверждений о явлении верно").arg(number);
    // Whole 12-character pieces are appended until the target is reached, so the text can
    // overshoot it by up to 11 characters.
    while (text.size() < 40 + (number * 37) % 215)
        text += QStringLiteral(" и подробнее");
    // The overshoot can pass 255, so the text is cut to the field's limit.
    return text.left(255);
}

// A data folder with the big files, written in steps so that making them costs no memory;
// made once for all benchmarks.
struct DataFolder {
    // `previous` is initialised after `dir` but before the constructor body changes directory, so
    // it holds the directory the process started in.
    QTemporaryDir dir;
    QString previous = QDir::currentPath();

    DataFolder()
    {
        QDir::setCurrent(dir.path());
        // Only the 5,000 distinct records are encoded. The million entries then copy them, which
        // keeps encoding cheap and memory small.
        std::vector<QByteArray> records;
        for (int q = 0; q < DistinctQuestions; ++q) {
            statistika s;
            s.questionText = questionText(q);
            s.date = QStringLiteral("16.12.2026");
            s.outcome = QStringLiteral("y");
            records.push_back(s.encode());
        }
        QFile stats(Files::Statistics);
        stats.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray block;
        for (int i = 0; i < StatisticsEntries; ++i) {
            // The multiplication is done in 64 bits because 999,999 × 7919 is about 7.9 billion
            // and would overflow an int. Since 7919 shares no factor with 5,000, each block of
            // 5,000 consecutive entries hits every question once. For example, entry 1 uses
            // question 2,919.
            QByteArray record = records[size_t((qint64(i) * 7919) % DistinctQuestions)];
            // Every third entry gets 'n' in the byte one past statistika::OutcomeOffset, and the
            // others get 'y'.
            record[statistika::OutcomeOffset + 1] = (i % 3 == 0) ? 'n' : 'y';
            block.append(record);
            // The block is written out at 1 MiB, so the buffer never holds more than about a
            // megabyte of the 284 MB file.
            if (block.size() >= (1 << 20)) {
                stats.write(block);
                block.clear();
            }
        }
        // This writes the last partial block, which the loop leaves unflushed.
        stats.write(block);

        QFile journal(Files::Journal);
        journal.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int i = 0; i < JournalEntries; ++i) {
            ocenka e;
            e.date = QStringLiteral("16.12.2026");
            e.pupilName = QStringLiteral("Ученик номер %1").arg(i);
            // Marks cycle through 2, 3, 4, 5.
            e.mark = QString::number(2 + i % 4);
            journal.write(e.encode());
        }
    }
    // The directory is restored in the destructor body, which runs before `dir` is destroyed and
    // its folder removed.
    ~DataFolder() { QDir::setCurrent(previous); }
};

DataFolder& folder()
{
    // The folder is built on the first call and shared by every later benchmark. Callers use
    // folder() mainly to make it the current directory.
    static DataFolder instance;
    return instance;
}

void BM_ReadStatisticsFileOnly(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        // This pass does no parsing. It adds the first byte of every record so the compiler cannot
        // drop the reading.
        RecordFile file(Files::Statistics, statistika::Size);
        file.open();
        qint64 active = 0;
        QByteArray block;
        while (file.readRecords(block, 4096) > 0)
            for (qsizetype at = 0; at < block.size(); at += statistika::Size)
                active += block[at];
        benchmark::DoNotOptimize(active);
    }
}
BENCHMARK(BM_ReadStatisticsFileOnly)->Unit(benchmark::kMillisecond);

void BM_ComputeStatistics(benchmark::State& state)
{
    folder();
    // The counter reports how much the peak rose above the level before the loop.
    const double before = peakResidentMegabytes();
    for (auto _ : state) {
        const StatisticsReport report = computeStatistics(Files::Statistics);
        if (report.results.size() != size_t(DistinctQuestions))
            state.SkipWithError("wrong number of questions");
        benchmark::DoNotOptimize(report.results.data());
    }
    state.counters["peak_MB_above_before"] = peakResidentMegabytes() - before;
}
BENCHMARK(BM_ComputeStatistics)->Unit(benchmark::kMillisecond);

// "Статистика" pressed in the window: the computation, the list of 5,000 questions and the
// journal summary of 100,000 marks.
void BM_StatisticsWindowComputation(benchmark::State& state)
{
    folder();
    const double before = peakResidentMegabytes();
    TForm5 window;
    auto* panel = window.findChild<PanelButton*>(QStringLiteral("Panel1"));
    for (auto _ : state) {
        // Emitting the panel's clicked signal runs the same path as pressing "Статистика".
        Q_EMIT panel->clicked();
        if (window.questionResults().size() != size_t(DistinctQuestions))
            state.SkipWithError("the computation failed");
    }
    state.counters["peak_MB_above_before"] = peakResidentMegabytes() - before;
}
BENCHMARK(BM_StatisticsWindowComputation)->Unit(benchmark::kMillisecond);

void BM_JournalLines(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        const QStringList lines = journalLines(Files::Journal);
        if (lines.size() != JournalEntries)
            state.SkipWithError("wrong number of lines");
    }
}
BENCHMARK(BM_JournalLines)->Unit(benchmark::kMillisecond);

void BM_OpenJournalWindow(benchmark::State& state)
{
    folder();
    // Modal dialogs return their current result without being shown, so opening the journal never
    // blocks. The empty runner at the end restores the default.
    setModalRunner([](QDialog& dialog) { return dialog.result(); });
    TOKRightDlg3_1 window;
    auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    for (auto _ : state) {
        window.openJournal();
        if (memo->blockCount() != JournalEntries)
            state.SkipWithError("the journal did not open");
    }
    setModalRunner({});
}
BENCHMARK(BM_OpenJournalWindow)->Unit(benchmark::kMillisecond);

} // namespace
