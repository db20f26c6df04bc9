#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The notice of refused settings: whatever the cause, the same six lines.
class TOKRightDlg12 : public QDialog
{
    Q_OBJECT

public:
    explicit TOKRightDlg12(QWidget* parent = nullptr);

    // Shows the notice modally.
    void showNotice();

    void FormCreate();

    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;
};

extern TOKRightDlg12* OKRightDlg12;
