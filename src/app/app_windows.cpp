#include "app/app_windows.h"

#include "app/main_window.h"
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

#include <QPlainTextEdit>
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

void connectGates()
{
    for (GateDialog* gate :
         std::initializer_list<GateDialog*>{PasswordDlg1, PasswordDlg1234, OkPasswordTemy})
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

    // The countdown runs on the settings dialog's timer, created after the test window.
    Form2->connectSettingsDialog();
    connectGates();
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
