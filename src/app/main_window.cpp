/*
 * Builds the main window from its designer form and binds its thirteen panels, by position, to
 * their click handlers. The handlers kept here only close the window or emit signals that the
 * program's wiring turns into other windows. Construction ends in FormCreate, which counts the
 * bank's questions, enables the testing, correcting, settings and generator panels only when there
 * are two or more, and shows the active topic's name. Closing the window quits the whole
 * application.
 */
#include "app/main_window.h"
#include "ui_main_window.h"

#include "common/file_names.h"
#include "common/handler.h"
#include "common/messages.h"
#include "common/panel_button.h"
#include "common/widgets.h"
#include "content/active_topic.h"
#include "content/bank_files.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QToolTip>

TForm1::TForm1(ActiveTopic& active, AuthoringSession& session, const PasswordEntry& password,
               QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()), active_(active), session_(session),
      password_(password)
{
    ui->setupUi(this);
    centerOnScreen(this);
    setBackground(this, Colors::SkyBlue);
    setFont(tahoma(11));
    applyDesignedFonts(this);

    Label3 = ui->Label3;
    Label3->adjustSize();
    Label13 = ui->Label13;
    Bevel3 = ui->Bevel3;
    Memo1 = ui->Memo1;
    Panel1 = ui->Panel1;
    Panel2 = ui->Panel2;
    Panel3 = ui->Panel3;
    Panel4 = ui->Panel4;
    Panel5 = ui->Panel5;
    Panel6 = ui->Panel6;
    Panel7 = ui->Panel7;
    Panel8 = ui->Panel8;
    Panel9 = ui->Panel9;
    Panel10 = ui->Panel10;
    Panel11 = ui->Panel11;
    Panel12 = ui->Panel12;
    Panel13 = ui->Panel13;
    // panels_ holds the same pointers in button order, so index i is panel i+1; panel() and the
    // connecting loop below both depend on that order.
    panels_ = {Panel1, Panel2, Panel3,  Panel4,  Panel5,  Panel6, Panel7,
               Panel8, Panel9, Panel10, Panel11, Panel12, Panel13};

    using Handler = void (TForm1::*)();
    // Must list the slots in the same order as panels_, or a press on one panel would run another
    // panel's handler.
    static constexpr Handler Handlers[] = {
        &TForm1::Panel1Click,  &TForm1::Panel2Click,  &TForm1::Panel3Click,  &TForm1::Panel4Click,
        &TForm1::Panel5Click,  &TForm1::Panel6Click,  &TForm1::Panel7Click,  &TForm1::Panel8Click,
        &TForm1::Panel9Click,  &TForm1::Panel10Click, &TForm1::Panel11Click, &TForm1::Panel12Click,
        &TForm1::Panel13Click,
    };
    for (size_t i = 0; i < panels_.size(); ++i) {
        const Handler handler = Handlers[i];
        // The member-function pointer is captured by value, so each lambda keeps its own handler
        // after the loop moves on.
        connect(panels_[i], &PanelButton::clicked, this, [this, handler] { (this->*handler)(); });
    }

    // Runs last, once every panel pointer is set, because FormCreate enables panels and writes
    // Label13.
    guarded([this] { FormCreate(); });
}

PanelButton* TForm1::panel(int number) const
{
    // Numbers are 1-based, so panel(1) is panels_[0]. For 0 the subtraction wraps to a huge
    // size_t, and at() throws std::out_of_range, as it does for 14 and above.
    return panels_.at(size_t(number - 1));
}

void TForm1::setPanelsEnabled(std::initializer_list<int> numbers, bool enabled)
{
    for (const int n : numbers)
        panel(n)->setEnabled(enabled);
}

void TForm1::showActiveTopic()
{
    Label13->setText(active_.name());
    setWindowTitle(active_.name());
}

TForm1::~TForm1() = default;

void TForm1::showAuthorTopic(const QString& topic)
{
    // Only the label's own palette copy is changed, so the red stays on Label13 alone;
    // showActiveTopic later changes the text but not the colour.
    QPalette red = Label13->palette();
    red.setColor(QPalette::WindowText, Colors::Red);
    Label13->setPalette(red);
    Label13->setText(topic);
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
    // The tooltip palette is application-wide, so this colours every hint in the program, not only
    // this window's.
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, Colors::Window);
    QToolTip::setPalette(hints);

    setHint(Panel11,
            QStringLiteral("Количество вопросов.\rКритерии отметки.\rВремя тестирования."));
    setHint(Panel6, QStringLiteral("Выбор темы для тестирования.\rУдаление, объединение тем."));
    setHint(Panel10, QStringLiteral("Количество (в %) учащихся,\rверно  ответивших  на\r"
                                    "предложенный  вопрос."));

    active_.BankQuestionCount = qint32(countBankQuestions(Files::Bank));
    // A bank of 0 or 1 questions counts as no test. The same threshold of two gates the panels
    // below, so a count of 1 shows the error and disables "Тестировать".
    if (active_.BankQuestionCount <= 1)
        messageBoxes().error(QStringLiteral("Нет вопросов теста. Нажмите Ок.\n\r"
                                            "Щелчок по кнопке \"Создать\" Наберите текст теста"));
    setPanelsEnabled({7, 11, 2, 12}, active_.BankQuestionCount >= 2);

    active_.setName(readActiveTopicName());
    showActiveTopic();
}

void TForm1::Panel8Click()
{
    close();
}

void TForm1::Panel4Click()
{
    Q_EMIT passwordChangeRequested();
}

void TForm1::Panel5Click()
{
    Q_EMIT journalRequested();
}

void TForm1::Panel9Click()
{
    Q_EMIT aboutRequested();
}

void TForm1::Panel10Click()
{
    Q_EMIT statisticsRequested();
}

void TForm1::Panel13Click()
{
    Q_EMIT helpRequested();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Closing the main window ends the program, whatever other windows are open.
    if (event->isAccepted())
        QApplication::quit();
}
