// "Корректировать " and "Сохранить" of the main window on a bank of 10,000 questions
// (70,000 lines of text): both must stay well under a second.
#include "app/app_windows.h"
#include "app/main_window.h"
#include "common/messages.h"
#include "common/modal.h"
#include "common/panel_button.h"
#include "content/bank_files.h"
#include "content/topics.h"
#include "password/password_store.h"
#include "settings/settings_records.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "sample_bank.h"

namespace
{

// The panel's click, whether or not the panel is enabled at that moment.
void pressPanel(int number)
{
    Q_EMIT Form1->findChild<PanelButton*>(QStringLiteral("Panel%1").arg(number))->clicked();
}

} // namespace

#include <benchmark/benchmark.h>

namespace
{

constexpr int BankSize = 10000;

class SilentBoxes : public MessageBoxes
{
public:
    void error(const QString&) override {}
    void information(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    void questionYesOnly(const QString&) override {}
};

// A data folder with a 10,000-question topic "Bench", the windows up and every dialog
// answered with "OK" (the gate with the empty password).
struct BenchApp {
    QTemporaryDir dir;
    SilentBoxes boxes;

    BenchApp()
    {
        QDir::setCurrent(dir.path());
        setMessageBoxes(&boxes);
        const auto questions = sampleBank(BankSize, true);
        writeQuestions(QStringLiteral("danye.dat"), questions);
        writeQuestions(QStringLiteral("dannye1.dat"), questions);
        writeActiveTopicName(QStringLiteral("Bench"));
        writeBankLineCount(7 * BankSize);
        QFile topics(QStringLiteral("temy.dat"));
        topics.open(QIODevice::WriteOnly);
        topics.write(tema{QStringLiteral("Bench"), QStringLiteral("dannye1.dat"), 1}.encode());
        topics.close();
        storePassword(QString());
        writeSettingsRecord(nastroika{});
        writeTimeLimitRecord(vremya{});
        setModalRunner([](QDialog& dialog) {
            if (auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("Password")))
                password->clear();
            if (auto* ok = dialog.findChild<QAbstractButton*>(QStringLiteral("OKBtn")))
                ok->click();
            return dialog.result();
        });
        createWindows();
        Form1->show();
    }
};

BenchApp* app = nullptr;

void BM_CorrectFillsMemo(benchmark::State& state)
{
    for (auto _ : state) {
        pressPanel(2);
        benchmark::DoNotOptimize(
            Form1->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->document()->blockCount());
    }
    if (Form1->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->document()->blockCount() !=
        7 * BankSize + 1)
        state.SkipWithError("the memo does not hold the bank");
    pressPanel(3);
}
BENCHMARK(BM_CorrectFillsMemo)->Unit(benchmark::kMillisecond);

void BM_SaveParsesAndWrites(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        pressPanel(2);
        state.ResumeTiming();
        pressPanel(3);
    }
    if (countBankQuestions(QStringLiteral("danye.dat")) != BankSize)
        state.SkipWithError("the save lost questions");
}
BENCHMARK(BM_SaveParsesAndWrites)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    app = new BenchApp;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    destroyWindows();
    setModalRunner({});
    setMessageBoxes(nullptr);
    delete app;
    return 0;
}
