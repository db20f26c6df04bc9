// An import of a question file close to the largest one accepted (64 MB): refused or
// filed, it must take seconds and memory of a few times the file, not gigabytes. Each
// case's peak is measured from its own start.
#include "common/errors.h"
#include "common/file_names.h"
#include "content/topic_exchange.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "resident_memory.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr qint64 FileBytes = 63 * 1024 * 1024;

enum Kind {
    ManyQuestions, // far more questions than a topic holds: refused for their number
    TinyLines,     // one letter a line, no question at all: refused as neither format
    Unusable,      // true/false questions only: every one skipped
    LongQuestions, // fewer questions than the limit, of long texts: filed as a topic
};

QByteArray block(Kind kind, int n)
{
    switch (kind) {
    case ManyQuestions:
        return QStringLiteral("Сколько будет %1 + 1? {=%2 ~0 ~1 ~3}\n\n")
            .arg(n)
            .arg(n + 1)
            .toUtf8();
    case TinyLines:
        return QByteArrayLiteral("a\n");
    case Unusable:
        return QByteArrayLiteral("Да? {T}\n\n");
    case LongQuestions:
        break;
    }
    const QString text = QStringLiteral("Вопрос %1 о длинном опыте с грузом на нити. ").arg(n);
    const QString answer = QStringLiteral("ответ, в котором много слов о грузе и нити ");
    return (text.repeated(4) + QStringLiteral("{=") + answer.repeated(3) + QStringLiteral(" ~") +
            answer.repeated(3) + QStringLiteral("б ~") + answer.repeated(3) +
            QStringLiteral("в ~") + answer.repeated(3) + QStringLiteral("г}\n\n"))
        .toUtf8();
}

class ImportFolder
{
public:
    explicit ImportFolder(Kind kind) : previous_(QDir::currentPath())
    {
        QDir::setCurrent(dir_.path());
        QFile topics(Files::Topics);
        topics.open(QIODevice::WriteOnly);
        QFile file(QStringLiteral("large.gift"));
        file.open(QIODevice::WriteOnly);
        QByteArray chunk;
        for (int n = 1; file.size() + chunk.size() < FileBytes; ++n) {
            chunk += block(kind, n);
            if (chunk.size() > 1024 * 1024) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
    }
    ~ImportFolder() { QDir::setCurrent(previous_); }
    ImportFolder(const ImportFolder&) = delete;
    ImportFolder& operator=(const ImportFolder&) = delete;

private:
    QTemporaryDir dir_;
    QString previous_;
};

void BM_ImportLargeFile(benchmark::State& state)
{
    const auto kind = Kind(state.range(0));
    const ImportFolder folder(kind);
    const double fileMegabytes = double(QFileInfo(QStringLiteral("large.gift")).size()) / 1048576.0;
    const double before = residentMegabytes();
    const bool peakReset = resetPeakResident();
    QString outcome;
    int topic = 0;
    for (auto _ : state) {
        try {
            const ImportReport report =
                importAsNewTopic(readImportFile(QStringLiteral("large.gift")),
                                 QStringLiteral("Тема %1").arg(++topic));
            outcome = QStringLiteral("imported");
            benchmark::DoNotOptimize(report.read.questions.size());
        } catch (const AppError& e) {
            outcome = e.text().left(60).replace(u'\n', u' ');
        }
    }
    if (!peakReset)
        state.SkipWithError("the peak resident set cannot be started over here");
    state.SetLabel(outcome.toStdString());
    state.counters["file_MB"] = fileMegabytes;
    const double peakAbove = peakResidentMegabytesSinceReset() - before;
    state.counters["peak_MB_above_before"] = peakAbove;
    // The goal: the import holds at most four times its file.
    state.counters["peak_per_file_size"] = peakAbove / fileMegabytes;
}
BENCHMARK(BM_ImportLargeFile)
    ->ArgName("kind")
    ->DenseRange(ManyQuestions, LongQuestions)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
