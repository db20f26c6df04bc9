#include "app/main_window.h"

#include "common/file_names.h"
#include "common/handler.h"
#include "common/messages.h"
#include "common/panel_button.h"
#include "common/program_state.h"
#include "common/widgets.h"
#include "content/bank_files.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QToolTip>

TForm1* Form1 = nullptr;

namespace
{

struct PanelDesign {
    int number;
    int left;
    int width;
    const char16_t* caption;
    const char16_t* hint; // nullptr: none, or set at start-up
    bool enabled;
};

// Left to right, as the bar is laid out.
constexpr PanelDesign PanelDesigns[] = {
    {1, 30, 63, u"Создать", u"При нажатие на кнопку можно создать новый тест.", true},
    {2, 90, 102, u"Корректировать ", u"Можно добавлять, изменять текст, рисунки", true},
    {3, 188, 63, u"Сохранить", nullptr, false},
    {4, 249, 49, u"Пароль", u"Создание, изменение пароля", true},
    {6, 295, 38, u"Темы", nullptr, true},
    {5, 329, 56, u"Журнал", nullptr, true},
    {7, 383, 77, u"Тестировать", u"Начать тестировать", true},
    {9, 458, 75, u"О программе", nullptr, true},
    {10, 531, 71, u"Статистика", nullptr, true},
    {11, 600, 64, u"Настройка", nullptr, false},
    {12, 662, 67, u"Генератор", u"Создается тест с выводом на печать.", true},
    {13, 726, 60, u"Справка", nullptr, true},
    {8, 784, 56, u" Выход", nullptr, true},
};

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    resize(1014, 704);
    setMaximumSize(1014, 704);
    centerOnScreen(this);
    setBackground(this, Colors::SkyBlue);
    setFont(tahoma(11));
    setWindowTitle(QString());

    Label3 = new QLabel(QStringLiteral("Тема:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(tahoma(13, true));
    QPalette red = Label3->palette();
    red.setColor(QPalette::WindowText, Colors::Red);
    Label3->setPalette(red);
    Label3->move(60, 119);
    Label3->adjustSize();

    Label13 = new QLabel(this);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->setFont(tahoma(15, true));
    Label13->setGeometry(121, 115, 1014 - 121 - 20, 19);

    Bevel3 = new QFrame(this);
    Bevel3->setObjectName(QStringLiteral("Bevel3"));
    Bevel3->setFrameStyle(QFrame::HLine | QFrame::Raised);
    Bevel3->setGeometry(60, 137, 877, 3);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(21, 160, 985, 518);
    Memo1->setFont(tahoma(16));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette white = Memo1->palette();
    white.setColor(QPalette::Base, Colors::Window);
    Memo1->setPalette(white);
    Memo1->setEnabled(false);

    using Handler = void (TForm1::*)();
    static constexpr Handler Handlers[] = {
        &TForm1::Panel1Click,  &TForm1::Panel2Click,  &TForm1::Panel3Click,  &TForm1::Panel4Click,
        &TForm1::Panel5Click,  &TForm1::Panel6Click,  &TForm1::Panel7Click,  &TForm1::Panel8Click,
        &TForm1::Panel9Click,  &TForm1::Panel10Click, &TForm1::Panel11Click, &TForm1::Panel12Click,
        &TForm1::Panel13Click,
    };
    for (const auto& design : PanelDesigns) {
        auto* panel = new PanelButton(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(design.number));
        panel->setGeometry(design.left, 12, design.width, 25);
        panel->setCaption(text(design.caption));
        if (design.hint)
            setHint(panel, text(design.hint));
        panel->setEnabled(design.enabled);
        const Handler handler = Handlers[design.number - 1];
        connect(panel, &PanelButton::clicked, this, [this, handler] { (this->*handler)(); });
        panels_[size_t(design.number - 1)] = panel;
    }
    Panel1 = panels_[0];
    Panel2 = panels_[1];
    Panel3 = panels_[2];
    Panel4 = panels_[3];
    Panel5 = panels_[4];
    Panel6 = panels_[5];
    Panel7 = panels_[6];
    Panel8 = panels_[7];
    Panel9 = panels_[8];
    Panel10 = panels_[9];
    Panel11 = panels_[10];
    Panel12 = panels_[11];
    Panel13 = panels_[12];

    guarded([this] { FormCreate(); });
}

PanelButton* TForm1::panel(int number) const
{
    return panels_.at(size_t(number - 1));
}

void TForm1::setPanelsEnabled(std::initializer_list<int> numbers, bool enabled)
{
    for (const int n : numbers)
        panel(n)->setEnabled(enabled);
}

void TForm1::showActiveTopic()
{
    Label13->setText(Program.ActiveTopicName);
    setWindowTitle(Program.ActiveTopicName);
}

void TForm1::clearActiveTopicLabel()
{
    Label13->clear();
}

void TForm1::discardTestText()
{
    Memo1->clear();
    Memo1->setEnabled(false);
}

void TForm1::FormCreate()
{
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, Colors::Window);
    QToolTip::setPalette(hints);

    setHint(Panel11,
            QStringLiteral("Количество вопросов.\rКритерии отметки.\rВремя тестирования."));
    setHint(Panel6, QStringLiteral("Выбор темы для тестирования.\rУдаление, объединение тем."));
    setHint(Panel10, QStringLiteral("Количество (в %) учащихся,\rверно  ответивших  на\r"
                                    "предложенный  вопрос."));

    Program.BankQuestionCount = qint32(countBankQuestions(Files::Bank));
    if (Program.BankQuestionCount <= 1)
        messageBoxes().error(QStringLiteral("Нет вопросов теста. Нажмите Ок.\n\r"
                                            "Щелчок по кнопке \"Создать\" Наберите текст теста"));
    setPanelsEnabled({7, 11, 2, 12}, Program.BankQuestionCount >= 2);

    Program.ActiveTopicName = readActiveTopicName();
    showActiveTopic();
}

void TForm1::Panel8Click()
{
    close();
}

// Features of later parts of the program hang on these panels; until they exist the
// panels do nothing.
void TForm1::Panel4Click()
{
}
void TForm1::Panel5Click()
{
}
void TForm1::Panel9Click()
{
}
void TForm1::Panel10Click()
{
}
void TForm1::Panel12Click()
{
}
void TForm1::Panel13Click()
{
}

void TForm1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Closing the main window ends the program, whatever other windows are open.
    if (event->isAccepted())
        QApplication::quit();
}
