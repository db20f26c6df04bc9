/*
 * Builds each of the program's windows through its WindowSlot and wires each window's signals to
 * the windows they act on. Each slot's factory calls make(), which constructs the window with its
 * inputs (the shared ProgramState and, for the test windows, the TestRunState), stores it in the
 * slot, records it in created() and then runs its wiring function. The wiring lambdas reach other
 * windows only through their slots when a signal fires, so opening one window does not build the
 * windows it talks to. createWindows builds three windows up front; destroyWindows disconnects
 * every recorded window, then deletes them in reverse order of creation and clears their slots.
 * programState() and testRun() are function-local statics shared by all windows, and
 * resetProgramState puts both back to their defaults.
 */
#include "app/app_windows.h"

#include "app/main_window.h"
#include "classroom/class_entry.h"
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
#include "results/analysis_window.h"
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

#include <functional>
#include <vector>

namespace
{

// Every created window with the slot that names it, in the order of creation, so that
// destroying them also forgets them.
struct Created {
    // Owned through this record: destroyWindows deletes it, and no other code here does.
    QWidget* window;
    // Sets the slot back to null after its window is deleted, so the slot holds no dangling
    // pointer; it captures the slot by reference, which stays valid because every slot is a
    // global.
    std::function<void()> forget;
};

// A function-local static, so the list exists before any slot's factory first runs, whatever order
// the global slots are initialised in.
std::vector<Created>& created()
{
    static std::vector<Created> windows;
    return windows;
}

// Makes the window of `slot`, records it and wires what its events do to other windows.
// The windows it signals to are reached through their slots, so they are made only when
// such an event happens.
template <typename Window, typename... Inputs>
Window* make(WindowSlot<Window>& slot, void (*wire)(Window*), Inputs&... inputs)
{
    // The inputs are taken by reference, so a window built with programState() or testRun() gets
    // the shared object itself.
    auto* window = new Window(inputs...);
    // The window is in its slot before its wiring runs, so anything that reaches this slot during
    // wiring finds this window.
    slot.set(window);
    // Appended in creation order; destroyWindows relies on this order to delete the newest window
    // first.
    created().push_back({window, [&slot] { slot.set(nullptr); }});
    wire(window);
    return window;
}

// The wiring for windows that send no events to other windows.
template <typename Window> void noWiring(Window*)
{
}

// Each gate that gets this shows a wrong password through the OKRightDlg1 notice.
void hasWrongPasswordNotice(GateDialog* gate)
{
    gate->setWrongPasswordNotice(OKRightDlg1);
}

// Each window's events and what they do to the other windows.

void wireForm1(TForm1* form)
{
    // These requests are callbacks whose results the main window uses, unlike the plain signals
    // connected below.
    form->setRequests({
        .authoringPassword = [] { return PasswordDlg1->runGate(); },
        .openTopics =
            [] {
                // The topics gate runs only when the list filled without a failure; the main
                // window then learns whether the topics window ended up visible.
                const bool filled = guarded([] { FormTemy8->fillTopicList(); });
                if (filled)
                    OkPasswordTemy->runGate();
                return FormTemy8->isVisible();
            },
        .openSettings =
            [](qint64 bankSize) {
                // The settings dialog is given the bank size first, because the gate's right
                // password (see wirePasswordDlg1234) only shows that dialog modally.
                OkRightDlg2->openFromMainWindow(bankSize);
                PasswordDlg1234->runGate();
            },
    });
    QObject::connect(form, &TForm1::testTextSaved, [] { OkNameTestDlg->openAfterSave(); });
    QObject::connect(form, &TForm1::testRunRequested, [] {
        // Shown, raised and titled with the active topic; the topics window takes the same title
        // so both name the topic under test.
        Form2->show();
        Form2->activateWindow();
        Form2->setWindowTitle(programState().ActiveTopicName);
        FormTemy8->setWindowTitle(programState().ActiveTopicName);
    });
    QObject::connect(form, &TForm1::tooFewQuestionsForTest, [] { sootKvKvtes->showNotice(); });
    QObject::connect(form, &TForm1::passwordChangeRequested,
                     [] { PasswordDlg2->runPasswordChange(); });
    QObject::connect(form, &TForm1::aboutRequested, [] { Form3->showAbout(); });
    QObject::connect(form, &TForm1::helpRequested, [] { Form7->showHelp(); });
    // "Генератор": the main window's tasks go to the parameter dialog behind the gate.
    QObject::connect(form, &TForm1::paperTasksBuilt, [](const PaperTaskTable& tasks) {
        // The tasks must reach the parameter dialog before the gate runs, because the gate's right
        // password starts that dialog at once.
        FormRedaktor->setTasks(tasks);
        PasswordDlgTtxtRedak->runGate();
    });
    // The journal opens without a gate; only its clearing goes through PasswordDlg.
    QObject::connect(form, &TForm1::journalRequested, [] { OKRightDlg3_1->openJournal(); });
    QObject::connect(form, &TForm1::statisticsRequested, [] { Form5->openStatistics(); });
}

// The journal's "Очистить" opens its gate, whose clearing empties the journal.
void wirePasswordDlg(TPasswordDlg* gate)
{
    // Chain of the journal's clearing: clearRequested runs this gate, and only its journalCleared
    // empties the list.
    hasWrongPasswordNotice(gate);
    QObject::connect(gate, &TPasswordDlg::journalCleared, [] { OKRightDlg3_1->clearList(); });
}

void wirePasswordDlg1(TPasswordDlg1* gate)
{
    hasWrongPasswordNotice(gate);
    // Cancelling the authoring gate throws away the test text typed so far.
    QObject::connect(gate, &GateDialog::cancelled, [] { Form1->discardTestText(); });
}

void wirePasswordDlg2(TPasswordDlg2* dialog)
{
    // A mismatch of the two new entries and a wrong current password each have their own notice
    // window.
    QObject::connect(dialog, &TPasswordDlg2::newEntriesDiffer, [] { SovpadeniePar->showNotice(); });
    QObject::connect(dialog, &TPasswordDlg2::currentPasswordWrong,
                     [] { ProverkaTekPar->showNotice(); });
}

// The test run: the countdown runs on the settings dialog's timer, as designed.
void wireForm2(TForm2* form)
{
    // The test window holds no timer of its own: restoring and reading the time limit go to the
    // settings dialog, which also owns the countdown.
    form->setTimeLimitRestore([] { OkRightDlg2->restoreTimeLimitFromFile(); });
    form->setTimeLimit([] { return OkRightDlg2->timeLimit(); });
    // When the countdown ends the settings dialog's timer is stopped, so no further ticks reach
    // the test window.
    QObject::connect(form, &TForm2::countdownEnded, [] { OkRightDlg2->stopCountdownTimer(); });
    QObject::connect(form, &TForm2::noDataToTest, [] { OkRightDlg2->showNoDataNotice(); });
    // The pupil's name is asked modally, so the test run waits for that dialog.
    QObject::connect(form, &TForm2::pupilNameWanted, [] { showModal(*OKRightDlg); });
}

void wireOKRightDlg(TOKRightDlg* dialog)
{
    // The name dialog reads the minutes from the settings dialog when it needs them.
    dialog->setTimeLimitMinutes([] { return OkRightDlg2->timeLimit().minutes; });
    QObject::connect(dialog, &TOKRightDlg::countdownStarted, [] {
        // A timed run starts the settings dialog's timer, whose ticks come back to the test window
        // through countdownTick.
        OkRightDlg2->startCountdownTimer();
        Form2->showClock();
    });
    QObject::connect(dialog, &TOKRightDlg::untimedRunStarted, [] {
        // An untimed run stops any running countdown and hides the clock.
        OkRightDlg2->stopCountdownTimer();
        Form2->hideClock();
    });
}

void wireOKRightDlg3_1(TOKRightDlg3_1* journal)
{
    // The clearing goes through PasswordDlg, wired above to empty this journal.
    QObject::connect(journal, &TOKRightDlg3_1::clearRequested, [] { PasswordDlg->runGate(); });
}

// Nothing opens the author dialogs; wired all the same, so that they work if opened.
void wirePasswordDlg12(TPasswordDlg12* dialog)
{
    QObject::connect(dialog, &TPasswordDlg12::wrongPassword, [] { OKRightDlg1->showNotice(); });
    // A right password here only marks the shared state as accepted.
    QObject::connect(dialog, &TPasswordDlg12::passwordAccepted,
                     [] { programState().PasswordAccepted = true; });
    // Of the three saved texts only the last, the topic, is shown on the main window.
    QObject::connect(dialog, &TPasswordDlg12::authorSaved,
                     [](const QString&, const QString&, const QString& topic) {
                         Form1->showAuthorTopic(topic);
                     });
}

// The statistics' "Очистить" opens its gate, and the diagram follows the statistics' last
// computation.
void wireForm5(TForm5* form)
{
    // The statistics' clearing needs PasswordDlg123, whose statisticsCleared empties this view.
    QObject::connect(form, &TForm5::clearRequested, [] { PasswordDlg123->runGate(); });
    // The diagram window is sent each computation as it happens, so it reflects the latest one
    // even before it is opened.
    QObject::connect(form, &TForm5::questionResultsComputed,
                     [](const std::vector<QuestionResult>& results) {
                         FormDiagram->showQuestionResults(results);
                     });
    QObject::connect(form, &TForm5::journalSummarized, [](const JournalSummary& journal) {
        FormDiagram->showJournalSummary(journal);
    });
    QObject::connect(form, &TForm5::diagramRequested, [] { FormDiagram->openDiagram(); });
    // The analysis opens only through its own gate, whose analysisUnlocked opens it.
    QObject::connect(form, &TForm5::analysisRequested, [] { PasswordDlgAnalysis->runGate(); });
}

// The item analysis: opened and cleared behind the statistics' password; the diagram
// window's third chart follows what it shows.
void wirePasswordDlgAnalysis(TPasswordDlgAnalysis* gate)
{
    hasWrongPasswordNotice(gate);
    // Opening the analysis happens only after the right password.
    QObject::connect(gate, &TPasswordDlgAnalysis::analysisUnlocked,
                     [] { FormAnalysis->openAnalysis(); });
}

void wirePasswordDlgAnalysisClear(TPasswordDlgAnalysisClear* gate)
{
    hasWrongPasswordNotice(gate);
    // After the answers log is cleared the analysis reloads it; guarded shows a failure of that
    // reload instead of passing it on.
    QObject::connect(gate, &TPasswordDlgAnalysisClear::answersLogCleared,
                     [] { guarded([] { FormAnalysis->loadLog(); }); });
}

void wireFormAnalysis(TFormAnalysis* form)
{
    // The analysis' clearing goes through PasswordDlgAnalysisClear, which reloads the log once
    // cleared.
    QObject::connect(form, &TFormAnalysis::clearRequested,
                     [] { PasswordDlgAnalysisClear->runGate(); });
    // Each analysis shown is sent to the diagram window for its third chart.
    QObject::connect(form, &TFormAnalysis::analysisShown, [](const QuestionAnalysis& analysis) {
        FormDiagram->showQuestionAnalysis(analysis);
    });
}

void wirePasswordDlg123(TPasswordDlg123* gate)
{
    hasWrongPasswordNotice(gate);
    // The gate empties the statistics view only after the right password.
    QObject::connect(gate, &TPasswordDlg123::statisticsCleared,
                     [] { Form5->clearStatisticsView(); });
}

void wireOkRightDlg2(TOkRightDlg2* dialog)
{
    // A refused settings entry shows OKRightDlg12's notice; the dialog itself only signals.
    QObject::connect(dialog, &TOkRightDlg2::settingsRefused, [] { OKRightDlg12->showNotice(); });
    // The settings dialog's timer drives the test window's countdown one second at a time.
    QObject::connect(dialog, &TOkRightDlg2::countdownTick, [] { Form2->countdownSecondPassed(); });
    // Switching the time limit off also clears any time-up notice on the test window.
    QObject::connect(dialog, &TOkRightDlg2::timeLimitSwitchedOff,
                     [] { Form2->clearTimeUpNotice(); });
}

void wirePasswordDlg1234(TPasswordDlg1234* gate)
{
    hasWrongPasswordNotice(gate);
    // The settings dialog is shown modally only after the right password; the main window set its
    // bank size before running the gate.
    QObject::connect(gate, &GateDialog::passwordAccepted, [] { showModal(*OkRightDlg2); });
}

// The parameter dialog's paragraphs go to the editor.
void wireFormRedaktor(TFormRedaktor* redaktor)
{
    // Each of the parameter dialog's outputs goes to the editor Form6: the announced total as a
    // paragraph, the generated paragraphs and the drawn variants.
    QObject::connect(redaktor, &TFormRedaktor::requestedTotalAnnounced,
                     [](const QString& paragraph) { Form6->appendParagraph(paragraph); });
    // Too few tasks for the request shows OKRightDlg123's notice.
    QObject::connect(redaktor, &TFormRedaktor::notEnoughTasks, [] { OKRightDlg123->showNotice(); });
    QObject::connect(redaktor, &TFormRedaktor::generated,
                     [](const QStringList& paragraphs) { Form6->showGenerated(paragraphs); });
    QObject::connect(redaktor, &TFormRedaktor::variantsDrawn,
                     [](const std::vector<std::vector<vopros>>& variants) {
                         Form6->setDrawnVariants(variants);
                     });
}

// The parameter dialog nests in the gate, as designed.
void wirePasswordDlgTtxtRedak(TPasswordDlgTtxtRedak* gate)
{
    hasWrongPasswordNotice(gate);
    // runDialog is started from inside the gate's acceptance, so the parameter dialog runs while
    // the gate is still handling it.
    QObject::connect(gate, &GateDialog::passwordAccepted, [] { FormRedaktor->runDialog(); });
}

// The naming of a test.
void wireOkNameTestDlg(TOkNameTestDlg* dialog)
{
    // A newly filed topic becomes the one the main window shows as active.
    QObject::connect(dialog, &TOkNameTestDlg::newTopicFiled, [] { Form1->showActiveTopic(); });
    // The last step of the naming: a failure shows its box like the naming's own.
    QObject::connect(dialog, &TOkNameTestDlg::topicListOutdated,
                     [] { guarded([] { FormTemy8->fillTopicList(); }); });
}

void wireFormTemy8(TFormTemy8* topics)
{
    // Leaving the topics window re-enables the main window, which is disabled while it is open.
    QObject::connect(topics, &TFormTemy8::topicsWindowLeft, [] { Form1->setEnabled(true); });
    QObject::connect(topics, &TFormTemy8::activeTopicChanged, [] { Form1->showActiveTopic(); });
    QObject::connect(topics, &TFormTemy8::topicActivated, [] {
        // Activating a topic enables these panels of the main window.
        Form1->setPanelsEnabled({1, 2, 4, 5, 7, 9, 10, 11, 12}, true);
    });
    QObject::connect(topics, &TFormTemy8::tooFewQuestionsForTest,
                     [] { sootKvKvtes->showNotice(); });
    QObject::connect(topics, &TFormTemy8::activeTopicDeleted,
                     [] { Form1->clearActiveTopicLabel(); });
    QObject::connect(topics, &TFormTemy8::activeTopicForgotten, [] {
        // Forgetting the active topic disables the same panels as activation enables, except panel
        // 1, which stays enabled.
        Form1->setPanelsEnabled({2, 4, 5, 7, 9, 10, 11, 12}, false);
    });
    // A merge ready for naming opens the naming dialog in its merge mode.
    QObject::connect(topics, &TFormTemy8::mergeReadyForName, [] { OkNameTestDlg->openForMerge(); });
}

void wireOkPasswordTemy(TOkPasswordTemy* gate)
{
    hasWrongPasswordNotice(gate);
    // The right password shows the topics window; the main window stays disabled until that window
    // is left.
    QObject::connect(gate, &GateDialog::passwordAccepted, [] { FormTemy8->show(); });
    // Whatever ends the topics gate but the right password gives the main window back.
    for (const auto signal :
         {&GateDialog::passwordRefused, &GateDialog::cancelled, &GateDialog::closedByCloseBox})
        QObject::connect(gate, signal, [] { Form1->setEnabled(true); });
}

} // namespace

