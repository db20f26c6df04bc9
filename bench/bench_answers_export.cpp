// `--export-answers` on years of answers: 100,000 runs of 30 questions (3,000,000 rows of
// CSV), and twice that, to show that the memory the export takes does not grow with the log.
#include "common/file_names.h"
#include "results/analysis_csv.h"
#include "results/answers_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "resident_memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

namespace
{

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

// A data folder whose answers log holds `runs` runs, written in large blocks as the appends
// would have left them.
struct LogFolder {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();

    explicit LogFolder(int runs)
    {
        QDir::setCurrent(dir.path());
        std::vector<vopros> bank;
        for (int q = 0; q < BankSize; ++q)
            bank.push_back(bankQuestion(q));
        std::mt19937 random(20261216);
        QFile log(Files::AnswersLog);
        log.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray block;
        for (const vopros& q : bank)
            block += encodeQuestionRecord(q);
        for (int r = 0; r < runs; ++r) {
            RunRecord run;
            run.finishedAt = QDateTime(QDate(2026, 9, 1).addDays(r % 100), QTime(10, 0));
            run.pupil = QStringLiteral("Ученик номер %1").arg(r % 3000);
            run.topic = QStringLiteral("Тема %1").arg(r % 3);
            run.mark = QString::number(2 + r % 4);
            for (int i = 0; i < QuestionsPerRun; ++i) {
                AnsweredQuestion a;
                a.question = bank[size_t((r * 7 + i * 31) % BankSize)];
                a.right = random() % 3 != 0;
                a.chosen = a.right ? answerSetOfCode(a.question.rightAnswerCode)
                                   : AnswerSet(1u << (random() % 4));
                a.seconds = int(random() % 120);
                run.answers.push_back(a);
            }
            block += encodeRunRecord(run);
            if (block.size() >= (1 << 20)) {
                log.write(block);
                block.clear();
            }
        }
        log.write(block);
    }
    ~LogFolder() { QDir::setCurrent(previous); }
};

// The export's peak resident memory, counted from the start of the export alone (where the
// kernel cannot start the count over, from the start of the process), beside the sizes of
// the log and of the CSV.
void BM_ExportAnswersCsv(benchmark::State& state)
{
    const int runs = int(state.range(0));
    const auto folder = std::make_unique<LogFolder>(runs);
    const QString csv = QStringLiteral("answers.csv");
    double peak = 0;
    for (auto _ : state) {
        resetPeakResident();
        const LogExport written = exportAnswersCsv(csv);
        peak = std::max(peak, peakResidentMegabytesSinceReset());
        if (written.rows != qint64(runs) * QuestionsPerRun || written.damagedRecords != 0)
            state.SkipWithError("the export did not write every answer");
    }
    state.counters["peak_MB"] = peak;
    state.counters["log_MB"] = double(QFileInfo(Files::AnswersLog).size()) / 1048576.0;
    state.counters["csv_MB"] = double(QFileInfo(csv).size()) / 1048576.0;
    QFile::remove(csv);
}
BENCHMARK(BM_ExportAnswersCsv)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
