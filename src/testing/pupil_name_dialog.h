#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TestSession;

namespace Ui
{
class TOKRightDlg;
}

// Asks for the pupil's surname and name at the start of a test run.
class TOKRightDlg : public QDialog
{
    Q_OBJECT

public:
    // The name goes to `session`, which outlives the dialog.
    explicit TOKRightDlg(TestSession& session, QWidget* parent = nullptr);
    ~TOKRightDlg() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    // Gives the name to the session, which keeps it with the date and starts the countdown.
    void OKBtnClick();

    std::unique_ptr<Ui::TOKRightDlg> ui;
    TestSession& session_;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* OKBtn;
};
