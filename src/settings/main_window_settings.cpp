// The main window's "Настройка" panel.
#include "app/main_window.h"

#include "common/file_names.h"
#include "common/handler.h"
#include "content/bank_files.h"
#include "settings/normalize.h"
#include "settings/settings_dialog.h"
#include "settings/settings_gate.h"
#include "settings/settings_records.h"

#include <QLabel>
#include <QPlainTextEdit>

// Fills the settings dialog for an opening from the main window and then runs the password gate.
// The record goes into the global Settings, not into the dialog's own copy.
void TForm1::Panel11Click()
{
    guarded([] {
        TOkRightDlg2& dialog = *OkRightDlg2;
        // The bank is counted again on each click, so the label shows its current size.
        const qint64 bankSize = countBankQuestions(Files::Bank);
        dialog.Label1->setText(QStringLiteral("Всего вопросов - ") + QString::number(bankSize));
        dialog.Label1->adjustSize();

        dialog.Memo1->clear();
        // With no stored record, Settings keeps what it already held. The memo lists those lines
        // and then gets the no-data line.
        const bool stored = countSettingsRecords() > 0;
        if (stored)
            Settings = readSettingsRecord();
        // Set as a whole: appending to an empty memo would swallow the leading empty line.
        dialog.Memo1->setPlainText(previousSettingsLines(Settings).join(u'\n'));

        // A throw from the time-limit read leaves the rest of the lambda undone, the gate
        // included.
        dialog.restoreTimeLimitFromFile();
        if (!stored)
            dialog.Memo1->appendPlainText(NoSettingsLine);

        // The gate comes last, after the dialog has been filled.
        PasswordDlg1234->runGate();
    });
}
