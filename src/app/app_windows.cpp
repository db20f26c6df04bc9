#include "app/app_windows.h"

#include "app/main_window.h"
#include "common/program_state.h"
#include "content/name_dialog.h"
#include "content/topics_gate.h"
#include "content/topics_window.h"
#include "password/password_gates.h"
#include "password/wrong_password_notice.h"
#include "results/diagram_window.h"
#include "results/journal_window.h"
#include "results/results_gates.h"
#include "results/statistics_window.h"
#include "settings/settings_dialog.h"
#include "settings/settings_gate.h"
#include "settings/settings_notice.h"
#include "settings/settings_records.h"
#include "testing/count_notice.h"
#include "testing/pupil_name_dialog.h"
#include "testing/test_run.h"
#include "testing/test_window.h"

#include <QWidget>

#include <vector>

namespace
{

// Every created window with the global that names it, so that destroying them also
// forgets them.
struct Created {
    QWidget* window;
    void (*forget)();
};

std::vector<Created>& created()
{
    static std::vector<Created> windows;
    return windows;
}

template <typename Window> void create(Window*& instance)
{
    instance = new Window;
    static Window** slot;
    slot = &instance;
    created().push_back({instance, [] { *slot = nullptr; }});
}

// The journal and the statistics: the main window's panels open them, their "Очистить"
// opens their gate, a gate's clearing empties its window, and the diagram follows the
// statistics' last computation.
void connectResultsWindows()
{
    QObject::connect(Form1, &TForm1::journalRequested, OKRightDlg3_1, &TOKRightDlg3_1::openJournal);
    QObject::connect(OKRightDlg3_1, &TOKRightDlg3_1::clearRequested, PasswordDlg,
                     &GateDialog::runGate);
    QObject::connect(PasswordDlg, &TPasswordDlg::journalCleared, OKRightDlg3_1,
                     &TOKRightDlg3_1::clearList);

    QObject::connect(Form1, &TForm1::statisticsRequested, Form5, &TForm5::openStatistics);
    QObject::connect(Form5, &TForm5::clearRequested, PasswordDlg123, &GateDialog::runGate);
    QObject::connect(PasswordDlg123, &TPasswordDlg123::statisticsCleared, Form5,
                     &TForm5::clearStatisticsView);
    QObject::connect(Form5, &TForm5::questionResultsComputed, FormDiagram,
                     &TFormDiagram::showQuestionResults);
    QObject::connect(Form5, &TForm5::journalSummarized, FormDiagram,
                     &TFormDiagram::showJournalSummary);
    QObject::connect(Form5, &TForm5::diagramRequested, FormDiagram, &TFormDiagram::openDiagram);
}

} // namespace

void createWindows()
{
    create(Form1);
    create(PasswordDlg);
    create(PasswordDlg1);
    // 4: PasswordDlg2, the password change
    create(Form2);
    create(OKRightDlg);
    // 7: Form3, the About window
    create(OKRightDlg1);
    create(OKRightDlg3_1);
    // 10: danavtora, author data
    // 11: PasswordDlg12, author gate
    create(sootKvKvtes);
    create(Form5);
    create(PasswordDlg123);
    create(OkRightDlg2);
    create(OKRightDlg12);
    create(PasswordDlg1234);
    // 18: Form6, the text editor
    // 19: FormRedaktor, the paper-test generator
    // 20: PasswordDlgTtxtRedak, the generator's gate
    // 21: OKRightDlg123, the generator's notice
    // 22: Form7, the help window
    // 23: ProverkaTekPar, the password change's notice
    // 24: SovpadeniePar, the password change's notice
    create(OkNameTestDlg);
    create(FormTemy8);
    create(OkPasswordTemy);
    // Windows added to the designed ones.
    create(FormDiagram);

    // The countdown runs on the settings dialog's timer, created after the test window.
    Form2->connectSettingsDialog();
    connectResultsWindows();
}

void destroyWindows()
{
    auto& windows = created();
    while (!windows.empty()) {
        const Created last = windows.back();
        windows.pop_back();
        delete last.window;
        last.forget();
    }
}

void resetProgramState()
{
    Program = ProgramState{};
    Settings = nastroika{};
    TimeLimit = vremya{};
    resetTestRunState();
}
