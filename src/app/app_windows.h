#pragma once

class TForm1;
class TForm2;
class TFormTemy8;
class TOKRightDlg;
class TOKRightDlg1;
class TOKRightDlg12;
class TOkNameTestDlg;
class TOkPasswordTemy;
class TOkRightDlg2;
class TPasswordDlg1;
class TPasswordDlg1234;
class TsootKvKvtes;

// The designed instance names of the windows, set by createWindows() and emptied by
// destroyWindows(). Only the program's wiring and its tests use them; a window never does.
extern TForm1* Form1;
extern TPasswordDlg1* PasswordDlg1;
extern TForm2* Form2;
extern TOKRightDlg* OKRightDlg;
extern TOKRightDlg1* OKRightDlg1;
extern TsootKvKvtes* sootKvKvtes;
extern TOkRightDlg2* OkRightDlg2;
extern TOKRightDlg12* OKRightDlg12;
extern TPasswordDlg1234* PasswordDlg1234;
extern TOkNameTestDlg* OkNameTestDlg;
extern TFormTemy8* FormTemy8;
extern TOkPasswordTemy* OkPasswordTemy;

// Creates every window of the program once, in the program's fixed order; each window's
// creation handler runs as it is created. The main window comes first.
void createWindows();

// Destroys the windows in the reverse order and forgets them.
void destroyWindows();

// Empties every program-wide variable, as at program start.
void resetProgramState();
