#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the pupil's surname and name at the start of a test run.
class TOKRightDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TOKRightDlg(QWidget* parent = nullptr);

    void FormActivate();
    // Keeps the name and the date for the journal and starts the countdown.
    void OKBtnClick();

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* OKBtn;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TOKRightDlg* OKRightDlg;
