#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;

// The topics window: activate, delete and merge the topics of "temy.dat". It is shown
// without being modal; the main window stays disabled until "Выход".
class TFormTemy8 : public QWidget
{
    Q_OBJECT

public:
    explicit TFormTemy8(QWidget* parent = nullptr);

    void FormCreate();
    void ListBox1Click();
    void Button1Click(); // "Выход"
    void Button2Click(); // "Удалить"
    void Button3Click(); // activate
    void Button4Click(); // "Добавить"
    void Button5Click(); // "Сохранить"

    // Fills ListBox1 with the names of every entry of "temy.dat", in file order.
    void fillTopicList();
    // The selected row, or -1 when no entry is selected.
    int selectedRow() const;

    QListWidget* ListBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;

protected:
    void closeEvent(QCloseEvent* event) override;
};

extern TFormTemy8* FormTemy8;
