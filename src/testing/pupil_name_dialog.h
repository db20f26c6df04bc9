#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class Countdown;
struct TestRunState;

namespace Ui
{
class TOKRightDlg;
}

// Asks for the pupil's surname and name at the start of a test run.
class TOKRightDlg : public QDialog
{
    Q_OBJECT

public:
    // The name goes into `run`'s journal entry, and the countdown starts by its limit; both
    // outlive the dialog.
    TOKRightDlg(TestRunState& run, Countdown& countdown, QWidget* parent = nullptr);
    ~TOKRightDlg() override;

Q_SIGNALS:
    // The run is timed: the one-second timer starts and the clock shows.
    void countdownStarted();
    // The run has no time limit: no timer runs and no clock shows.
    void untimedRunStarted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    // Keeps the name and the date for the journal and starts the countdown.
    void OKBtnClick();

    std::unique_ptr<Ui::TOKRightDlg> ui;
    TestRunState& run_;
    Countdown& countdown_;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* OKBtn;
};
