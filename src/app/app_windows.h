#pragma once

class TForm1;
class TForm2;
class TForm3;
class TForm5;
class TForm6;
class TForm7;
class TFormDiagram;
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

// The designed instance names of the windows in their order of creation (the diagram
// window, which the design does not have, last), set by createWindows() and emptied by
// destroyWindows(). Only the program's wiring and its tests use them; a window never does.
extern TForm1* Form1;
extern TPasswordDlg* PasswordDlg;
extern TPasswordDlg1* PasswordDlg1;
extern TPasswordDlg2* PasswordDlg2;
extern TForm2* Form2;
extern TOKRightDlg* OKRightDlg;
extern TForm3* Form3;
extern TOKRightDlg1* OKRightDlg1;
extern TOKRightDlg3_1* OKRightDlg3_1;
extern Tdanavtora* danavtora;
extern TPasswordDlg12* PasswordDlg12;
extern TsootKvKvtes* sootKvKvtes;
extern TForm5* Form5;
extern TPasswordDlg123* PasswordDlg123;
extern TOkRightDlg2* OkRightDlg2;
extern TOKRightDlg12* OKRightDlg12;
extern TPasswordDlg1234* PasswordDlg1234;
extern TForm6* Form6;
extern TFormRedaktor* FormRedaktor;
extern TPasswordDlgTtxtRedak* PasswordDlgTtxtRedak;
extern TOKRightDlg123* OKRightDlg123;
extern TForm7* Form7;
extern TProverkaTekPar* ProverkaTekPar;
extern TSovpadeniePar* SovpadeniePar;
extern TOkNameTestDlg* OkNameTestDlg;
extern TFormTemy8* FormTemy8;
extern TOkPasswordTemy* OkPasswordTemy;
extern TFormDiagram* FormDiagram;

// Creates every window of the program once, in the program's fixed order; each window's
// creation handler runs as it is created. The main window comes first.
void createWindows();

// Destroys the windows in the reverse order and forgets them.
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
