#include "app/app_windows.h"

#include "app/main_window.h"
#include "common/handler.h"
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

TForm1* Form1 = nullptr;
TPasswordDlg* PasswordDlg = nullptr;
TPasswordDlg1* PasswordDlg1 = nullptr;
TPasswordDlg2* PasswordDlg2 = nullptr;
TForm2* Form2 = nullptr;
TOKRightDlg* OKRightDlg = nullptr;
TForm3* Form3 = nullptr;
TOKRightDlg1* OKRightDlg1 = nullptr;
TOKRightDlg3_1* OKRightDlg3_1 = nullptr;
Tdanavtora* danavtora = nullptr;
TPasswordDlg12* PasswordDlg12 = nullptr;
TsootKvKvtes* sootKvKvtes = nullptr;
TForm5* Form5 = nullptr;
TPasswordDlg123* PasswordDlg123 = nullptr;
TOkRightDlg2* OkRightDlg2 = nullptr;
TOKRightDlg12* OKRightDlg12 = nullptr;
TPasswordDlg1234* PasswordDlg1234 = nullptr;
TForm6* Form6 = nullptr;
TFormRedaktor* FormRedaktor = nullptr;
TPasswordDlgTtxtRedak* PasswordDlgTtxtRedak = nullptr;
TOKRightDlg123* OKRightDlg123 = nullptr;
TForm7* Form7 = nullptr;
TProverkaTekPar* ProverkaTekPar = nullptr;
TSovpadeniePar* SovpadeniePar = nullptr;
TOkNameTestDlg* OkNameTestDlg = nullptr;
TFormTemy8* FormTemy8 = nullptr;
TOkPasswordTemy* OkPasswordTemy = nullptr;
TFormDiagram* FormDiagram = nullptr;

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

template <typename Window, typename... Inputs> void create(Window*& instance, Inputs&... inputs)
{
    instance = new Window(inputs...);
    static Window** slot;
    slot = &instance;
    created().push_back({instance, [] { *slot = nullptr; }});
}

