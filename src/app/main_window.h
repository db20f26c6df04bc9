#pragma once

#include "papertest/paper_tasks.h"

#include <QWidget>

#include <array>
#include <initializer_list>

class PanelButton;
class QFrame;
class QLabel;
class QPlainTextEdit;

// The main window: the button bar of thirteen panels, the active topic's name and the
// test text area. Closing it ends the program.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    void FormCreate();

    // The button bar. Handlers of panels whose features live in another subsystem are
    // defined in that subsystem's folder.
    void Panel1Click();  // "Создать"
    void Panel2Click();  // "Корректировать "
    void Panel3Click();  // "Сохранить"
    void Panel4Click();  // "Пароль"
    void Panel5Click();  // "Журнал"
    void Panel6Click();  // "Темы"
    void Panel7Click();  // "Тестировать"
    void Panel8Click();  // " Выход"
    void Panel9Click();  // "О программе"
    void Panel10Click(); // "Статистика"
    void Panel11Click(); // "Настройка"
    void Panel12Click(); // "Генератор"
    void Panel13Click(); // "Справка"

    // Panel by its number, 1 to 13.
    PanelButton* panel(int number) const;
    void setPanelsEnabled(std::initializer_list<int> numbers, bool enabled);

    // Shows the active topic's name in Label13 and the window caption.
    void showActiveTopic();
    // Shows a test author's topic in Label13, in red.
    void showAuthorTopic(const QString& topic);

    QLabel* Label3;
    QLabel* Label13;
    QFrame* Bevel3;
    QPlainTextEdit* Memo1;
    PanelButton* Panel1;
    PanelButton* Panel2;
    PanelButton* Panel3;
    PanelButton* Panel4;
    PanelButton* Panel5;
    PanelButton* Panel6;
    PanelButton* Panel7;
    PanelButton* Panel8;
    PanelButton* Panel9;
    PanelButton* Panel10;
    PanelButton* Panel11;
    PanelButton* Panel12;
    PanelButton* Panel13;

Q_SIGNALS:
    void passwordChangeRequested(); // "Пароль"
    void aboutRequested();          // "О программе"
    void helpRequested();           // "Справка"
    // "Генератор" read the bank into the paper tasks; the generator's gate comes next.
    void paperTasksBuilt(const PaperTaskTable& tasks);
    void journalRequested();    // "Журнал"
    void statisticsRequested(); // "Статистика"

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::array<PanelButton*, 13> panels_{};
};

extern TForm1* Form1;
