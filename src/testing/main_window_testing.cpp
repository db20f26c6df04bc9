// The main window's "Тестировать" panel.
#include "app/main_window.h"

void TForm1::Panel7Click()
{
}
