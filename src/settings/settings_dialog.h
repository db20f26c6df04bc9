#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class UpDown;

// The settings dialog: the question count and the four mark intervals, the time-limit
// group, and the one-second timer that drives the test countdown.
class TOkRightDlg2 : public QDialog
{
    Q_OBJECT

public:
    explicit TOkRightDlg2(QWidget* parent = nullptr);

    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QLabel* Image1;
    QLabel* Label4;
    QLineEdit* Edit2;
    QLabel* Label5;
    QLabel* Label13;
    QLabel* Label6;
    QLineEdit* Edit3;
    QLabel* Label10;
    QLabel* Label7;
    QLineEdit* Edit4;
    QLabel* Label11;
    QLabel* Label8;
    QLineEdit* Edit5;
    QLabel* Label12;
    QLabel* Label9;
    QLineEdit* Edit6;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    QGroupBox* GroupBox1;
    QLabel* Label3;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QLineEdit* Edit1;
    UpDown* UpDown1;
    QLabel* Label2;
    QPushButton* Button1;
    QPushButton* Button2;

    QTimer* Timer1;

Q_SIGNALS:
    // The time limit was switched off: the test window empties its time-up notice.
    void timeLimitSwitchedOff();
};

extern TOkRightDlg2* OkRightDlg2;