// clang-format off
WindowSlot<TForm1> Form1{[] { return make(Form1, wireForm1, programState()); }};
// Each factory names its own slot, which is allowed because the lambda runs only when the slot
// first builds its window, long after the global exists.
WindowSlot<TPasswordDlg> PasswordDlg{[] { return make(PasswordDlg, wirePasswordDlg); }};
WindowSlot<TPasswordDlg1> PasswordDlg1{[] { return make(PasswordDlg1, wirePasswordDlg1, programState()); }};
WindowSlot<TPasswordDlg2> PasswordDlg2{[] { return make(PasswordDlg2, wirePasswordDlg2); }};
// The test window and the pupil-name dialog share testRun() as well as programState().
WindowSlot<TForm2> Form2{[] { return make(Form2, wireForm2, testRun(), programState()); }};
WindowSlot<TOKRightDlg> OKRightDlg{[] { return make(OKRightDlg, wireOKRightDlg, testRun(), programState()); }};
WindowSlot<TForm3> Form3{[] { return make(Form3, noWiring<TForm3>); }};
// The notice windows have no wiring; other windows call their showNotice() directly.
WindowSlot<TOKRightDlg1> OKRightDlg1{[] { return make(OKRightDlg1, noWiring<TOKRightDlg1>); }};
WindowSlot<TOKRightDlg3_1> OKRightDlg3_1{[] { return make(OKRightDlg3_1, wireOKRightDlg3_1); }};
WindowSlot<Tdanavtora> danavtora{[] { return make(danavtora, noWiring<Tdanavtora>); }};
WindowSlot<TPasswordDlg12> PasswordDlg12{[] { return make(PasswordDlg12, wirePasswordDlg12); }};
WindowSlot<TsootKvKvtes> sootKvKvtes{[] { return make(sootKvKvtes, noWiring<TsootKvKvtes>); }};
WindowSlot<TForm5> Form5{[] { return make(Form5, wireForm5); }};
WindowSlot<TPasswordDlg123> PasswordDlg123{[] { return make(PasswordDlg123, wirePasswordDlg123); }};
WindowSlot<TOkRightDlg2> OkRightDlg2{[] { return make(OkRightDlg2, wireOkRightDlg2, programState()); }};
WindowSlot<TOKRightDlg12> OKRightDlg12{[] { return make(OKRightDlg12, noWiring<TOKRightDlg12>); }};
WindowSlot<TPasswordDlg1234> PasswordDlg1234{[] { return make(PasswordDlg1234, wirePasswordDlg1234); }};
WindowSlot<TForm6> Form6{[] { return make(Form6, noWiring<TForm6>); }};
WindowSlot<TFormRedaktor> FormRedaktor{[] { return make(FormRedaktor, wireFormRedaktor); }};
WindowSlot<TPasswordDlgTtxtRedak> PasswordDlgTtxtRedak{[] { return make(PasswordDlgTtxtRedak, wirePasswordDlgTtxtRedak); }};
WindowSlot<TOKRightDlg123> OKRightDlg123{[] { return make(OKRightDlg123, noWiring<TOKRightDlg123>); }};
WindowSlot<TForm7> Form7{[] { return make(Form7, noWiring<TForm7>); }};
WindowSlot<TProverkaTekPar> ProverkaTekPar{[] { return make(ProverkaTekPar, noWiring<TProverkaTekPar>); }};
WindowSlot<TSovpadeniePar> SovpadeniePar{[] { return make(SovpadeniePar, noWiring<TSovpadeniePar>); }};
WindowSlot<TOkNameTestDlg> OkNameTestDlg{[] { return make(OkNameTestDlg, wireOkNameTestDlg, programState()); }};
WindowSlot<TFormTemy8> FormTemy8{[] { return make(FormTemy8, wireFormTemy8, programState()); }};
WindowSlot<TOkPasswordTemy> OkPasswordTemy{[] { return make(OkPasswordTemy, wireOkPasswordTemy); }};
// A window added to the designed ones.
WindowSlot<TFormDiagram> FormDiagram{[] { return make(FormDiagram, noWiring<TFormDiagram>); }};
// The analysis windows follow the same pattern as the designed ones.
WindowSlot<TFormAnalysis> FormAnalysis{[] { return make(FormAnalysis, wireFormAnalysis); }};
WindowSlot<TPasswordDlgAnalysis> PasswordDlgAnalysis{[] { return make(PasswordDlgAnalysis, wirePasswordDlgAnalysis); }};
WindowSlot<TPasswordDlgAnalysisClear> PasswordDlgAnalysisClear{[] { return make(PasswordDlgAnalysisClear, wirePasswordDlgAnalysisClear); }};
// clang-format on

