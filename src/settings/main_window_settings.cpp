// The main window's "Настройка" panel.
#include "app/main_window.h"

void TForm1::Panel11Click()
{
}
