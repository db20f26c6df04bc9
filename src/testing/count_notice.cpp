/*
 * Builds the notice that the topic has fewer questions than the count set for testing, and fills
 * in its figures each time aboutToShow runs. The constructor builds the form and hands its text
 * box and OK button to the base dialog. aboutToShow reads the bank's question count and the
 * configured count, and puts both into the message so the teacher can compare them.
 */
#include "testing/count_notice.h"
#include "ui_count_notice.h"

#include "common/errors.h"
#include "common/file_names.h"
#include "content/bank_files.h"
#include "settings/settings_records.h"

TsootKvKvtes::TsootKvKvtes(QWidget* parent)
    : NoticeDialog(parent), ui(std::make_unique<Ui::TsootKvKvtes>())
{
    ui->setupUi(this);
    // Comes after setupUi, because Memo1 and OKBtn exist only once the form is built.
    finishNotice(ui->Memo1, ui->OKBtn);
}

TsootKvKvtes::~TsootKvKvtes() = default;

void TsootKvKvtes::aboutToShow()
{
    // The figures the settings dialog will show, as they are now; a file that cannot be
    // read leaves its figure unknown rather than keeping the notice from the teacher.
    QString total = QStringLiteral("?");
    QString count = QStringLiteral("?");
    try {
        total = QString::number(countBankQuestions(Files::Bank));
    } catch (const AppError&) {
    }
    // Each figure is read under its own try, so a bank that fails to read still lets the settings
    // count show, and the other way round.
    try {
        count = readSettingsRecord().questionCount;
    } catch (const AppError&) {
    }
    // The two figures fill %1 and %2 in that order; a figure whose read failed shows as "?".
    ui->Memo1->setPlainText(
        QStringLiteral("Вы изменили тему. Количество вопросов в этой теме \n"
                       "меньше, чем количество вопросов заданных для \n"
                       "тестирования в меню  \"Настройка\".\n"
                       "\n"
                       "Зайдите в  меню \"Настройка\" и задайте новое количество \n"
                       "вопросов.\n"
                       "Для этого жмем: \"Ок\" - \"Выход\" - \"Настройка\"\n"
                       "\n"
                       "У вас будет информация: \n"
                       "Всего вопросов - %1\n"
                       "Количество вопросов - %2   \n"
                       "Измените  \"Количество вопросов\", их должно быть не \n"
                       "больше \"Всего вопросов\".")
            .arg(total, count));
}
