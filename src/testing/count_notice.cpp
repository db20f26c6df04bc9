#include "testing/count_notice.h"

#include "common/modal.h"
#include "common/widgets.h"

#include <QPlainTextEdit>
#include <QPushButton>

TsootKvKvtes* sootKvKvtes = nullptr;

TsootKvKvtes::TsootKvKvtes(QWidget* parent) : QDialog(parent)
{
    designDialog(this, QStringLiteral("sootKvKvtes"), QStringLiteral("Диалог"), 480, 342);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(16, 12, 448, 278);
    Memo1->setReadOnly(true);
    Memo1->setFont(tahoma(15));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // N1 and N2 stand in the text as they are: the notice names the figures to look for
    // in the settings dialog.
    Memo1->setPlainText(QStringLiteral("Вы изменили тему. Количество вопросов в этой теме \n"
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

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(202, 302, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TsootKvKvtes::showNotice()
{
    showModal(*this);
}
