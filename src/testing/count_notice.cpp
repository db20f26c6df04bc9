#include "testing/count_notice.h"
#include "ui_count_notice.h"

TsootKvKvtes::TsootKvKvtes(QWidget* parent)
    : NoticeDialog(parent), ui(std::make_unique<Ui::TsootKvKvtes>())
{
    ui->setupUi(this);
    finishNotice(ui->Memo1, ui->OKBtn);
    // N1 and N2 stand in the text as they are: the notice names the figures to look for
    // in the settings dialog.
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
                       "Всего вопросов - N1\n"
                       "Количество вопросов - N2   \n"
                       "Измените  \"Количество вопросов\", их должно быть не \n"
                       "больше \"Всего вопросов\"."));
}

TsootKvKvtes::~TsootKvKvtes() = default;
