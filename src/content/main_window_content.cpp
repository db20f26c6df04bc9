// The main window's authoring and topics panels.
#include "app/main_window.h"

void TForm1::Panel1Click()
{
}
void TForm1::Panel2Click()
{
}
void TForm1::Panel3Click()
{
}
void TForm1::Panel6Click()
{
}
