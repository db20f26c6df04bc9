// A class's mark sheet among a school's years of runs: 1,000,000 finished runs in the answers
// log, of 30 classes with lists and of 30,000 pupils of years past; the class has 30 pupils
// and 50 works, each written with another class and a few pupils of no list. The sheet reads
// the index of runs and a record of the log for each topic and each stranger, so the log
// here holds one answer a run: the answers do not enter the sheet's time.
#include "common/file_names.h"
#include "pupils/class_lists.h"
#include "results/answers_log.h"
#include "results/mark_sheet.h"
#include "results/run_index.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace
{

constexpr int Runs = 1000000;
constexpr int Classes = 30;
constexpr int ClassSize = 30;
constexpr int Works = 50;
constexpr int FormerPupils = 30000;
constexpr int Topics = 200;
const QString TheClass = QStringLiteral("Класс 1");

QString listedPupil(int schoolClass, int place)
{
    return QStringLiteral("Фамилия%1 Имя%2").arg(schoolClass * ClassSize + place).arg(place);
}

struct PlannedRun {
    qint64 ms;
    QString pupil;
    int topic;
    int mark;
};

struct SchoolFolder {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    ClassLists lists;

    SchoolFolder()
    {
        QDir::setCurrent(dir.path());
        for (int c = 0; c < Classes; ++c) {
            const QString name = QStringLiteral("Класс %1").arg(c + 1);
            lists.addClass(name);
            for (int p = 0; p < ClassSize; ++p)
                lists.addPupil(name, listedPupil(c, p));
        }

        std::mt19937 random(20261216);
        std::vector<PlannedRun> planned;
        planned.reserve(Runs);
        const QDateTime start(QDate(2022, 9, 1), QTime(8, 0));
        // The class's works: every pupil but one, the second class, two of no list.
        for (int w = 0; w < Works; ++w) {
            const qint64 at = start.addDays(1400 + 2 * w).toMSecsSinceEpoch();
            for (int p = 0; p < ClassSize; ++p) {
                if (p == w % ClassSize)
                    continue;
                planned.push_back({at + p * 60000, listedPupil(0, p), w % Topics, 2 + p % 4});
                planned.push_back({at + p * 60000 + 1, listedPupil(1, p), w % Topics, 5});
            }
            for (int s = 0; s < 2; ++s)
                planned.push_back(
                    {at + s, QStringLiteral("Гость%1 Гость").arg(w * 2 + s), w % Topics, 3});
        }
        // Everybody else, any day of four years, in topics the class's works are not.
        std::uniform_int_distribution<qint64> moment(0, qint64(1500) * 24 * 3600 * 1000);
        while (planned.size() < size_t(Runs)) {
            const int who = int(random() % (Classes * ClassSize + FormerPupils));
            const QString pupil =
                who < Classes * ClassSize
                    ? listedPupil(who / ClassSize + (who < ClassSize ? 2 : 0), who % ClassSize)
                    : QStringLiteral("Выпускник%1 Имя").arg(who);
            planned.push_back({start.toMSecsSinceEpoch() + moment(random), pupil,
                               Works + int(random() % (Topics - Works)), 2 + int(random() % 4)});
        }
        std::sort(planned.begin(), planned.end(),
                  [](const PlannedRun& a, const PlannedRun& b) { return a.ms < b.ms; });

        vopros q;
        q.question = QStringLiteral("Вопрос");
        for (int j = 1; j <= 4; ++j)
            q.setAnswer(j, QString::number(j));
        q.rightAnswerCode = 1;
        q.pictureFile = QStringLiteral("n");
        QFile log(Files::AnswersLog);
        log.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray block = encodeQuestionRecord(q);
        for (const PlannedRun& p : planned) {
            RunRecord run;
            run.finishedAt = QDateTime::fromMSecsSinceEpoch(p.ms);
            run.pupil = p.pupil;
            run.topic = QStringLiteral("Тема %1. Контрольная работа").arg(p.topic);
            run.mark = QString::number(p.mark);
            run.answers = {AnsweredQuestion{q, 1, true, 20}};
            block += encodeRunRecord(run);
            if (block.size() >= (1 << 20)) {
                log.write(block);
                block.clear();
            }
        }
        log.write(block);
        log.close();
        refreshRunIndex();
    }
    ~SchoolFolder() { QDir::setCurrent(previous); }
};

SchoolFolder& folder()
{
    static SchoolFolder f;
    return f;
}

// The floor: the index read once from the disk cache, nothing decoded.
void BM_ReadRunIndexFileOnly(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        QFile index(Files::RunIndex);
        index.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(index.readAll().size());
    }
}
BENCHMARK(BM_ReadRunIndexFileOnly)->Unit(benchmark::kMillisecond);

// "Ведомость" of the class: the index checked against the log, its runs found, the works
// built, the topics' and strangers' names read from the log, the cells chosen.
void BM_BuildMarkSheet(benchmark::State& state)
{
    const SchoolFolder& f = folder();
    for (auto _ : state) {
        const MarkSheet sheet = buildMarkSheet(f.lists, {TheClass, {}, {}, MarkChoice::Best});
        if (sheet.pupils.size() != ClassSize || sheet.works.size() != size_t(Works) ||
            sheet.strangers.size() != size_t(2 * Works))
            state.SkipWithError("the sheet is not the class's");
        benchmark::DoNotOptimize(sheet.cells.data());
    }
}
BENCHMARK(BM_BuildMarkSheet)->Unit(benchmark::kMillisecond);

// What the first sheet after an upgrade, or after the index was lost, waits for: the index
// built from the whole log.
void BM_BuildRunIndexFromTheLog(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        QFile::remove(Files::RunIndex);
        refreshRunIndex();
    }
}
BENCHMARK(BM_BuildRunIndexFromTheLog)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
