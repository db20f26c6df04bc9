#pragma once

#include "content/active_topic.h"
#include "content/authoring_session.h"

#include <QWidget>

#include <memory>

class QListWidget;
class QPushButton;

namespace Ui
{
class TFormTemy8;
}

// The topics window: activate, delete and merge the topics of "temy.dat". It is shown
// without being modal; the main window stays disabled until "Выход".
class TFormTemy8 : public QWidget
{
    Q_OBJECT

public:
    // `session` learns of a merge; both outlive the window.
    TFormTemy8(ActiveTopic& active, AuthoringSession& session, QWidget* parent = nullptr);
    ~TFormTemy8() override;

    // Fills ListBox1 with the names of every entry of "temy.dat", in file order.
    void fillTopicList();
    // The selected row, or -1 when no entry is selected.
    int selectedRow() const;

Q_SIGNALS:
    // "Выход": the main window is given back.
    void topicsWindowLeft();
    // The active topic's name may have changed.
    // A topic was made the active test.
    void topicActivated();
    void tooFewQuestionsForTest();
    // The active topic was deleted; then its name is forgotten on file as well.
    void activeTopicDeleted();
    void activeTopicForgotten();
    // "Сохранить" of a merge: the merged set waits for its name.
    void mergeReadyForName();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void ListBox1Click();
    void Button1Click(); // "Выход"
    void Button2Click(); // "Удалить"
    void Button3Click(); // activate
    void Button4Click(); // "Добавить"
    void Button5Click(); // "Сохранить"

    std::unique_ptr<Ui::TFormTemy8> ui;
    ActiveTopic& active_;
    AuthoringSession& session_;
    // The topic last clicked in the list; capacity 255.
    QString SelectedTopicName;
    QListWidget* ListBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
};
