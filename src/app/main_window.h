#pragma once

#include "content/active_topic.h"
#include "content/authoring_session.h"
#include "papertest/paper_tasks.h"
#include "password/password_entry.h"

#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class PanelButton;
class QFrame;
class QLabel;
class QPlainTextEdit;

namespace Ui
{
class TForm1;
}

// What the main window asks of other windows where it needs an answer or where a failure
// must abandon the rest of its handler; the program's wiring fills them in.
struct MainWindowRequests {
    // The create/correct gate: true when the teacher may go on.
    std::function<bool()> authoringPassword = [] { return false; };
    // Fills and offers the topics window behind its gate; true when the window is up.
    std::function<bool()> openTopics = [] { return false; };
    // Fills the settings dialog for a bank of this size and opens it behind its gate.
    std::function<void(qint64)> openSettings = [](qint64) {};
};

// The main window: the button bar of thirteen panels, the active topic's name and the
// test text area. Closing it ends the program.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    // "Создать" and "Корректировать " start their authoring in `session`; both outlive the
    // window.
    TForm1(ActiveTopic& active, AuthoringSession& session, const PasswordEntry& password,
           QWidget* parent = nullptr);
    ~TForm1() override;

    void setRequests(MainWindowRequests requests) { requests_ = std::move(requests); }

    void setPanelsEnabled(std::initializer_list<int> numbers, bool enabled);

    // Shows the active topic's name in Label13 and the window caption.
    void showActiveTopic();
    // The active topic was deleted: its name leaves Label13, the caption stays.
    void clearActiveTopicLabel();
    // A refused authoring gate: the text area is emptied and closed.
    void discardTestText();
    // Shows a test author's topic in Label13, in red.
    void showAuthorTopic(const QString& topic);

Q_SIGNALS:
    // "Сохранить" filed the text; the name of the test is asked next.
    void testTextSaved();
    // "Тестировать" found enough questions: the test window opens on the active topic.
    void testRunRequested();
    void tooFewQuestionsForTest();
    void passwordChangeRequested(); // "Пароль"
    void journalRequested();        // "Журнал"
    void aboutRequested();          // "О программе"
    void statisticsRequested();     // "Статистика"
    void helpRequested();           // "Справка"
    // "Генератор" read the bank into the paper tasks; the generator's gate comes next.
    void paperTasksBuilt(const PaperTaskTable& tasks);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();

    // The button bar. The handlers of a subsystem's panels are defined in
    // main_window_<subsystem>.cpp beside this file.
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

    std::unique_ptr<Ui::TForm1> ui;
    ActiveTopic& active_;
    AuthoringSession& session_;
    const PasswordEntry& password_;
    MainWindowRequests requests_;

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

    std::array<PanelButton*, 13> panels_{};
};
