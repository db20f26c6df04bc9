// The item analysis on years of answers: 100,000 runs of 30 questions drawn from a bank of
// 1,000 (3,000,000 answers), against merely reading the log (the plain read: the whole file
// into memory with QFile::readAll, nothing decoded); and what the log's append adds to a
// test run's finish on such a log.
#include "common/file_names.h"
#include "results/answers_log.h"
#include "results/item_analysis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "resident_memory.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{

constexpr int Runs = 100000;
constexpr int QuestionsPerRun = 30;
constexpr int BankSize = 1000;

vopros bankQuestion(int number)
{
    vopros q;
    q.question =
        QStringLiteral("Вопрос %1. Какое из утверждений о явлении верно и почему").arg(number);
    for (int j = 1; j <= 4; ++j)
        q.setAnswer(j,
                    QStringLiteral("Ответ %1 на вопрос %2, довольно длинный").arg(j).arg(number));
    q.rightAnswerCode = 1 + number % 4;
    q.pictureFile = QStringLiteral("n");
    return q;
}

RunRecord drawnRun(std::mt19937& random, const std::vector<vopros>& bank, int number)
{
    RunRecord run;
    run.finishedAt = QDateTime(QDate(2026, 9, 1).addDays(number % 100), QTime(10, 0));
    // Every run a pupil of its own: the analysis counts one run per pupil, and so it keeps all
    // of them, and the pupils' matching meets the most names it can.
    run.pupil = QStringLiteral("Ученик номер %1").arg(number);
    run.topic = QStringLiteral("Тема %1").arg(number % 3);
    run.mark = QString::number(2 + number % 4);
    const double ability = std::uniform_real_distribution<double>(0.2, 0.95)(random);
    std::vector<int> drawn;
    while (drawn.size() < size_t(QuestionsPerRun)) {
        const int q = int(random() % BankSize);
        if (std::find(drawn.begin(), drawn.end(), q) == drawn.end())
            drawn.push_back(q);
    }
    for (const int q : drawn) {
        AnsweredQuestion a;
        a.question = bank[size_t(q)];
        a.right = std::uniform_real_distribution<double>(0, 1)(random) < ability;
        a.chosen =
            a.right ? answerSetOfCode(a.question.rightAnswerCode) : AnswerSet(1u << (random() % 4));
        a.seconds = int(random() % 120);
        run.answers.push_back(a);
    }
    return run;
}

// The log written in large blocks (the runs' records as the append writes them), once for
// all benchmarks.
struct LogFolder {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    std::vector<vopros> bank;
    std::mt19937 random{20261216};

    LogFolder()
    {
        QDir::setCurrent(dir.path());
        for (int q = 0; q < BankSize; ++q)
            bank.push_back(bankQuestion(q));
        QFile log(Files::AnswersLog);
        log.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray block;
        for (const vopros& q : bank)
            block += encodeQuestionRecord(q);
        for (int r = 0; r < Runs; ++r) {
            block += encodeRunRecord(drawnRun(random, bank, r));
            if (block.size() >= (1 << 20)) {
                log.write(block);
                block.clear();
            }
        }
        log.write(block);
    }
    ~LogFolder() { QDir::setCurrent(previous); }
};

LogFolder& folder()
{
    static LogFolder f;
    return f;
}

// The plain read the analysis is measured against.
void BM_ReadAnswersLogFileOnly(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        QFile log(Files::AnswersLog);
        log.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(log.readAll().size());
    }
    state.SetLabel("plain read: the whole log into memory with QFile::readAll, nothing decoded");
}
BENCHMARK(BM_ReadAnswersLogFileOnly)->Unit(benchmark::kMillisecond);

// The log read and decoded, without the analysis: where the analysis's time goes.
void BM_ReadAnswersLogDecoded(benchmark::State& state)
{
    folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(readAnswersLog().answers.size());
}
BENCHMARK(BM_ReadAnswersLogDecoded)->Unit(benchmark::kMillisecond);

// What the window and --export-analysis do: the log read and decoded, one run per pupil
// chosen, and every figure and piece of advice computed.
void BM_AnalyseAnswersLog(benchmark::State& state)
{
    folder();
    // The peak counts the log's bytes read whole and the analysis's copies, gone by now.
    const double before = residentMegabytes();
    for (auto _ : state) {
        const AnswersLog log = readAnswersLog();
        const QuestionAnalysis analysis = analyseLog(log);
        benchmark::DoNotOptimize(analysis.rows.size());
        if (log.answers.size() != size_t(Runs) * QuestionsPerRun)
            state.SkipWithError("the log did not read whole");
        if (analysis.selection.runs != Runs)
            state.SkipWithError("the analysis did not count every run");
    }
    state.counters["resident_MB_added"] = peakResidentMegabytes() - before;
}
BENCHMARK(BM_AnalyseAnswersLog)->Unit(benchmark::kMillisecond)->Iterations(3);

// One finished run appended to the log of 100,000 runs: the text of any new question and
// the run's record, under the lock.
void BM_AppendRunToAnswersLog(benchmark::State& state)
{
    LogFolder& f = folder();
    int number = 0;
    for (auto _ : state)
        appendAnswersLog(drawnRun(f.random, f.bank, number++));
}
BENCHMARK(BM_AppendRunToAnswersLog)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
