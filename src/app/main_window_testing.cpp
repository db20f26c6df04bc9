// The main window's "Тестировать" panel.
#include "app/main_window.h"

#include "common/convert.h"
#include "common/file_names.h"
#include "common/handler.h"
#include "content/active_topic.h"
#include "content/bank_files.h"
#include "settings/settings_records.h"

void TForm1::Panel7Click()
{
    guarded([&] {
        const qint64 bankSize = countBankQuestions(Files::Bank);
        const qint32 configured = strToInt(readSettingsRecord().questionCount);
        // A run needs at least as many bank questions as the settings ask for. With 20 configured,
        // a bank of 20 starts the test, while a bank of 19 gives the too-few notice.
        if (configured <= bankSize)
            Q_EMIT testRunRequested();
        else
            Q_EMIT tooFewQuestionsForTest();
    });
}