void createWindows()
{
    // The About window loads its picture and the settings dialog its picture and the time
    // limit as they are created: a missing file is reported at start, as designed.
    Form1.get();
    // A class in the browser, from the main window's context menu.
    offerClassInBrowser(Form1, [] { return static_cast<NoticeDialog*>(OKRightDlg1.get()); });
    // Built eagerly so that loading their files happens, and any missing one is reported, at
    // start.
    Form3.get();
    // Built eagerly as well, reading its picture and the time limit before any test run needs
    // them.
    OkRightDlg2.get();
}

void destroyWindows()
{
    // Windows built after this call are not affected; only the windows recorded so far are
    // destroyed.
    auto& windows = created();
    // No event of a window being destroyed reaches, or makes, another.
    for (const Created& c : windows)
        c.window->disconnect();
    // The newest window is deleted first, the reverse of the order of creation.
    while (!windows.empty()) {
        // Copied before pop_back destroys the element, so the forget function is still alive when
        // it runs.
        const Created last = windows.back();
        windows.pop_back();
        delete last.window;
        // The slot is cleared after the delete; a later use of the slot builds a new window.
        last.forget();
    }
}

TestRunState& testRun()
{
    // Built on first call and shared by every window that was given it.
    static TestRunState run;
    return run;
}

ProgramState& programState()
{
    // Built on first call, so every window and every caller of programState() sees one object.
    static ProgramState program;
    return program;
}

void resetProgramState()
{
    // Assigns in place rather than replacing the objects, so references already obtained from
    // programState() or testRun() stay valid and see the defaults.
    programState() = ProgramState{};
    testRun() = TestRunState{};
}
