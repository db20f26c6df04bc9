#include "app/app_windows.h"

#include "app/main_window.h"
#include "common/modal.h"
#include "common/program_state.h"
#include "content/name_dialog.h"
#include "content/topics_gate.h"
#include "content/topics_window.h"
#include "info/about_window.h"
#include "info/author_dialogs.h"
#include "info/help_window.h"
#include "papertest/editor_window.h"
#include "papertest/generator_dialog.h"
#include "papertest/generator_gate.h"
#include "papertest/generator_notice.h"
#include "password/password_change_dialog.h"
#include "password/password_change_notices.h"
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

#include <QPlainTextEdit>
#include <QWidget>

#include <vector>

namespace
{

TPasswordDlg2* PasswordDlg2 = nullptr;
TForm3* Form3 = nullptr;
TForm7* Form7 = nullptr;
Tdanavtora* danavtora = nullptr;
TPasswordDlg12* PasswordDlg12 = nullptr;
TProverkaTekPar* ProverkaTekPar = nullptr;
TSovpadeniePar* SovpadeniePar = nullptr;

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

void connectGates()
{
    for (GateDialog* gate : std::initializer_list<GateDialog*>{
             PasswordDlg, PasswordDlg1, PasswordDlg123, PasswordDlg1234, OkPasswordTemy})
        gate->setWrongPasswordNotice(OKRightDlg1);

    QObject::connect(PasswordDlg1, &GateDialog::cancelled, Form1, [] {
        Form1->Memo1->clear();
        Form1->Memo1->setEnabled(false);
    });
    QObject::connect(PasswordDlg1234, &GateDialog::passwordAccepted, OkRightDlg2,
                     [] { showModal(*OkRightDlg2); });
    QObject::connect(OkPasswordTemy, &GateDialog::passwordAccepted, FormTemy8,
                     [] { FormTemy8->show(); });
    // Whatever ends the topics gate but the right password gives the main window back.
    for (const auto signal :
         {&GateDialog::passwordRefused, &GateDialog::cancelled, &GateDialog::closedByCloseBox})
        QObject::connect(OkPasswordTemy, signal, Form1, [] { Form1->setEnabled(true); });
}

// The paper-test windows are known to nobody but the wiring below.
TForm6* Form6 = nullptr;
TFormRedaktor* FormRedaktor = nullptr;
TPasswordDlgTtxtRedak* PasswordDlgTtxtRedak = nullptr;
TOKRightDlg123* OKRightDlg123 = nullptr;

// "Генератор": the main window's tasks go to the parameter dialog behind the gate, whose
// paragraphs go to the editor.
void connectPaperTestWindows()
{
    TFormRedaktor* redaktor = FormRedaktor;
    TPasswordDlgTtxtRedak* gate = PasswordDlgTtxtRedak;
    TForm6* editor = Form6;
    TOKRightDlg123* notice = OKRightDlg123;
    QObject::connect(Form1, &TForm1::paperTasksBuilt, redaktor,
                     [redaktor, gate](const PaperTaskTable& tasks) {
                         redaktor->setTasks(tasks);
                         gate->runGate();
                     });
    gate->setWrongPasswordNotice(OKRightDlg1);
    // The parameter dialog nests in the gate, as designed.
    QObject::connect(gate, &GateDialog::passwordAccepted, redaktor,
                     [redaktor] { redaktor->runDialog(); });
    QObject::connect(redaktor, &TFormRedaktor::requestedTotalAnnounced, editor,
                     &TForm6::appendParagraph);
    QObject::connect(redaktor, &TFormRedaktor::notEnoughTasks, notice, &TOKRightDlg123::showNotice);
    QObject::connect(redaktor, &TFormRedaktor::generated, editor, &TForm6::showGenerated);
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
    create(PasswordDlg2);
    create(Form2);
    create(OKRightDlg);
    create(Form3);
    create(OKRightDlg1);
    create(OKRightDlg3_1);
    create(danavtora);
    create(PasswordDlg12);
    create(sootKvKvtes);
    create(Form5);
    create(PasswordDlg123);
    create(OkRightDlg2);
    create(OKRightDlg12);
    create(PasswordDlg1234);
    create(Form6);
    create(FormRedaktor);
    create(PasswordDlgTtxtRedak);
    create(OKRightDlg123);
    create(Form7);
    create(ProverkaTekPar);
    create(SovpadeniePar);
    create(OkNameTestDlg);
    create(FormTemy8);
    create(OkPasswordTemy);
    // Windows added to the designed ones.
    create(FormDiagram);

    QObject::connect(Form1, &TForm1::passwordChangeRequested, PasswordDlg2,
                     &TPasswordDlg2::runPasswordChange);
    QObject::connect(Form1, &TForm1::aboutRequested, Form3, &TForm3::showAbout);
    QObject::connect(Form1, &TForm1::helpRequested, Form7, &TForm7::showHelp);
    // Nothing opens the author dialogs; wired all the same, so that they work if opened.
    QObject::connect(PasswordDlg12, &TPasswordDlg12::wrongPassword, OKRightDlg1,
                     &TOKRightDlg1::showNotice);
    QObject::connect(PasswordDlg12, &TPasswordDlg12::passwordAccepted,
                     [] { Program.PasswordAccepted = true; });
    QObject::connect(PasswordDlg12, &TPasswordDlg12::authorSaved, Form1,
                     [](const QString&, const QString&, const QString& topic) {
                         Form1->showAuthorTopic(topic);
                     });
    QObject::connect(PasswordDlg2, &TPasswordDlg2::newEntriesDiffer, SovpadeniePar,
                     &TSovpadeniePar::showNotice);
    QObject::connect(PasswordDlg2, &TPasswordDlg2::currentPasswordWrong, ProverkaTekPar,
                     &TProverkaTekPar::showNotice);

    // The countdown runs on the settings dialog's timer, created after the test window.
    Form2->connectSettingsDialog();
    connectGates();
    connectPaperTestWindows();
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
