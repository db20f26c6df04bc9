#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The notice that the active topic has fewer questions than the configured count.
class TsootKvKvtes : public QDialog
{
    Q_OBJECT

public:
    explicit TsootKvKvtes(QWidget* parent = nullptr);

    // Shows the notice modally.
    void showNotice();

    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;
};

extern TsootKvKvtes* sootKvKvtes;
