#pragma once

#include "classroom/class_run.h"
#include "content/active_topic.h"
#include "content/authoring_session.h"
#include "password/password_entry.h"
#include "settings/time_limit.h"
#include "testing/session.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GateDialog;
struct SettingsDialogFiles;
class QWidget;

// The windows of the program: class, designed instance name, and what its constructor is
// given (members of Program), in the designed order; the windows the design does not have
// (the diagram and the item analysis with its gates) last. Written once: the Program's members, its
// accessors, its look-up by name and the tests' look-up all come from this list. A new window is
// one line here and a wire() of its own in program.cpp.
#define ZACHET_PROGRAM_WINDOWS(X)                                                                  \
    X(TForm1, Form1, (activeTopic_, authoring_, password_))                                        \
    X(TPasswordDlg, PasswordDlg, ())                                                               \
    X(TPasswordDlg1, PasswordDlg1, (password_))                                                    \
    X(TPasswordDlg2, PasswordDlg2, ())                                                             \
    X(TForm2, Form2, (session_))                                                                   \
    X(TOKRightDlg, OKRightDlg, (session_))                                                         \
    X(TForm3, Form3, (schoolPicture()))                                                            \
    X(TOKRightDlg1, OKRightDlg1, ())                                                               \
    X(TOKRightDlg3_1, OKRightDlg3_1, ())                                                           \
    X(Tdanavtora, danavtora, ())                                                                   \
    X(TPasswordDlg12, PasswordDlg12, ())                                                           \
    X(TsootKvKvtes, sootKvKvtes, ())                                                               \
    X(TForm5, Form5, ())                                                                           \
    X(TPasswordDlg123, PasswordDlg123, ())                                                         \
    X(TOkRightDlg2, OkRightDlg2, (timeLimit_, settingsDialogFiles()))                              \
    X(TOKRightDlg12, OKRightDlg12, ())                                                             \
    X(TPasswordDlg1234, PasswordDlg1234, ())                                                       \
    X(TForm6, Form6, ())                                                                           \
    X(TFormRedaktor, FormRedaktor, ())                                                             \
    X(TPasswordDlgTtxtRedak, PasswordDlgTtxtRedak, ())                                             \
    X(TOKRightDlg123, OKRightDlg123, ())                                                           \
    X(TForm7, Form7, ())                                                                           \
    X(TProverkaTekPar, ProverkaTekPar, ())                                                         \
    X(TSovpadeniePar, SovpadeniePar, ())                                                           \
    X(TOkNameTestDlg, OkNameTestDlg, (activeTopic_))                                               \
    X(TFormTemy8, FormTemy8, (activeTopic_, authoring_))                                           \
    X(TOkPasswordTemy, OkPasswordTemy, ())                                                         \
    X(TFormDiagram, FormDiagram, ())                                                               \
    X(TFormAnalysis, FormAnalysis, ())                                                             \
    X(TPasswordDlgAnalysis, PasswordDlgAnalysis, ())                                               \
    X(TPasswordDlgAnalysisClear, PasswordDlgAnalysisClear, ())                                     \
    X(TPasswordDlgKlass, PasswordDlgKlass, ())                                                     \
    X(ClassWindow, FormKlass, (classClock_))                                                       \
    X(TFormBlanki, FormBlanki, ())                                                                 \
    X(TPasswordDlgKlassy, PasswordDlgKlassy, ())                                                   \
    X(TFormKlassy, FormKlassy, ())                                                                 \
    X(TFormVedomost, FormVedomost, ())

#define ZACHET_DECLARE_WINDOW_CLASS(Type, Name, Inputs) class Type;
ZACHET_PROGRAM_WINDOWS(ZACHET_DECLARE_WINDOW_CLASS)
#undef ZACHET_DECLARE_WINDOW_CLASS

// The running program: its windows and the state they share. main() makes one, and so does
// every test of the windows; nothing else holds a window. A window is made the first time
// anything asks for it, under its designed instance name, and wired to the others as it is
// made; the windows it signals to are reached through this object, so they too are made
// only when such an event happens.
class Program
{
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The start-up: makes the main window, then reads the files of the About window and the
    // settings dialog, so that a missing one is reported before the main window shows, as
    // designed; those windows are made when first opened.
    void start();

    // Destroys the windows made so far in the reverse order and forgets them.
    void destroyWindows();

    // Each window by its designed instance name, made if need be.
#define ZACHET_DECLARE_WINDOW_ACCESSOR(Type, Name, Inputs) Type* Name();
    ZACHET_PROGRAM_WINDOWS(ZACHET_DECLARE_WINDOW_ACCESSOR)
#undef ZACHET_DECLARE_WINDOW_ACCESSOR

    // A window by its designed instance name, made if need be; null for an unknown name.
    QWidget* window(const QString& instanceName);
    // The window only if it has been made.
    QWidget* createdWindow(const QString& instanceName) const;

    // The state the windows share, each part given only to the windows that use it.
    ActiveTopic& activeTopic()
    {
        return activeTopic_;
    }
    TestSession& testSession()
    {
        return session_;
    }
    TimeLimit& timeLimit()
    {
        return timeLimit_;
    }
    AuthoringSession& authoring()
    {
        return authoring_;
    }
    PasswordEntry& password()
    {
        return password_;
    }

private:
    template <typename Window> Window* remember(Window*& slot, Window* window);
    void hasWrongPasswordNotice(GateDialog* gate);

    // Read once, by the start-up or, where a window is asked for before it, by the window's
    // making.
    const std::optional<QImage>& schoolPicture();
    const SettingsDialogFiles& settingsDialogFiles();

    // What each window's events do to the other windows.
#define ZACHET_DECLARE_WIRING(Type, Name, Inputs) void wire(Type* window);
    ZACHET_PROGRAM_WINDOWS(ZACHET_DECLARE_WIRING)
#undef ZACHET_DECLARE_WIRING

    ActiveTopic activeTopic_;
    TimeLimit timeLimit_;
    // The test at the computer; the test window and the pupil-name dialog are its views.
    TestSession session_{activeTopic_, timeLimit_};
    AuthoringSession authoring_;
    PasswordEntry password_;
    // The class in the browser counts its pupils' time by it; it outlives the windows.
    SystemClassClock classClock_;
    std::optional<std::optional<QImage>> schoolPicture_;
    std::unique_ptr<SettingsDialogFiles> settingsDialogFiles_;

#define ZACHET_DECLARE_WINDOW_MEMBER(Type, Name, Inputs) Type* Name##_ = nullptr;
    ZACHET_PROGRAM_WINDOWS(ZACHET_DECLARE_WINDOW_MEMBER)
#undef ZACHET_DECLARE_WINDOW_MEMBER

    // Every made window with what forgets it, in the order of creation.
    struct Made {
        QWidget* window;
        std::function<void()> forget;
    };
    std::vector<Made> made_;
};
