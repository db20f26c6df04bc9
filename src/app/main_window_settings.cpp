// The main window's "Настройка" panel.
#include "app/main_window.h"

#include "common/file_names.h"
#include "common/handler.h"
#include "content/bank_files.h"

// Counts the bank afresh on every press and hands the number to whatever the wiring set.
void TForm1::Panel11Click()
{
    guarded([this] {
        const qint64 bankSize = countBankQuestions(Files::Bank);
        requests_.openSettings(bankSize);
    });
}
