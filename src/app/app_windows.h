#pragma once

class TForm1;
class TForm2;
class TForm3;
class TForm5;
class TForm6;
class TForm7;
class TFormDiagram;
class TFormAnalysis;
class TPasswordDlgAnalysis;
class TPasswordDlgAnalysisClear;
class TFormRedaktor;
class TFormTemy8;
class TOKRightDlg;
class TOKRightDlg1;
class TOKRightDlg12;
class TOKRightDlg123;
class TOKRightDlg3_1;
class TOkNameTestDlg;
class TOkPasswordTemy;
class TOkRightDlg2;
class TPasswordDlg;
class TPasswordDlg1;
class TPasswordDlg12;
class TPasswordDlg123;
class TPasswordDlg1234;
class TPasswordDlg2;
class TPasswordDlgTtxtRedak;
class TProverkaTekPar;
class TSovpadeniePar;
class Tdanavtora;
class TsootKvKvtes;

// A window of the program under its designed instance name. The windows a start-up shows
// or reads files for are made by createWindows(); every other window is made the first time
// anything asks for it, so that the program is up before the rarely opened ones are built.
// Asking through the name always gives the window, made if need be; created() tells
// without making it.
template <typename Window> class WindowSlot
{
public:
    explicit constexpr WindowSlot(Window* (*make)()) : make_(make) {}
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;

    Window* get() const { return window_ ? window_ : make_(); }
    Window* operator->() const { return get(); }
    Window& operator*() const { return *get(); }
    operator Window*() const { return get(); }
    Window* created() const { return window_; }

    // Only the creation and the destruction of the windows set it.
    void set(Window* window) { window_ = window; }

private:
    Window* (*make_)();
    Window* window_ = nullptr;
};

// The designed instance names of the windows in their designed order (the diagram window,
// which the design does not have, last), emptied by destroyWindows(). Only the program's
// wiring and its tests use them; a window never does.
extern WindowSlot<TForm1> Form1;
extern WindowSlot<TPasswordDlg> PasswordDlg;
extern WindowSlot<TPasswordDlg1> PasswordDlg1;
extern WindowSlot<TPasswordDlg2> PasswordDlg2;
extern WindowSlot<TForm2> Form2;
extern WindowSlot<TOKRightDlg> OKRightDlg;
extern WindowSlot<TForm3> Form3;
extern WindowSlot<TOKRightDlg1> OKRightDlg1;
extern WindowSlot<TOKRightDlg3_1> OKRightDlg3_1;
extern WindowSlot<Tdanavtora> danavtora;
extern WindowSlot<TPasswordDlg12> PasswordDlg12;
extern WindowSlot<TsootKvKvtes> sootKvKvtes;
extern WindowSlot<TForm5> Form5;
extern WindowSlot<TPasswordDlg123> PasswordDlg123;
extern WindowSlot<TOkRightDlg2> OkRightDlg2;
extern WindowSlot<TOKRightDlg12> OKRightDlg12;
extern WindowSlot<TPasswordDlg1234> PasswordDlg1234;
extern WindowSlot<TForm6> Form6;
extern WindowSlot<TFormRedaktor> FormRedaktor;
extern WindowSlot<TPasswordDlgTtxtRedak> PasswordDlgTtxtRedak;
extern WindowSlot<TOKRightDlg123> OKRightDlg123;
extern WindowSlot<TForm7> Form7;
extern WindowSlot<TProverkaTekPar> ProverkaTekPar;
extern WindowSlot<TSovpadeniePar> SovpadeniePar;
extern WindowSlot<TOkNameTestDlg> OkNameTestDlg;
extern WindowSlot<TFormTemy8> FormTemy8;
extern WindowSlot<TOkPasswordTemy> OkPasswordTemy;
extern WindowSlot<TFormDiagram> FormDiagram;
extern WindowSlot<TFormAnalysis> FormAnalysis;
extern WindowSlot<TPasswordDlgAnalysis> PasswordDlgAnalysis;
extern WindowSlot<TPasswordDlgAnalysisClear> PasswordDlgAnalysisClear;

// The start-up: creates, in the designed order, the windows whose creation reads files or
// shows something: the main window first, then the About window (its picture) and the
// settings dialog (its picture and the time limit). Each window's creation handler runs as
// it is created, and each window is wired to the others as it is made.
void createWindows();

// Destroys the windows made so far in the reverse order and forgets them.
void destroyWindows();

struct TestRunState;

// The test run the test window steps and the pupil-name dialog names; it lives as long
// as the program.
TestRunState& testRun();

struct ProgramState;

// The program-wide values, handed to the windows that read or write them; as long-lived
// as the program.
ProgramState& programState();

// Empties every program-wide variable, as at program start.
void resetProgramState();
