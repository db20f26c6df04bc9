#include "app/app_windows.h"

#include "app/main_window.h"
#include "common/handler.h"
#include "common/modal.h"
#include "common/program_state.h"
#include "content/name_dialog.h"
#include "content/topics_gate.h"
#include "content/topics_window.h"
#include "password/password_gates.h"
#include "password/wrong_password_notice.h"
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

TForm1* Form1 = nullptr;
TPasswordDlg1* PasswordDlg1 = nullptr;
TForm2* Form2 = nullptr;
TOKRightDlg* OKRightDlg = nullptr;
TOKRightDlg1* OKRightDlg1 = nullptr;
TsootKvKvtes* sootKvKvtes = nullptr;
TOkRightDlg2* OkRightDlg2 = nullptr;
TOKRightDlg12* OKRightDlg12 = nullptr;
TPasswordDlg1234* PasswordDlg1234 = nullptr;
TOkNameTestDlg* OkNameTestDlg = nullptr;
TFormTemy8* FormTemy8 = nullptr;
TOkPasswordTemy* OkPasswordTemy = nullptr;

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

// Every link between windows: what one window's event does to another.
void connectWindows()
{
    for (GateDialog* gate :
         std::initializer_list<GateDialog*>{PasswordDlg1, PasswordDlg1234, OkPasswordTemy})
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
        Form2->setWindowTitle(Program.ActiveTopicName);
        FormTemy8->setWindowTitle(Program.ActiveTopicName);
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

} // namespace

void createWindows()
{
    create(Form1);
    // 2: PasswordDlg, the journal's clearing gate
    create(PasswordDlg1);
    // 4: PasswordDlg2, the password change
    create(Form2);
    create(OKRightDlg);
    // 7: Form3, the About window
    create(OKRightDlg1);
    // 9: OKRightDlg3_1, the grade journal
    // 10: danavtora, author data
    // 11: PasswordDlg12, author gate
    create(sootKvKvtes);
    // 13: Form5, the statistics
    // 14: PasswordDlg123, the statistics' clearing gate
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

    connectWindows();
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