// Every link between windows: what one window's event does to another.
void connectWindows()
{
    for (GateDialog* gate : std::initializer_list<GateDialog*>{
             PasswordDlg, PasswordDlg1, PasswordDlg123, PasswordDlg1234, OkPasswordTemy})
        gate->setWrongPasswordNotice(OKRightDlg1);

    // The main window.
    Form1->setRequests({
        .authoringPassword = [] { return PasswordDlg1->runGate(); },
        .openTopics =
            [] {
                const bool filled = guarded([] { FormTemy8->fillTopicList(); });
                if (filled)
                    OkPasswordTemy->runGate();
                return FormTemy8->isVisible();
            },
        .openSettings =
            [](qint64 bankSize) {
                OkRightDlg2->openFromMainWindow(bankSize);
                PasswordDlg1234->runGate();
            },
    });
    QObject::connect(Form1, &TForm1::testTextSaved, OkNameTestDlg,
                     [] { OkNameTestDlg->openAfterSave(); });
    QObject::connect(Form1, &TForm1::testRunRequested, Form2, [] {
        Form2->show();
        Form2->activateWindow();
        Form2->setWindowTitle(programState().ActiveTopicName);
        FormTemy8->setWindowTitle(programState().ActiveTopicName);
    });
    QObject::connect(Form1, &TForm1::tooFewQuestionsForTest, sootKvKvtes,
                     [] { sootKvKvtes->showNotice(); });

    // The gates.
    QObject::connect(PasswordDlg1, &GateDialog::cancelled, Form1, &TForm1::discardTestText);
    QObject::connect(PasswordDlg1234, &GateDialog::passwordAccepted, OkRightDlg2,
                     [] { showModal(*OkRightDlg2); });
    QObject::connect(OkPasswordTemy, &GateDialog::passwordAccepted, FormTemy8,
                     [] { FormTemy8->show(); });
    // Whatever ends the topics gate but the right password gives the main window back.
    for (const auto signal :
         {&GateDialog::passwordRefused, &GateDialog::cancelled, &GateDialog::closedByCloseBox})
        QObject::connect(OkPasswordTemy, signal, Form1, [] { Form1->setEnabled(true); });

    // The topics window and the naming of a test.
    QObject::connect(FormTemy8, &TFormTemy8::topicsWindowLeft, Form1,
                     [] { Form1->setEnabled(true); });
    QObject::connect(FormTemy8, &TFormTemy8::activeTopicChanged, Form1, &TForm1::showActiveTopic);
    QObject::connect(FormTemy8, &TFormTemy8::topicActivated, Form1, [] {
        Form1->setPanelsEnabled({1, 2, 4, 5, 7, 9, 10, 11, 12}, true);
    });
    QObject::connect(FormTemy8, &TFormTemy8::tooFewQuestionsForTest, sootKvKvtes,
                     [] { sootKvKvtes->showNotice(); });
    QObject::connect(FormTemy8, &TFormTemy8::activeTopicDeleted, Form1,
                     &TForm1::clearActiveTopicLabel);
    QObject::connect(FormTemy8, &TFormTemy8::activeTopicForgotten, Form1, [] {
        Form1->setPanelsEnabled({2, 4, 5, 7, 9, 10, 11, 12}, false);
    });
    QObject::connect(FormTemy8, &TFormTemy8::mergeReadyForName, OkNameTestDlg,
                     [] { OkNameTestDlg->openForMerge(); });
    QObject::connect(OkNameTestDlg, &TOkNameTestDlg::newTopicFiled, Form1,
                     &TForm1::showActiveTopic);
    // The last step of the naming: a failure shows its box like the naming's own.
    QObject::connect(OkNameTestDlg, &TOkNameTestDlg::topicListOutdated, FormTemy8,
                     [] { guarded([] { FormTemy8->fillTopicList(); }); });

    // The settings dialog and the test run: the countdown runs on the settings dialog's
    // timer, as designed.
    QObject::connect(OkRightDlg2, &TOkRightDlg2::settingsRefused, OKRightDlg12,
                     [] { OKRightDlg12->showNotice(); });
    QObject::connect(OkRightDlg2, &TOkRightDlg2::countdownTick, Form2, &TForm2::Timer1Timer);
    QObject::connect(OkRightDlg2, &TOkRightDlg2::timeLimitSwitchedOff, Form2,
                     &TForm2::clearTimeUpNotice);
    Form2->setTimeLimitRestore([] { OkRightDlg2->restoreTimeLimitFromFile(); });
    Form2->setTimeLimit([] { return OkRightDlg2->timeLimit(); });
    OKRightDlg->setTimeLimitMinutes([] { return OkRightDlg2->timeLimit().minutes; });
    QObject::connect(Form2, &TForm2::countdownEnded, OkRightDlg2,
                     &TOkRightDlg2::stopCountdownTimer);
    QObject::connect(Form2, &TForm2::noDataToTest, OkRightDlg2, &TOkRightDlg2::showNoDataNotice);
    QObject::connect(Form2, &TForm2::pupilNameWanted, OKRightDlg, [] { showModal(*OKRightDlg); });
    QObject::connect(OKRightDlg, &TOKRightDlg::countdownStarted, OkRightDlg2, [] {
        OkRightDlg2->startCountdownTimer();
        Form2->showClock();
    });
    QObject::connect(OKRightDlg, &TOKRightDlg::untimedRunStarted, OkRightDlg2, [] {
        OkRightDlg2->stopCountdownTimer();
        Form2->hideClock();
    });
}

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
    create(Form1, programState());
    create(PasswordDlg);
    create(PasswordDlg1, programState());
    create(PasswordDlg2);
    create(Form2, testRun(), programState());
    create(OKRightDlg, testRun(), programState());
    create(Form3);
    create(OKRightDlg1);
    create(OKRightDlg3_1);
    create(danavtora);
    create(PasswordDlg12);
    create(sootKvKvtes);
    create(Form5);
    create(PasswordDlg123);
    create(OkRightDlg2, programState());
    create(OKRightDlg12);
    create(PasswordDlg1234);
    create(Form6);
    create(FormRedaktor);
    create(PasswordDlgTtxtRedak);
    create(OKRightDlg123);
    create(Form7);
    create(ProverkaTekPar);
    create(SovpadeniePar);
    create(OkNameTestDlg, programState());
    create(FormTemy8, programState());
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
                     [] { programState().PasswordAccepted = true; });
    QObject::connect(PasswordDlg12, &TPasswordDlg12::authorSaved, Form1,
                     [](const QString&, const QString&, const QString& topic) {
                         Form1->showAuthorTopic(topic);
                     });
    QObject::connect(PasswordDlg2, &TPasswordDlg2::newEntriesDiffer, SovpadeniePar,
                     &TSovpadeniePar::showNotice);
    QObject::connect(PasswordDlg2, &TPasswordDlg2::currentPasswordWrong, ProverkaTekPar,
                     &TProverkaTekPar::showNotice);

    connectWindows();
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

TestRunState& testRun()
{
    static TestRunState run;
    return run;
}

ProgramState& programState()
{
    static ProgramState program;
    return program;
}

void resetProgramState()
{
    programState() = ProgramState{};
    testRun() = TestRunState{};
}
