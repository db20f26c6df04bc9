// Starting a test run on a bank of 100,000 questions (131 MB): "Начать тестировать" from
// the files to question 1 on screen. A run reads only the questions it draws, so neither the
// time nor the memory may follow the size of the bank.
#include "app/program.h"
#include "common/modal.h"
#include "content/bank_files.h"
#include "password/password_store.h"
#include "settings/settings_records.h"
#include "testing/run.h"
#include "testing/run_window.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include "resident_memory.h"
#include "sample_bank.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int BankSize = 100000;

// A data folder holding the bank, made the current directory.
struct DataFolder {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();

    DataFolder()
    {
        QDir::setCurrent(dir.path());
        writeSampleBank(QStringLiteral("danye.dat"), BankSize);
        // This records 700,000, which is seven for each question in the bank.
        writeBankLineCount(BankSize * 7);
        nastroika s;
        // A test has 30 questions, and the four mark ranges cover 0 to 30 with no gaps.
        s.questionCount = QStringLiteral("30");
        s.range5 = QStringLiteral("27-30");
        s.range4 = QStringLiteral("20-26");
        s.range3 = QStringLiteral("15-19");
        s.range2 = QStringLiteral("0-14");
        writeSettingsRecord(s);
        writeTimeLimitRecord({});
        // Opening each file for writing creates it empty.
        for (const char* name : {"fat.dat", "temy.dat", "ocenka2.dat", "statistika2.dat"}) {
            QFile f(QString::fromLatin1(name));
            f.open(QIODevice::WriteOnly);
        }
        storePassword(QString());
        // A 4×4 white picture is enough for each of the two bitmaps the program loads.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (const char* name : {"clock.bmp", "sholl.bmp"})
            picture.save(QString::fromLatin1(name), "BMP");
    }
    ~DataFolder() { QDir::setCurrent(previous); }
};

void BM_ReadDrawShuffle(benchmark::State& state)
{
    // The folder is local, so the 100,000-question bank is written again for each benchmark that
    // uses it.
    DataFolder folder;
    TestRun run;
    RunSettings settings;
    settings.questionsPerTest = 30;
    for (auto _ : state) {
        // Each iteration rereads the bank's index and reseeds the random source. The loader then
        // reads only the positions the run draws from danye.dat.
        const TestBank testBank = readTestBank();
        programRandom().seedFromCounter();
        run.start(settings, testBank, {}, programRandom(),
                  [](const std::vector<qint32>& positions) {
                      return readQuestionsAt(QStringLiteral("danye.dat"), positions);
                  });
        benchmark::DoNotOptimize(run.questionCount());
    }
}
BENCHMARK(BM_ReadDrawShuffle)->Unit(benchmark::kMillisecond);

void BM_StartTestRunInTheWindow(benchmark::State& state)
{
    DataFolder folder;
    // The pupil's name is confirmed at once.
    setModalRunner([](QDialog& dialog) {
        if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("OKBtn")))
            ok->click();
        return dialog.result();
    });
    Program program;
    program.start();
    // `before` is taken after start-up, so the counter shows only what repeated test starts add.
    const double before = residentMegabytes();
    for (auto _ : state) {
        auto* start = program.Form2()->findChild<QPushButton*>(QStringLiteral("Button4"));
        // A started run leaves Button4 disabled, and the check below relies on that. The button
        // must therefore be re-enabled before each click.
        start->setEnabled(true);
        start->click();
        if (program.testSession().run().questionNumber() != 1 ||
            program.Form2()->findChild<QPushButton*>(QStringLiteral("Button4"))->isEnabled())
            state.SkipWithError("the test run did not start");
    }
    state.counters["resident_MB_added"] = residentMegabytes() - before;
    // The windows are destroyed while the confirming modal runner is still installed, and only
    // then is the default runner restored.
    program.destroyWindows();
    setModalRunner({});
}
BENCHMARK(BM_StartTestRunInTheWindow)->Unit(benchmark::kMillisecond);

} // namespace
