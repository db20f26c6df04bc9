#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The wrong-password notice every gate shows.
class TOKRightDlg1 : public QDialog
{
    Q_OBJECT

public:
    explicit TOKRightDlg1(QWidget* parent = nullptr);

    // Shows the notice modally.
    void showNotice();

    void FormCreate();
    void OKBtnClick();

    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;
};

extern TOKRightDlg1* OKRightDlg1;
